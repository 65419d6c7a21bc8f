// The painted graph, read back pixel by pixel from a bitmap.
#include "editor/EditorFixture.h"
#include "editor/PanelBitmap.h"
#include "waveshaper/GridUnits.h"

#include <string>
#include <vector>

namespace vl::test {
namespace {

// The sentinel differs from the colours listed below, so finding it means the pixel was left
// alone. Labels and curve differ only in their green, 250 against 255, which is enough because
// pixels are compared exactly.
const COLORREF sentinel = RGB(200, 0, 200);
const COLORREF black = RGB(0, 0, 0);
const COLORREF axis = RGB(0, 100, 0);
const COLORREF curve = RGB(0, 255, 0);
const COLORREF text = RGB(0, 250, 0);
constexpr UINT alignLeftTop = 0;
constexpr UINT alignCentreTop = 6;

struct Pixel {
    int x, y;
};

// Labels are drawn after the tick marks and may cover a mark's pixel (the " 0" below the centre does).
bool isAxisOrLabel(COLORREF c) {
    return c == axis || c == text;
}

std::string at(Pixel p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Text is drawn after the axes and before the curve and handles, which may cover it.
void expectTextAsInReference(const PanelBitmap& painted, const PanelBitmap& reference) {
    // Without this check a reference with no text in it would match a panel that draws no text.
    ASSERT_GT(reference.count(text), 0) << "the reference font draws";
    int mismatches = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const COLORREF got = painted.pixel(x, y);
            const bool expected = reference.pixel(x, y) == text;
            // Where the reference has text, the panel must show text or the curve painted over it;
            // an axis pixel there counts as missing text. Everywhere else text is an error.
            const bool ok = expected ? (got == text || got == curve) : got != text;
            // Every mismatch is counted, but only the first five are reported one by one, which
            // keeps a shifted label from flooding the output.
            if (!ok && ++mismatches <= 5)
                ADD_FAILURE() << "text pixel " << (expected ? "missing" : "unexpected") << " at "
                              << at({x, y});
        }
    }
    EXPECT_EQ(mismatches, 0);
}

class Painting : public EditorFixture {
  protected:
    Painting() { load(defaultShapeText()); }

    // Sends the paint call with the context in the index word and the panel as pointer. Each
    // painting test comes through here, so each also checks the return value and the guard words.
    void paint(PanelBitmap& bitmap, PanelInfo* on) {
        EXPECT_EQ(driver.dispatch(VL_EDITOR_OP_PAINT, bitmap.dcWord(), 0, on, 0.0f), 0);
        EXPECT_TRUE(bitmap.guardsIntact()) << "painting stays inside the bitmap";
    }

    // The labels of a 100 x 100 panel: the vertical axis's left-aligned at x 54, the horizontal
    // axis's centred with their tops at y 54.
    void drawLabels(PanelBitmap& reference) {
        struct Label {
            int at;
            const char* text;
        };
        // A vertical label's top is 5 pixels above its tick, half the font height of 10: "-5"
        // belongs to the tick at 96 and starts at 91, and " 5" to the tick at 4 and starts at -1.
        // Horizontal labels are centred on the tick's own x.
        const Label vertical[] = {{91, "-5"}, {72, "-3"}, {36, " 1"}, {18, " 3"}, {-1, " 5"}};
        const Label horizontal[] = {{13, "-4"}, {32, "-2"}, {50, " 0"}, {68, " 2"}, {87, " 4"}};
        for (const Label& l : vertical)
            reference.drawText(54, l.at, l.text, alignLeftTop);
        for (const Label& l : horizontal)
            reference.drawText(l.at, 54, l.text, alignCentreTop);
    }

