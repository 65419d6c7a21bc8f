// The exported GDI and USER stand-ins: each looks its handles up under the table's lock and forwards to the
// pixel rules and the raster font.
#include "gdi/WinGdi.h"

#include "gdi/HandleTable.h"
#include "gdi/Raster.h"
#include "gdi/RasterFont.h"

#include <cstdint>
#include <mutex>

using vl::DeviceState;
using vl::GdiObject;
using vl::HandleTable;
using vl::ObjectKind;

namespace {

using Guard = std::lock_guard<std::mutex>;

// Turns a handle pointer back into its table number. A value wider than 32 bits cannot have come
// from pointerOf and becomes 0, as a null pointer does; plain truncation would turn 0x100000005
// into 5 and could hit another object's handle.
std::uint32_t handleOf(const void* pointer) {
    const auto value = reinterpret_cast<std::uintptr_t>(pointer);
    return value > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(value);
}

// Inverse of handleOf. Widening through the unsigned uintptr_t fills the upper half with zeros on
// 64-bit systems, which handleOf relies on.
template <typename Handle> Handle pointerOf(std::uint32_t handle) {
    return reinterpret_cast<Handle>(static_cast<std::uintptr_t>(handle));
}

// The caller must hold the table's lock, and keep it for as long as it uses the returned pointer,
// which points into the table's object. Null when dc is not a device context.
DeviceState* stateOf(HandleTable& table, HDC dc) {
    GdiObject* object = table.find(handleOf(dc), ObjectKind::DeviceContext);
    return object ? &object->dc : nullptr;
}

// One setting of a device context swapped under the lock; `failure` when dc names none.
template <typename Field>
Field exchangeSetting(HDC dc, Field DeviceState::*setting, Field value, Field failure) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    DeviceState* state = stateOf(table, dc);
    if (!state) return failure;
    const Field previous = state->*setting;
    state->*setting = value;
    return previous;
}

template <typename Field> Field readSetting(HDC dc, Field DeviceState::*setting, Field failure) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    const DeviceState* state = stateOf(table, dc);
    // The value is copied out before the guard releases the lock.
    return state ? state->*setting : failure;
}

// Takes the lock itself, so it must not be called with the lock held: std::mutex is not recursive.
template <typename Handle> Handle create(const GdiObject& object) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    return pointerOf<Handle>(table.add(object));
}

GdiObject colouredObject(ObjectKind kind, COLORREF colour) {
    GdiObject object;
    object.kind = kind;
    object.colour = colour;
    return object;
}

// Draws one segment with the pen selected in state; the caller holds the lock. A missing or
// PS_NULL pen draws nothing, and LineTo and Polyline still return TRUE.
void line(HandleTable& table, const DeviceState& state, LONG x0, LONG y0, LONG x1, LONG y1) {
    const GdiObject* pen = table.find(state.pen, ObjectKind::Pen);
    if (!pen || pen->penStyle == PS_NULL) return;
    vl::drawLine(state.bitmap, x0, y0, x1, y1, vl::pixelFromColour(pen->colour));
}

// The top-left corner of a text box of the given width for the reference point and alignment.
void alignBox(UINT align, long long x, long long y, long long width, long long& left, long long& top) {
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so both bits are masked and compared as a
    // whole; testing the TA_RIGHT bit alone would also match centred text. With x 10 and width 7,
    // centring gives left 10 - 3 = 7.
    switch (align & TA_CENTER) {
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: left = x; break;
    }
    // TA_BASELINE (24) likewise contains TA_BOTTOM (8). With y 20 the cell starts at row 11 for
    // the baseline and at row 9 for the bottom.
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - vl::RasterFont::ascent; break;
    case TA_BOTTOM: top = y - vl::RasterFont::cellHeight; break;
    default: top = y; break;
    }
}

} // namespace

extern "C" {

HPEN CreatePen(int style, int, COLORREF colour) {
    GdiObject pen = colouredObject(ObjectKind::Pen, colour);
    pen.penStyle = style;
    return create<HPEN>(pen);
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return create<HBRUSH>(colouredObject(ObjectKind::Brush, colour));
}

// Only the null check looks at the LOGFONTA; its fields are not stored, because text is drawn the
// same way for every font.
HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) return nullptr;
    GdiObject object;
    object.kind = ObjectKind::Font;
    return create<HFONT>(object);
}

