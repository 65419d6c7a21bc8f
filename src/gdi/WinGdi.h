// The drawing layer for systems other than Windows: the subset of GDI and USER that the editor calls, with
// the names, types and signatures of <windows.h>, so that the editor compiles unchanged on both. Pixels come
// out as the real GDI lights them on a 32-bit DIB section (lines, fills, and text in the one raster font,
// which is GDI's label font of the kit's editors, glyph for glyph). Include this only where <windows.h> is
// not available.
//
// Handles (device contexts, pens, brushes, fonts) are small integers cast to pointer types, as real GDI
// handles are, so that they survive a trip through a 32-bit word.
#pragma once

#include <cstdint>

#define VLGDI_API __attribute__((visibility("default")))

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef std::int32_t LONG;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef char CHAR;
typedef const char* LPCSTR;
typedef DWORD COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// COLORREF is 0x00BBGGRR.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;
struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

#define LF_FACESIZE 32
struct LOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
};

// Distinct opaque pointer types, as <windows.h> declares them with STRICT.
struct HDC__ {
    int unused;
};
struct HPEN__ {
    int unused;
};
struct HBRUSH__ {
    int unused;
};
struct HFONT__ {
    int unused;
};
typedef HDC__* HDC;
typedef HPEN__* HPEN;
typedef HBRUSH__* HBRUSH;
typedef HFONT__* HFONT;
typedef void* HGDIOBJ;

// Pen styles: PS_NULL draws nothing; every other style draws solid.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

// Background modes.
// LOGFONTA's lfQuality: glyphs without antialiasing, as the raster font is drawn.
#define NONANTIALIASED_QUALITY 3

#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment: horizontal bits (TA_LEFT, TA_RIGHT, TA_CENTER) and vertical bits (TA_TOP, TA_BOTTOM,
// TA_BASELINE) combine.
#define TA_NOUPDATECP 0
#define TA_LEFT 0
#define TA_TOP 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_BOTTOM 8
#define TA_BASELINE 24

// Stock objects; they are never deleted.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

// Object kinds for GetCurrentObject.
#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6

extern "C" {

// Objects. A new device context holds BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT, text colour black, background
// colour white, background mode OPAQUE, alignment TA_LEFT | TA_TOP and the current position (0, 0).
VLGDI_API HPEN CreatePen(int style, int width, COLORREF colour); // any width draws 1 pixel wide
VLGDI_API HBRUSH CreateSolidBrush(COLORREF colour);
VLGDI_API HFONT CreateFontIndirectA(const LOGFONTA* font); // every font draws the one raster font
VLGDI_API HGDIOBJ GetStockObject(int which);
// Returns the previously selected object of the same kind, or null for a handle that is not a live pen,
// brush or font.
VLGDI_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
VLGDI_API HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
// An object still selected into a device context is deleted when it is no longer selected anywhere.
VLGDI_API BOOL DeleteObject(HGDIOBJ object);

// Drawing. Everything is clipped to the bitmap.
VLGDI_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush); // right and bottom edges lie outside
VLGDI_API BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous);
VLGDI_API BOOL LineTo(HDC dc, int x, int y); // the end point is not drawn; it becomes the current position
VLGDI_API BOOL Polyline(HDC dc, const POINT* points, int count); // current position neither used nor changed
VLGDI_API COLORREF SetTextColor(HDC dc, COLORREF colour);
VLGDI_API COLORREF GetTextColor(HDC dc);
VLGDI_API COLORREF SetBkColor(HDC dc, COLORREF colour);
VLGDI_API int SetBkMode(HDC dc, int mode);
VLGDI_API int GetBkMode(HDC dc);
VLGDI_API UINT SetTextAlign(HDC dc, UINT align); // returns the previous alignment
VLGDI_API UINT GetTextAlign(HDC dc);
VLGDI_API BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
// The box TextOutA fills in opaque mode: the characters' advances wide, a line of the font high.
VLGDI_API BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
VLGDI_API COLORREF GetPixel(HDC dc, int x, int y);      // CLR_INVALID outside the bitmap
VLGDI_API BOOL PtInRect(const RECT* rect, POINT point); // left and top inside, right and bottom outside

// Host side. A memory device context draws into a caller-owned buffer of width × height 32-bit pixels,
// 0x00RRGGBB, rows top-down, as a top-down 32-bit DIB section holds them; the buffer must outlive it.
VLGDI_API HDC vlCreateMemoryDC(int width, int height, std::uint32_t* pixels);
VLGDI_API BOOL DeleteDC(HDC dc);
// Pens, brushes and fonts created and not yet destroyed (stock objects excluded).
VLGDI_API int vlLiveObjectCount();
}
