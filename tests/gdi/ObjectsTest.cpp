// Device-context state and object lifetimes: defaults, selection, deletion and the live count that a host
// uses to see that a paint leaves nothing behind.
#include "TestBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vl::test {
namespace {

// Exercises the drawing calls on small in-memory bitmaps: what a new device context holds, what
// each setter returns, and when a created object really goes away. A device context keeps one pen,
// one brush and one font selected, and a deleted object lives on for as long as it is selected.
// The tests follow that through vlLiveObjectCount, compared with a reading taken at their start.
// The later ones cover stale handles, refused sizes, colour order and the edges of bitmaps and
// rectangles.
std::uintptr_t valueOf(const void* handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

TEST(Objects, ANewDeviceContextStartsWithTheWindowsDefaults) {
    TestBitmap bitmap(4, 4);
    EXPECT_EQ(GetCurrentObject(bitmap.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(bitmap.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(bitmap.dc(), OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(bitmap.dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(bitmap.dc()), OPAQUE);
    EXPECT_EQ(GetTextAlign(bitmap.dc()), static_cast<UINT>(TA_LEFT | TA_TOP));
    // LineTo leaves out its end point, so this colours x 0 and 1.
    MoveToEx(bitmap.dc(), 0, 1, nullptr);
    LineTo(bitmap.dc(), 2, 1);
    EXPECT_EQ(bitmap.at(0, 1), 0x000000u); // the black pen
}

TEST(Objects, SelectObjectReturnsThePreviousObjectOfTheSameKind) {
    TestBitmap bitmap(4, 4);
    HPEN first = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HPEN second = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    HBRUSH brush = CreateSolidBrush(RGB(7, 8, 9));
    LOGFONTA description = {};
    description.lfHeight = -10;
    HFONT font = CreateFontIndirectA(&description);

    EXPECT_EQ(SelectObject(bitmap.dc(), first), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(bitmap.dc(), brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(bitmap.dc(), font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(bitmap.dc(), second), first);
    EXPECT_EQ(SelectObject(bitmap.dc(), second), second);
    // Puts the stock objects back, so that none of the four created ones is selected when they are
    // deleted.
    EXPECT_EQ(SelectObject(bitmap.dc(), GetStockObject(BLACK_PEN)), second);
    EXPECT_EQ(SelectObject(bitmap.dc(), GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(bitmap.dc(), GetStockObject(SYSTEM_FONT)), font);

    // A null object, a device context passed as the object and a null device context are all
    // refused with null.
    EXPECT_EQ(SelectObject(bitmap.dc(), nullptr), nullptr);
    EXPECT_EQ(SelectObject(bitmap.dc(), bitmap.dc()), nullptr);
    EXPECT_EQ(SelectObject(nullptr, first), nullptr);
    for (HGDIOBJ object : {HGDIOBJ(first), HGDIOBJ(second), HGDIOBJ(brush), HGDIOBJ(font)})
        EXPECT_TRUE(DeleteObject(object));
}

TEST(Objects, SetTextAlignAndSetBkModeReturnWhatTheyReplace) {
    TestBitmap bitmap(4, 4);
    struct Step {
        UINT align;
        UINT previous;
    };
    // Each step expects the alignment set by the one before it: 0, then 6, then 0, then
    // TA_BASELINE.
    for (const Step& step : {Step{6, 0}, Step{0, 6}, Step{TA_BASELINE, 0}, Step{0, TA_BASELINE}})
        EXPECT_EQ(SetTextAlign(bitmap.dc(), step.align), step.previous);
    // 0 is a real alignment, left and top, so failure needs a value of its own.
    EXPECT_EQ(SetTextAlign(nullptr, 0), static_cast<UINT>(GDI_ERROR));

    EXPECT_EQ(SetBkMode(bitmap.dc(), TRANSPARENT), OPAQUE);
    EXPECT_EQ(SetBkMode(bitmap.dc(), 7), 0); // not a mode: refused, nothing changes
    EXPECT_EQ(SetBkMode(bitmap.dc(), OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetTextColor(bitmap.dc(), RGB(0, 250, 0)), RGB(0, 0, 0));
    EXPECT_EQ(GetTextColor(bitmap.dc()), RGB(0, 250, 0));
}

TEST(Objects, TheLiveCountGoesBackToZeroOnceEveryCreatedObjectIsDeleted) {
    const int before = vlLiveObjectCount();
    LOGFONTA description = {};
    HGDIOBJ objects[] = {CreatePen(PS_SOLID, 1, 0), CreateSolidBrush(0), CreateFontIndirectA(&description)};
    EXPECT_EQ(vlLiveObjectCount(), before + 3);
    for (HGDIOBJ object : objects) {
        EXPECT_NE(valueOf(object), 0u);
        EXPECT_LT(valueOf(object), 0x80000000u); // a small integer, as real GDI handles are
        EXPECT_TRUE(DeleteObject(object));
        EXPECT_FALSE(DeleteObject(object)); // already gone
    }
    EXPECT_EQ(vlLiveObjectCount(), before);

    // Deleting a stock object reports success without removing it, and the count does not drop.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))); // stock objects stay
    EXPECT_NE(GetStockObject(BLACK_PEN), nullptr);
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(CreateFontIndirectA(nullptr), nullptr);
    EXPECT_EQ(vlLiveObjectCount(), before);
}

TEST(Objects, AnObjectDeletedWhileSelectedLivesUntilItIsDeselected) {
    const int before = vlLiveObjectCount();
    TestBitmap bitmap(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 100, 0));
    HGDIOBJ previous = SelectObject(bitmap.dc(), pen);
    EXPECT_TRUE(DeleteObject(pen));
    // The deletion is accepted but put off while the pen is selected, so the pen still counts. The
    // bitmap's device context does not count, although it was made after the first reading.
    EXPECT_EQ(vlLiveObjectCount(), before + 1);
    MoveToEx(bitmap.dc(), 0, 0, nullptr);
    LineTo(bitmap.dc(), 2, 0);
    EXPECT_EQ(bitmap.at(0, 0), 0x006400u); // still draws while selected

    // Deselecting completes the deletion yet still returns the pen's handle; from then on that
    // handle is invalid.
    EXPECT_EQ(SelectObject(bitmap.dc(), previous), pen);
    EXPECT_EQ(vlLiveObjectCount(), before);
    EXPECT_FALSE(DeleteObject(pen));
}

TEST(Objects, DeletingTheDeviceContextReleasesWhatIsSelectedIntoIt) {
    const int before = vlLiveObjectCount();
    std::uint32_t pixels[4] = {};
    HDC dc = vlCreateMemoryDC(2, 2, pixels);
    HBRUSH brush = CreateSolidBrush(0);
    SelectObject(dc, brush);
    EXPECT_TRUE(DeleteObject(brush));
    // The device context still holds the brush; deleting the device context lets it go.
    EXPECT_EQ(vlLiveObjectCount(), before + 1);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(vlLiveObjectCount(), before);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_FALSE(LineTo(dc, 1, 1)); // a stale device context draws nothing
}

TEST(Objects, AStaleHandleDoesNotReachTheObjectThatReusesItsSlot) {
    HBRUSH old = CreateSolidBrush(RGB(1, 1, 1));
    DeleteObject(old);
    std::vector<HBRUSH> fresh;
    // A hundred new brushes make it likely that the freed slot is used again; a handle that was
    // only a slot number would then equal the old one.
    for (int i = 0; i < 100; ++i)
        fresh.push_back(CreateSolidBrush(RGB(2, 2, 2)));
    for (HBRUSH brush : fresh)
        EXPECT_NE(brush, old);
    EXPECT_FALSE(DeleteObject(old));
    for (HBRUSH brush : fresh)
        DeleteObject(brush);
}

TEST(Objects, AMemoryDeviceContextNeedsASizeAndPixels) {
    std::uint32_t pixel = 0;
    EXPECT_EQ(vlCreateMemoryDC(-1, 1, &pixel), nullptr);
    EXPECT_EQ(vlCreateMemoryDC(1, -1, &pixel), nullptr);
    EXPECT_EQ(vlCreateMemoryDC(1, 1, nullptr), nullptr);
    // An area of no pixels needs no pixel memory, so null is accepted with size 0 x 0.
    HDC empty = vlCreateMemoryDC(0, 0, nullptr);
    EXPECT_NE(empty, nullptr);
    EXPECT_TRUE(DeleteDC(empty));
}

TEST(Objects, GetPixelReadsAColourInsideAndClrInvalidOutside) {
    TestBitmap bitmap(3, 2);
    HBRUSH brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
    const RECT r = {0, 0, 1, 1};
    FillRect(bitmap.dc(), &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(bitmap.at(0, 0), 0x112233u); // 0x00RRGGBB in the bitmap
    // A COLORREF has red in its low byte, so RGB(0x11, 0x22, 0x33) is 0x332211 while the bitmap
    // holds 0x112233; GetPixel has to swap the order back.
    EXPECT_EQ(GetPixel(bitmap.dc(), 0, 0), RGB(0x11, 0x22, 0x33));
    struct Outside {
        int x, y;
    };
    for (const Outside& o : {Outside{-1, 0}, Outside{0, -1}, Outside{3, 0}, Outside{0, 2}})
        EXPECT_EQ(GetPixel(bitmap.dc(), o.x, o.y), CLR_INVALID) << o.x << ',' << o.y;
}

TEST(Objects, PtInRectTakesTheLeftAndTopEdgesButNotTheRightAndBottom) {
    const RECT handle = {-2, 97, 4, 103};
    struct Case {
        POINT point;
        BOOL inside;
    };
    // Right 4 and bottom 103 are excluded, so (3, 102) is the last pixel inside.
    const Case cases[] = {{{-2, 97}, TRUE},  {{3, 102}, TRUE},   {{4, 100}, FALSE},
                          {{0, 103}, FALSE}, {{-3, 100}, FALSE}, {{0, 96}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(PtInRect(&handle, c.point), c.inside) << c.point.x << ',' << c.point.y;
    // The edges are not sorted: x would have to be at least 4 and also below -2, which no point
    // meets.
    const RECT reversed = {4, 103, -2, 97};
    EXPECT_FALSE(PtInRect(&reversed, POINT{0, 100}));
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}

} // namespace
} // namespace vl::test