HGDIOBJ GetStockObject(int which) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    return pointerOf<HGDIOBJ>(table.stockObject(which));
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    DeviceState* state = stateOf(table, dc);
    const std::uint32_t handle = handleOf(object);
    const GdiObject* chosen = table.findDrawingObject(handle);
    // An object whose deletion is pending cannot be selected again, so its remaining selections
    // can only run out.
    if (!state || !chosen || chosen->deletePending) return nullptr;
    // The kind picks the slot to swap; whatever is neither pen nor brush goes into the font slot.
    std::uint32_t* slot = chosen->kind == ObjectKind::Pen     ? &state->pen
                          : chosen->kind == ObjectKind::Brush ? &state->brush
                                                              : &state->font;
    const std::uint32_t previous = *slot;
    // Reselecting the current object changes nothing, so the table is not told of a selection or a
    // deselection.
    if (previous != handle) {
        *slot = handle;
        table.selected(handle);
        // This may destroy the previous object if its deletion was waiting for the last
        // deselection. Its handle is still returned below.
        table.deselected(previous);
    }
    return pointerOf<HGDIOBJ>(previous);
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    const DeviceState* state = stateOf(table, dc);
    if (!state) return nullptr;
    switch (kind) {
    case OBJ_PEN: return pointerOf<HGDIOBJ>(state->pen);
    case OBJ_BRUSH: return pointerOf<HGDIOBJ>(state->brush);
    case OBJ_FONT: return pointerOf<HGDIOBJ>(state->font);
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    return table.remove(handleOf(object)) ? TRUE : FALSE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    const DeviceState* state = stateOf(table, dc);
    // The brush comes from the argument; the one selected in dc plays no part.
    const GdiObject* fill = table.find(handleOf(brush), ObjectKind::Brush);
    if (!state || !rect || !fill) return 0;
    // A hollow brush leaves the pixels alone but still counts as success.
    if (!fill->hollow)
        vl::fillRect(state->bitmap, rect->left, rect->top, rect->right, rect->bottom,
                     vl::pixelFromColour(fill->colour));
    return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    DeviceState* state = stateOf(table, dc);
    if (!state) return FALSE;
    if (previous) *previous = POINT{state->x, state->y};
    state->x = x;
    state->y = y;
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    DeviceState* state = stateOf(table, dc);
    if (!state) return FALSE;
    // The segment leaves out its end pixel, and the next LineTo starts there. From (0, 0), a line
    // to (3, 0) lights columns 0 to 2, and a following line to (3, 2) lights rows 0 and 1 of
    // column 3. The position moves even when the pen draws nothing.
    line(table, *state, state->x, state->y, x, y);
    state->x = x;
    state->y = y;
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    const DeviceState* state = stateOf(table, dc);
    if (!state || !points || count < 2) return FALSE;
    // Each segment starts on the pixel its predecessor left out, so the joints are lit; the last
    // segment leaves out the final point. Three points make two segments.
    for (int i = 1; i < count; ++i)
        line(table, *state, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    return exchangeSetting(dc, &DeviceState::textColour, colour, COLORREF(CLR_INVALID));
}

COLORREF GetTextColor(HDC dc) {
    return readSetting(dc, &DeviceState::textColour, COLORREF(CLR_INVALID));
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return exchangeSetting(dc, &DeviceState::backgroundColour, colour, COLORREF(CLR_INVALID));
}

int SetBkMode(HDC dc, int mode) {
    // Unknown modes are refused before anything is stored. The failure value 0 is neither mode, so
    // callers can tell it from a previous mode.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return exchangeSetting(dc, &DeviceState::backgroundMode, mode, 0);
}

int GetBkMode(HDC dc) {
    return readSetting(dc, &DeviceState::backgroundMode, 0);
}

UINT SetTextAlign(HDC dc, UINT align) {
    // Field is deduced from the member, the value and the failure value together, so GDI_ERROR, a
    // long constant, must be cast to the same type. The alignment is stored unchecked; alignBox
    // looks only at the bits it masks.
    return exchangeSetting(dc, &DeviceState::textAlign, align, static_cast<UINT>(GDI_ERROR));
}

UINT GetTextAlign(HDC dc) {
    return readSetting(dc, &DeviceState::textAlign, static_cast<UINT>(GDI_ERROR));
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    const DeviceState* state = stateOf(table, dc);
    // Null text is accepted with count 0: the loops over the characters then never run, the box is
    // empty and the call succeeds.
    if (!state || count < 0 || (count > 0 && !text)) return FALSE;
    const long long width = vl::RasterFont::textWidth(text, count);
    // The box is computed in 64 bits, so a position near the int limits plus the width does not
    // overflow.
    long long left = 0, top = 0;
    alignBox(state->textAlign, x, y, width, left, top);
    // The background goes first, or it would cover the glyphs. It fills only the advance box;
    // glyph pixels reaching outside that box land on whatever was there.
    if (state->backgroundMode == OPAQUE)
        vl::fillRect(state->bitmap, left, top, left + width, top + vl::RasterFont::cellHeight,
                     vl::pixelFromColour(state->backgroundColour));
    vl::RasterFont::draw(state->bitmap, left, top, text, count, vl::pixelFromColour(state->textColour));
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    // The device context only has to exist; its font and alignment do not affect the result. On
    // failure size is left untouched.
    if (!stateOf(table, dc) || count < 0 || (count > 0 && !text) || !size) return FALSE;
    size->cx = static_cast<LONG>(vl::RasterFont::textWidth(text, count));
    size->cy = vl::RasterFont::cellHeight;
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    const DeviceState* state = stateOf(table, dc);
    // The bounds are checked before at reads the buffer.
    if (!state || !state->bitmap.contains(x, y)) return CLR_INVALID;
    return vl::colourFromPixel(state->bitmap.at(x, y));
}

// Needs no device context and no lock. A reversed rectangle contains no point, whereas FillRect
// mirrors it: with left 5 and right 2, no x is both at least 5 and below 2.
BOOL PtInRect(const RECT* rect, POINT point) {
    if (!rect) return FALSE;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

HDC vlCreateMemoryDC(int width, int height, std::uint32_t* pixels) {
    // A null buffer is accepted only when the bitmap has no pixels, that is, when width or height
    // is 0.
    if (width < 0 || height < 0 || (!pixels && width > 0 && height > 0)) return nullptr;
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    GdiObject dc;
    dc.kind = ObjectKind::DeviceContext;
    dc.dc.bitmap = vl::PixelBuffer{width, height, pixels};
    // These go to the table directly, since GetStockObject would lock the mutex a second time.
    dc.dc.pen = table.stockObject(BLACK_PEN);
    dc.dc.brush = table.stockObject(WHITE_BRUSH);
    dc.dc.font = table.stockObject(SYSTEM_FONT);
    return pointerOf<HDC>(table.add(dc));
}

BOOL DeleteDC(HDC dc) {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    return table.removeDeviceContext(handleOf(dc)) ? TRUE : FALSE;
}

int vlLiveObjectCount() {
    HandleTable& table = HandleTable::instance();
    Guard guard(table.lock());
    return table.liveDrawingObjects();
}
}
