// Lines, polylines and fills against the pixels that the real GDI, as Wine renders it, lights for the same
// calls on a 16 × 12 top-down 32-bit DIB section.
#include "TestBitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl::test {
namespace {

// A table pairs GDI calls with the pixels they light, and one test replays it: each row gets a
// fresh TestBitmap and a one-pixel pen, draw() makes the row's calls, and the lit pixels, their
// colour and the guard bands are then checked. Op picks the calls and so decides how a row's
// points are read. Three shorter tests cover the current position, the refusal of too few points
// or a null array, and the null pen, whose line succeeds but lights nothing.
enum class Op {
    Line,     // MoveToEx to the first point, LineTo each of the others
    Polyline, // Polyline through all the points
    Fill,     // FillRect with left and top from the first point, right and bottom from the second
};

// The points must suit op: a fill reads points[0] and points[1], a line needs at least points[0].
// lit has to follow the order in which TestBitmap::lit() scans, by y and then by x with no pixel
// twice, because the two vectors are compared element by element. So ShallowTieLeftDown lists
// (5,6) to (8,6) before (3,7), though its line starts at (8,6).
struct PixelCase {
    const char* what;
    Op op;
    std::vector<POINT> points;
    std::vector<Pixel> lit; // row by row
};

const std::vector<PixelCase> measuredOnWine = {
    {"HorizontalRight", Op::Line, {{8, 6}, {13, 6}}, {{8, 6}, {9, 6}, {10, 6}, {11, 6}, {12, 6}}},
    {"HorizontalLeft", Op::Line, {{8, 6}, {3, 6}}, {{4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}}},
    {"VerticalDown", Op::Line, {{8, 6}, {8, 10}}, {{8, 6}, {8, 7}, {8, 8}, {8, 9}}},
    {"VerticalUp", Op::Line, {{8, 6}, {8, 2}}, {{8, 3}, {8, 4}, {8, 5}, {8, 6}}},
    {"DiagonalDownRight", Op::Line, {{8, 6}, {12, 10}}, {{8, 6}, {9, 7}, {10, 8}, {11, 9}}},
    {"DiagonalUpLeft", Op::Line, {{8, 6}, {4, 2}}, {{5, 3}, {6, 4}, {7, 5}, {8, 6}}},
    {"DiagonalUpRight", Op::Line, {{8, 6}, {12, 2}}, {{11, 3}, {10, 4}, {9, 5}, {8, 6}}},
    {"DiagonalDownLeft", Op::Line, {{8, 6}, {4, 10}}, {{8, 6}, {7, 7}, {6, 8}, {5, 9}}},
    {"ShallowTieRightDown",
     Op::Line,
     {{8, 6}, {14, 7}},
     {{8, 6}, {9, 6}, {10, 6}, {11, 6}, {12, 7}, {13, 7}}},
    {"ShallowTieLeftDown", Op::Line, {{8, 6}, {2, 7}}, {{5, 6}, {6, 6}, {7, 6}, {8, 6}, {3, 7}, {4, 7}}},
    {"ShallowTieRightUp", Op::Line, {{8, 6}, {14, 5}}, {{11, 5}, {12, 5}, {13, 5}, {8, 6}, {9, 6}, {10, 6}}},
    {"ShallowTieLeftUp", Op::Line, {{8, 6}, {2, 5}}, {{3, 5}, {4, 5}, {5, 5}, {6, 6}, {7, 6}, {8, 6}}},
    {"ShallowTieBackwards",
     Op::Line,
     {{14, 7}, {8, 6}},
     {{9, 6}, {10, 6}, {11, 6}, {12, 7}, {13, 7}, {14, 7}}},
    {"SteepTieUpRight", Op::Line, {{8, 6}, {9, 0}}, {{9, 1}, {9, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}}},
    {"SteepTieUpLeft", Op::Line, {{8, 6}, {7, 0}}, {{7, 1}, {7, 2}, {7, 3}, {8, 4}, {8, 5}, {8, 6}}},
    {"SteepTieDownRight", Op::Line, {{8, 6}, {9, 12}}, {{8, 6}, {8, 7}, {8, 8}, {8, 9}, {9, 10}, {9, 11}}},
    {"SteepTieDownLeft", Op::Line, {{8, 6}, {7, 12}}, {{8, 6}, {8, 7}, {8, 8}, {7, 9}, {7, 10}, {7, 11}}},
    {"SteepTieBackwards", Op::Line, {{9, 0}, {8, 6}}, {{9, 0}, {9, 1}, {9, 2}, {8, 3}, {8, 4}, {8, 5}}},
    {"Shallow", Op::Line, {{8, 6}, {15, 9}}, {{8, 6}, {9, 6}, {10, 7}, {11, 7}, {12, 8}, {13, 8}, {14, 9}}},
    {"ShallowBackwards",
     Op::Line,
     {{15, 9}, {8, 6}},
     {{9, 6}, {10, 7}, {11, 7}, {12, 8}, {13, 8}, {14, 9}, {15, 9}}},
    {"Steep", Op::Line, {{8, 6}, {11, 0}}, {{10, 1}, {10, 2}, {9, 3}, {9, 4}, {8, 5}, {8, 6}}},
    {"SteepBackwards", Op::Line, {{11, 0}, {8, 6}}, {{11, 0}, {10, 1}, {10, 2}, {9, 3}, {9, 4}, {8, 5}}},
    {"ZeroLength", Op::Line, {{5, 5}, {5, 5}}, {}},
    {"PanelDiagonal",
     Op::Line,
     {{0, 12}, {16, 0}},
     {{14, 1},
      {15, 1},
      {13, 2},
      {12, 3},
      {10, 4},
      {11, 4},
      {9, 5},
      {8, 6},
      {6, 7},
      {7, 7},
      {5, 8},
      {4, 9},
      {2, 10},
      {3, 10},
      {1, 11}}},
    {"ClippedShallow",
     Op::Line,
     {{-5, 3}, {20, 9}},
     {{0, 4},
      {1, 4},
      {2, 5},
      {3, 5},
      {4, 5},
      {5, 5},
      {6, 6},
      {7, 6},
      {8, 6},
      {9, 6},
      {10, 7},
      {11, 7},
      {12, 7},
      {13, 7},
      {14, 8},
      {15, 8}}},
    {"ClippedSteep",
     Op::Line,
     {{3, -7}, {11, 25}},
     {{5, 0}, {5, 1}, {5, 2}, {5, 3}, {6, 4}, {6, 5}, {6, 6}, {6, 7}, {7, 8}, {7, 9}, {7, 10}, {7, 11}}},
    {"ClippedBackwards",
     Op::Line,
     {{40, -3}, {-9, 11}},
     {{14, 4},
      {15, 4},
      {11, 5},
      {12, 5},
      {13, 5},
      {7, 6},
      {8, 6},
      {9, 6},
      {10, 6},
      {4, 7},
      {5, 7},
      {6, 7},
      {0, 8},
      {1, 8},
      {2, 8},
      {3, 8}}},
    {"FarShallow",
     Op::Line,
     {{-79999992, -29999995}, {80000008, 30000007}},
     {{0, 3},
      {1, 3},
      {2, 4},
      {3, 4},
      {4, 4},
      {5, 5},
      {6, 5},
      {7, 6},
      {8, 6},
      {9, 6},
      {10, 7},
      {11, 7},
      {12, 8},
      {13, 8},
      {14, 8},
      {15, 9}}},
    {"FarSteep",
     Op::Line,
     {{3000009, 7000006}, {-2999993, -6999994}},
     {{5, 0}, {6, 1}, {6, 2}, {7, 3}, {7, 4}, {8, 5}, {8, 6}, {8, 7}, {9, 8}, {9, 9}, {10, 10}, {10, 11}}},
    {"AlongTopEdge",
     Op::Line,
     {{-3, 0}, {20, 0}},
     {{0, 0},
      {1, 0},
      {2, 0},
      {3, 0},
      {4, 0},
      {5, 0},
      {6, 0},
      {7, 0},
      {8, 0},
      {9, 0},
      {10, 0},
      {11, 0},
      {12, 0},
      {13, 0},
      {14, 0},
      {15, 0}}},
    {"EntirelyOutside", Op::Line, {{-5, -5}, {-1, 20}}, {}},
    {"CurveBackwards",
     Op::Line,
     {{16, 0}, {13, 2}, {11, 7}, {5, 8}, {0, 12}},
     {{14, 1},
      {15, 1},
      {13, 2},
      {13, 3},
      {12, 4},
      {12, 5},
      {11, 6},
      {8, 7},
      {9, 7},
      {10, 7},
      {11, 7},
      {5, 8},
      {6, 8},
      {7, 8},
      {4, 9},
      {2, 10},
      {3, 10},
      {1, 11}}},
    {"HandleAtLowerLeft",
     Op::Polyline,
     {{-2, 9}, {4, 9}, {4, 15}, {-2, 15}, {-2, 9}},
     {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {4, 10}, {4, 11}}},
    {"HandleAtUpperRight",
     Op::Polyline,
     {{13, -2}, {19, -2}, {19, 4}, {13, 4}, {13, -2}},
     {{13, 0}, {13, 1}, {13, 2}, {13, 3}, {13, 4}, {14, 4}, {15, 4}}},
    {"HandleInside",
     Op::Polyline,
     {{4, 3}, {10, 3}, {10, 9}, {4, 9}, {4, 3}},
     {{4, 3},  {5, 3}, {6, 3},  {7, 3}, {8, 3},  {9, 3}, {10, 3}, {4, 4}, {10, 4}, {4, 5}, {10, 5}, {4, 6},
      {10, 6}, {4, 7}, {10, 7}, {4, 8}, {10, 8}, {4, 9}, {5, 9},  {6, 9}, {7, 9},  {8, 9}, {9, 9},  {10, 9}}},
    {"OpenPolyline",
     Op::Polyline,
     {{1, 1}, {6, 3}, {2, 8}},
     {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}, {5, 4}, {4, 5}, {4, 6}, {3, 7}}},
    {"Fill", Op::Fill, {{2, 3}, {6, 5}}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 4}, {3, 4}, {4, 4}, {5, 4}}},
    {"FillReversed",
     Op::Fill,
     {{6, 5}, {2, 3}},
     {{3, 4}, {4, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
    {"FillOverTopLeft", Op::Fill, {{-2, -1}, {3, 2}}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
    {"FillOverBottomRight",
     Op::Fill,
     {{13, 10}, {20, 20}},
     {{13, 10}, {14, 10}, {15, 10}, {13, 11}, {14, 11}, {15, 11}}},
    {"FillEmpty", Op::Fill, {{5, 5}, {5, 9}}, {}},
};

// Three different channel values, so that swapped red and blue would show. As a COLORREF this is
// 0x563412, with red in the low byte.
constexpr COLORREF ink = RGB(0x12, 0x34, 0x56);
// The same colour as a 32-bit DIB pixel, with blue in the low byte. It must differ from
// TestBitmap::sentinel, or lit() would miss what was drawn.
constexpr std::uint32_t inkPixel = 0x123456;

// Lines and polylines use the pen that the caller has selected into dc; a fill brings its own
// brush. The calls' results are not looked at, so a failure shows only as pixels missing from a
// row that expects some.
void draw(HDC dc, const PixelCase& c) {
    switch (c.op) {
    case Op::Line:
        MoveToEx(dc, c.points[0].x, c.points[0].y, nullptr);
        // Each LineTo starts where the one before it ended, so a joint that is left out as an end
        // is lit as the next start. CurveBackwards gets (13,2) this way.
        for (std::size_t i = 1; i < c.points.size(); ++i)
            LineTo(dc, c.points[i].x, c.points[i].y);
        break;
    case Op::Polyline: Polyline(dc, c.points.data(), static_cast<int>(c.points.size())); break;
    case Op::Fill: {
        // The corners go in unsorted, because FillReversed measures what a rectangle with left >
        // right and top > bottom lights.
        const RECT r = {c.points[0].x, c.points[0].y, c.points[1].x, c.points[1].y};
        HBRUSH brush = CreateSolidBrush(ink);
        FillRect(dc, &r, brush);
        // The brush was handed to FillRect and not selected into dc, so it can be deleted at once.
        DeleteObject(brush);
        break;
    }
    }
}

TEST(PixelRules, LinesPolylinesAndFillsLightExactlyThePixelsOfTheRealGdi) {
    for (const PixelCase& c : measuredOnWine) {
        SCOPED_TRACE(c.what);
        // A new bitmap for each row, because lit() reports everything changed since construction.
        TestBitmap bitmap(16, 12);
        HPEN pen = CreatePen(PS_SOLID, 1, ink);
        HGDIOBJ previous = SelectObject(bitmap.dc(), pen);
        draw(bitmap.dc(), c);
        // GDI does not delete a pen properly while a device context still has it selected, so the
        // earlier pen goes back first.
        SelectObject(bitmap.dc(), previous);
        DeleteObject(pen);

        EXPECT_EQ(bitmap.lit(), c.lit);
        // lit() only tells that a pixel has lost the sentinel; this checks that it holds the ink.
        for (const Pixel& p : bitmap.lit())
            EXPECT_EQ(bitmap.at(p.x, p.y), inkPixel) << p;
        // Each guard of 64 pixels equals four rows of 16, so a write up to four rows above or
        // below the bitmap is caught here. A write just past the right end of an inner row lands
        // in the next row and shows in lit() instead.
        EXPECT_TRUE(bitmap.guardsIntact());
    }
}

TEST(PixelRules, LineToMakesItsEndPointTheCurrentPositionAndPolylineLeavesItAlone) {
    TestBitmap bitmap(8, 8);
    // Differs from the expected (5,6), so a MoveToEx that leaves it unwritten fails the checks.
    POINT position = {-1, -1};
    MoveToEx(bitmap.dc(), 1, 2, nullptr);
    LineTo(bitmap.dc(), 5, 6);
    // Ends at (3,3), away from (5,6), so that a Polyline which moved the current position would be
    // noticed.
    const POINT square[] = {{0, 0}, {3, 0}, {3, 3}};
    EXPECT_TRUE(Polyline(bitmap.dc(), square, 3));
    // Called for its last argument, which receives the position held before the move.
    MoveToEx(bitmap.dc(), 0, 0, &position);
    EXPECT_EQ(position.x, 5);
    EXPECT_EQ(position.y, 6);
}

TEST(PixelRules, PolylineNeedsTwoPointsAndDrawsNothingWithFewer) {
    TestBitmap bitmap(8, 8);
    const POINT one[] = {{2, 2}};
    // Counts of 1 and 0 fail with a good pointer; the third call has a sufficient count but a null
    // pointer.
    EXPECT_FALSE(Polyline(bitmap.dc(), one, 1));
    EXPECT_FALSE(Polyline(bitmap.dc(), one, 0));
    EXPECT_FALSE(Polyline(bitmap.dc(), nullptr, 2));
    EXPECT_TRUE(bitmap.lit().empty());
}

TEST(PixelRules, TheNullPenDrawsNothing) {
    TestBitmap bitmap(8, 8);
    SelectObject(bitmap.dc(), GetStockObject(NULL_PEN));
    MoveToEx(bitmap.dc(), 0, 0, nullptr);
    // Drawing with no visible ink is no error, so the call must still report success.
    EXPECT_TRUE(LineTo(bitmap.dc(), 7, 7));
    EXPECT_TRUE(bitmap.lit().empty());
}

} // namespace
} // namespace vl::test