    PanelInfo square{100, 100};
    // Ten pixels larger than the panel each way, so that painting beyond the panel is visible in
    // the margin.
    PanelBitmap bitmap{110, 110, sentinel};
};

TEST_F(Painting, AxesCrossAtTheCentreOverABackgroundOnePixelWiderAndTallerThanThePanel) {
    paint(bitmap, &square);
    const Pixel axisPixels[] = {{20, 50}, {70, 50}, {99, 50}, {50, 20}, {50, 70}, {50, 99}, {0, 50}, {50, 0}};
    for (Pixel p : axisPixels)
        EXPECT_EQ(bitmap.pixel(p.x, p.y), axis) << at(p);
    // The axes end at 99, while the background goes on to 100 in both directions. Hence (100, 50)
    // is black and (101, 50) is still the sentinel.
    const Pixel blackPixels[] = {{20, 49},  {20, 51},  {49, 20},   {51, 20},
                                 {100, 50}, {50, 100}, {100, 100}, {30, 20}};
    for (Pixel p : blackPixels)
        EXPECT_EQ(bitmap.pixel(p.x, p.y), black) << at(p);
    const Pixel untouched[] = {{101, 50}, {50, 101}, {101, 101}, {109, 109}, {105, 20}};
    for (Pixel p : untouched)
        EXPECT_EQ(bitmap.pixel(p.x, p.y), sentinel) << at(p);
}

TEST_F(Painting, TickMarksStandAtEveryWholeVoltWithLongerMarksAtTheEndsAndTheCentre) {
    struct Tick {
        int at;
        int half;
    };
    // The centre is left out because its marks would lie on the axes themselves and could not be
    // told from them.
    const Tick ticks[] = {{4, 4},  {13, 2}, {23, 2}, {32, 2}, {41, 2},
                          {59, 2}, {68, 2}, {77, 2}, {87, 2}, {96, 4}};
    paint(bitmap, &square);
    for (Tick t : ticks) {
        // Horizontal axis: a vertical mark from 50 - half up to, not including, 50 + half.
        EXPECT_TRUE(isAxisOrLabel(bitmap.pixel(t.at, 50 - t.half))) << "x " << t.at;
        EXPECT_TRUE(isAxisOrLabel(bitmap.pixel(t.at, 50 + t.half - 1))) << "x " << t.at;
        // For the tick at x 13 the mark covers y 48 to 51, so 47 and 52 must be free; the longer
        // one at x 4 covers 46 to 53. The sideways neighbours are checked at the mark's tip,
        // because in row 50 the axis itself would be found.
        EXPECT_NE(bitmap.pixel(t.at, 50 - t.half - 1), axis) << "x " << t.at;
        EXPECT_NE(bitmap.pixel(t.at, 50 + t.half), axis) << "x " << t.at;
        EXPECT_NE(bitmap.pixel(t.at + 1, 50 - t.half), axis) << "x " << t.at;
        EXPECT_NE(bitmap.pixel(t.at - 1, 50 - t.half), axis) << "x " << t.at;
        // Vertical axis: the same heights.
        EXPECT_TRUE(isAxisOrLabel(bitmap.pixel(50 - t.half, t.at))) << "y " << t.at;
        EXPECT_TRUE(isAxisOrLabel(bitmap.pixel(50 + t.half - 1, t.at))) << "y " << t.at;
        EXPECT_NE(bitmap.pixel(50 - t.half - 1, t.at), axis) << "y " << t.at;
        EXPECT_NE(bitmap.pixel(50 + t.half, t.at), axis) << "y " << t.at;
        EXPECT_NE(bitmap.pixel(50 - t.half, t.at + 1), axis) << "y " << t.at;
    }
}

TEST_F(Painting, AWiderPanelSpreadsTheHorizontalTicksAndKeepsTheVerticalOnes) {
    PanelInfo wide{150, 100};
    PanelBitmap canvas{160, 110, sentinel};
    paint(canvas, &wide);
    EXPECT_EQ(canvas.pixel(75, 20), axis);
    EXPECT_NE(canvas.pixel(74, 20), axis);
    EXPECT_NE(canvas.pixel(76, 20), axis);
    // The marks are now about 14 pixels apart instead of 9, but keep their half lengths of 4 at
    // the ends and 2 between.
    for (int x : {6, 20, 34, 48, 62, 88, 102, 116, 130, 144}) {
        const int half = (x == 6 || x == 144) ? 4 : 2;
        EXPECT_TRUE(isAxisOrLabel(canvas.pixel(x, 50 - half))) << "x " << x;
        EXPECT_TRUE(isAxisOrLabel(canvas.pixel(x, 50 + half - 1))) << "x " << x;
        EXPECT_NE(canvas.pixel(x - 1, 50 - half), axis) << "x " << x;
        EXPECT_NE(canvas.pixel(x + 1, 50 - half), axis) << "x " << x;
    }
    // These heights are the square panel's. Only the marks' middle moves, to x 75, so a short mark
    // covers x 73 to 76.
    for (int y : {4, 13, 23, 32, 41, 59, 68, 77, 87, 96}) {
        const int half = (y == 4 || y == 96) ? 4 : 2;
        EXPECT_TRUE(isAxisOrLabel(canvas.pixel(75 - half, y))) << "y " << y;
        EXPECT_TRUE(isAxisOrLabel(canvas.pixel(75 + half - 1, y))) << "y " << y;
        EXPECT_NE(canvas.pixel(75 - half, y - 1), axis) << "y " << y;
        EXPECT_NE(canvas.pixel(75 - half, y + 1), axis) << "y " << y;
    }
}

TEST_F(Painting, AnOddWidthPutsTheVerticalAxisAtHalfTheWidthRoundedDown) {
    // 101 / 2 is 50 in whole numbers, the same column as on a panel 100 wide.
    PanelInfo odd{101, 100};
    paint(bitmap, &odd);
    EXPECT_EQ(bitmap.pixel(50, 20), axis);
    EXPECT_NE(bitmap.pixel(51, 20), axis);
}

TEST_F(Painting, TheCurveRunsFromPointTenToPointZeroThroughEveryVertex) {
    paint(bitmap, &square);
    // On this panel one grid unit is one pixel. Point 0 is left out of the loop because a GDI line
    // does not draw its end pixel, and the curve ends there.
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(bitmap.pixel(10 * k, 100 - 10 * k), curve) << "vertex " << k;
    EXPECT_EQ(bitmap.pixel(0, 100), axis) << "the last line stops short of point 0; the diagonal shows";

    load("(-5,-5)(-4,5)(-3,-5)(-2,5)(-1,-5)(0,5)(1,-5)(2,5)(3,-5)(4,5)(5,-5)");
    paint(bitmap, &square);
    for (int k = 1; k <= 10; ++k) {
        // The curve now zigzags: odd points are at +5 V (y 0), even ones at -5 V (y 100). Each
        // line crosses y 50 halfway, the first from (0, 100) to (10, 0) at (5, 50), so a missing
        // line is noticed even if its vertices are painted.
        const int y = k % 2 ? 0 : 100;
        EXPECT_EQ(bitmap.pixel(10 * k, y), curve) << "vertex " << k;
        EXPECT_EQ(bitmap.pixel(10 * k - 5, 50), curve) << "line " << k;
    }
}

TEST_F(Painting, HandlesAreSquaresSixPixelsAcrossAroundEachPoint) {
    paint(bitmap, &square);
    // Point 0's handle starts at (-2, 97): -2.5 truncates toward zero. Point 10's at (97, -2).
    const Pixel outline[] = {{0, 97},  {4, 97},  {4, 100}, {4, 103}, {0, 103}, {97, 0},  {97, 4},
                             {100, 4}, {103, 4}, {103, 0}, {47, 47}, {53, 53}, {47, 53}, {53, 47}};
    for (Pixel p : outline)
        EXPECT_EQ(bitmap.pixel(p.x, p.y), curve) << at(p);
    // These pixels lie just within a handle or just beyond it, such as x 3 and x 5 on either side
    // of the edge at x 4. They show that the outline is one pixel thick and the square is not
    // filled with the curve's colour.
    const Pixel inside[] = {{3, 100}, {5, 100}, {0, 96}, {1, 104}, {98, 1},
                            {101, 1}, {104, 0}, {97, 5}, {48, 51}};
    for (Pixel p : inside)
        EXPECT_NE(bitmap.pixel(p.x, p.y), curve) << at(p);
}

TEST_F(Painting, LabelsStandBesideTheirTicksFromThirtyOnePixelsOfHeight) {
    paint(bitmap, &square);
    PanelBitmap reference{110, 110, sentinel};
    // The whole bitmap is compared, so an extra or shifted label fails as well as a missing one.
    drawLabels(reference);
    expectTextAsInReference(bitmap, reference);
}

TEST_F(Painting, APanelThirtyPixelsHighHasEverythingButLabels) {
    struct Case {
        std::int32_t height;
        bool labels;
    };
    // The two heights sit on either side of the limit, and axes and curve must appear at both.
    for (Case c : {Case{30, false}, Case{31, true}}) {
        PanelInfo low{100, c.height};
        PanelBitmap canvas{110, 40, sentinel};
        paint(canvas, &low);
        EXPECT_EQ(canvas.count(text) > 0, c.labels) << c.height;
        EXPECT_GT(canvas.count(axis), 0) << c.height;
        EXPECT_GT(canvas.count(curve), 0) << c.height;
    }
}

TEST_F(Painting, TheDraggedPointsVoltsShowTopLeftOnlyWhileItIsDragged) {
    press(30, 70, &square); // point 3 of the default curve
    ASSERT_EQ(editor->draggedPoint(), 3);
    paint(bitmap, &square);
    PanelBitmap reference{110, 110, sentinel};
    drawLabels(reference);
    // Point 3 is at grid (30, 70), which is -2 V on both axes. The read-out comes on top of the
    // usual labels, so the reference needs both.
    reference.drawText(0, 0, "-2.0,-2.0", alignLeftTop);
    expectTextAsInReference(bitmap, reference);

    release(30, 70, &square);
    // The second paint goes to a fresh bitmap, where any read-out left after the release would
    // count as unexpected text.
    PanelBitmap after{110, 110, sentinel};
    paint(after, &square);
    PanelBitmap labelsOnly{110, 110, sentinel};
    drawLabels(labelsOnly);
    expectTextAsInReference(after, labelsOnly);
}

TEST_F(Painting, TheReadOutShowsAlsoOnAPanelTooLowForLabels) {
    PanelInfo low{100, 30};
    press(30, 21, &low); // point 3 at grid (30, 70): 0.3 pixels per unit down
    ASSERT_EQ(editor->draggedPoint(), 3);
    PanelBitmap canvas{110, 40, sentinel};
    paint(canvas, &low);
    PanelBitmap reference{110, 40, sentinel};
    // The reference holds the read-out alone, so any axis label painted at this height fails the
    // comparison.
    reference.drawText(0, 0, "-2.0,-2.0", alignLeftTop);
    expectTextAsInReference(canvas, reference);
}

TEST_F(Painting, AReadOutLongerThanNineteenCharactersIsDrawnInFull) {
    // Only text written by others brings a point this far outside the grid.
    load("(-5,-5)(-4,-4)(-3,-3)(1234567.8,-1234567.8)(-1,-1)(0,0)(1,1)(2,2)(3,3)(4,4)(5,5)");
    PanelInfo low{100, 30}; // no labels: the read-out is the only text
    // The press position is worked out from the stored point at 1 pixel per unit across and 0.3
    // down, about (12345728, 3703718). That is far off the panel, yet the handle there can still
    // be picked.
    const float sx = editor->curve()[3].x * (100 * 0.01f);
    const float sy = editor->curve()[3].y * (30 * 0.01f);
    press(static_cast<int>(sx), static_cast<int>(sy), &low);
    ASSERT_EQ(editor->draggedPoint(), 3);
    PanelBitmap canvas{300, 40, sentinel};
    paint(canvas, &low);
    PanelBitmap reference{300, 40, sentinel};
    // This text has twenty characters, and the canvas is 300 wide so that its end is not cut off.
    reference.drawText(0, 0, "1234567.8,-1234567.8", alignLeftTop);
    expectTextAsInReference(canvas, reference);
}

TEST_F(Painting, PaintingPutsBackThePenAndFontAndLeavesTheAlignmentAtLeftTop) {
    struct Case {
        std::int32_t height;
        UINT alignAfter; // 6 is what the test set before painting
    };
    // At height 100 the labels are drawn and leave the alignment at left top. At 30 there are
    // none, so the centred alignment set before painting must survive.
    for (Case c : {Case{100, alignLeftTop}, Case{30, alignCentreTop}}) {
        PanelInfo panelOfCase{100, c.height};
        PanelBitmap canvas{110, 110, sentinel};
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
        LOGFONTA description{};
        description.lfHeight = -12;
        HFONT font = CreateFontIndirectA(&description);
        HGDIOBJ originalPen = SelectObject(canvas.dc(), pen);
        HGDIOBJ originalFont = SelectObject(canvas.dc(), font);
        SetTextAlign(canvas.dc(), alignCentreTop);

        paint(canvas, &panelOfCase);

        // SetTextAlign and SelectObject return what was in force before the call, so these lines
        // read the state that painting left. They also take the pen and font out of the context,
        // which has to happen before they are deleted.
        EXPECT_EQ(SetTextAlign(canvas.dc(), alignLeftTop), c.alignAfter) << c.height;
        EXPECT_EQ(SelectObject(canvas.dc(), originalPen), pen) << c.height;
        EXPECT_EQ(SelectObject(canvas.dc(), originalFont), font) << c.height;
        DeleteObject(pen);
        DeleteObject(font);
    }
}

TEST_F(Painting, EveryDrawingObjectIsDeletedWithinTheCall) {
    press(30, 70, &square); // the read-out adds a second font
    // The fixture's bitmap and context exist before this first count, so only the paint call can
    // change the number.
    const int before = PanelBitmap::liveDrawingObjects();
    paint(bitmap, &square);
    EXPECT_EQ(PanelBitmap::liveDrawingObjects(), before);
}

TEST_F(Painting, WithoutAPanelNothingIsPainted) {
    paint(bitmap, nullptr);
    // The sentinel must still fill all 110 x 110 = 12100 pixels; not even the background may be
    // drawn.
    EXPECT_EQ(bitmap.count(sentinel), bitmap.width() * bitmap.height());
}

} // namespace
} // namespace vl::test
