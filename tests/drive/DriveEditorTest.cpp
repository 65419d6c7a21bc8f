// Drive's panel through its record: the fader painted into a bitmap and read back pixel by pixel, and drags
// that write the gain text to pin 0.
#include "editor/PanelBitmap.h"
#include "support/ModuleDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vl::test {
namespace {

const COLORREF sentinel = RGB(200, 0, 200);
const COLORREF background = RGB(16, 16, 24);
const COLORREF track = RGB(64, 64, 88);
const COLORREF handle = RGB(208, 144, 40);
const COLORREF draggedHandle = RGB(255, 192, 64);
const COLORREF text = RGB(240, 240, 240);
constexpr UINT alignCentreTop = 6;

// On the panel the editor asks for, 60 x 200: the track runs from row 20 (+24 dB) to row 188 (-24 dB), 168
// rows for 48 dB, 3.5 rows per dB, on column 30.
constexpr int centre = 30;

class DriveEditor : public ::testing::Test {
  protected:
    DriveEditor() : editor(host.makeEditor()) {}

    void load(const std::string& gain) {
        host.setPinText(gain);
        editor.initialise(false);
        host.clear();
    }
    void paint(PanelBitmap& bitmap) {
        editor.paint(bitmap.dcWord(), &panel);
        EXPECT_TRUE(bitmap.guardsIntact()) << "painting stays inside the bitmap";
    }
    std::int32_t writesSince(int before) const { return host.editorWrites - before; }

    ModuleDriver host; // closes the editor
    EditorDriver editor;
    PanelInfo panel{60, 200};
};

TEST_F(DriveEditor, AsksForATallNarrowPanel) {
    ModuleDriver other;
    other.makeEditor();
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].opcode, VL_EDITOR_REQ_PREFERRED_SIZE);
    EXPECT_EQ(other.requests()[0].index, 60);
    EXPECT_EQ(other.requests()[0].value, 200);
}

// The handle's centre row for a gain is 188 - trunc((dB + 24) x 3.5 + 0.5); the handle spans 14 columns
// either side of the centre and 5 rows above and below, with a notch in the background colour on its row.
TEST_F(DriveEditor, PaintsTheHandleAtTheGainsRow) {
    struct Case {
        const char* gain;
        int row;
    };
    const Case cases[] = {{"0.0", 104}, {"24", 20},    {"-24", 188}, {"6.0", 83},
                          {"1.0", 100}, {"-6.5", 127}, {"99", 20},   {"nonsense", 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("gain \"") + c.gain + '"');
        load(c.gain);
        PanelBitmap bitmap(60, 200, sentinel);
        paint(bitmap);
        const int y = c.row;
        EXPECT_EQ(bitmap.pixel(centre - 14, y - 5), handle);
        EXPECT_EQ(bitmap.pixel(centre + 14, y - 5), handle);
        EXPECT_EQ(bitmap.pixel(centre - 14, y + 5), handle);
        EXPECT_EQ(bitmap.pixel(centre + 14, y + 5), handle);
        EXPECT_EQ(bitmap.pixel(centre - 14, y - 1), handle);
        EXPECT_EQ(bitmap.pixel(centre + 14, y), background) << "notch";
        EXPECT_EQ(bitmap.pixel(centre - 14, y), background) << "notch";
        EXPECT_EQ(bitmap.pixel(centre - 15, y - 1), background);
        EXPECT_EQ(bitmap.pixel(centre + 15, y - 1), background);
        EXPECT_EQ(bitmap.pixel(centre - 14, y - 6), background);
        EXPECT_EQ(bitmap.pixel(centre - 14, y + 6), background);
        EXPECT_EQ(bitmap.count(handle), 29 * 10) << "11 rows of 29 pixels, one of them the notch";
    }
}

TEST_F(DriveEditor, PaintsTheTrackFromRowTwentyToRow188OnFiveColumns) {
    load("-24"); // the handle at the bottom end, clear of the track's top
    PanelBitmap bitmap(60, 200, sentinel);
    paint(bitmap);
    for (int x = centre - 2; x <= centre + 2; ++x)
        EXPECT_EQ(bitmap.pixel(x, 20), track) << "column " << x;
    EXPECT_EQ(bitmap.pixel(centre, 19), background);
    EXPECT_EQ(bitmap.pixel(centre - 3, 100), background);
    EXPECT_EQ(bitmap.pixel(centre + 3, 100), background);
    EXPECT_EQ(bitmap.pixel(centre + 2, 182), track);
    EXPECT_EQ(bitmap.pixel(centre + 2, 183), handle);
    EXPECT_EQ(bitmap.pixel(centre, 194), background);
    EXPECT_EQ(bitmap.count(sentinel), 0) << "the background covers the whole panel";
    EXPECT_EQ(bitmap.pixel(59, 199), background);
}

// The text in the platform's font (Wine's smooths its edges) as GDI draws it by itself: "Terminal" of height
// -10 on the background, centred on column 30 with its top at row 4. The rows above the track match it pixel
// for pixel.
void drawReferenceText(PanelBitmap& bitmap, const char* shown) {
    HBRUSH brush = CreateSolidBrush(background);
    const RECT all{0, 0, bitmap.width(), bitmap.height()};
    FillRect(bitmap.dc(), &all, brush);
    DeleteObject(brush);
    LOGFONTA face{};
    face.lfHeight = -10;
    face.lfQuality = NONANTIALIASED_QUALITY; // as the editor's createFont asks for it
    std::strcpy(face.lfFaceName, "Terminal");
    HFONT font = CreateFontIndirectA(&face);
    HGDIOBJ previous = SelectObject(bitmap.dc(), font);
    SetTextColor(bitmap.dc(), text);
    SetBkMode(bitmap.dc(), TRANSPARENT);
    SetTextAlign(bitmap.dc(), alignCentreTop);
    TextOutA(bitmap.dc(), centre, 4, shown, int(std::strlen(shown)));
    SelectObject(bitmap.dc(), previous);
    DeleteObject(font);
}

TEST_F(DriveEditor, WritesTheGainWithOneDecimalCentredAboveTheTrack) {
    struct Case {
        const char* gain;
        const char* shown;
    };
    const Case cases[] = {{"6", "6.0"}, {"-24", "-24.0"}, {"-0.01", "0.0"}, {"12.25", "12.3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        load(c.gain);
        PanelBitmap bitmap(60, 200, sentinel);
        paint(bitmap);
        PanelBitmap reference(60, 200, sentinel);
        drawReferenceText(reference, c.shown);
        int inked = 0, mismatches = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 60; ++x) {
                inked += reference.pixel(x, y) != background;
                mismatches += bitmap.pixel(x, y) != reference.pixel(x, y);
            }
        }
        EXPECT_GT(inked, 20) << "the reference font draws";
        EXPECT_EQ(mismatches, 0) << "\"" << c.shown << "\"";
    }
}

TEST_F(DriveEditor, PaintingLeavesNoDrawingObjectBehind) {
    load("3.0");
    PanelBitmap bitmap(60, 200, sentinel);
    const int before = PanelBitmap::liveDrawingObjects();
    paint(bitmap);
    EXPECT_EQ(PanelBitmap::liveDrawingObjects(), before);
}

TEST_F(DriveEditor, AnEmptyPinGetsZeroDecibelsWritten) {
    host.setPinText("");
    editor.initialise(true);
    EXPECT_EQ(host.pinText(), "0.0");
    EXPECT_EQ(host.editorWrites, 1);
}

// Column and row of a press against the handle at 0 dB (columns 16 to 44, rows 99 to 109).
TEST_F(DriveEditor, APressTakesTheMouseOnlyOnTheHandle) {
    struct Case {
        int x, y;
        bool takes;
    };
    const Case cases[] = {{30, 104, true},  {16, 99, true},  {44, 109, true},  {15, 104, false},
                          {45, 104, false}, {30, 98, false}, {30, 110, false}, {30, 60, false}};
    for (const Case& c : cases) {
        load("0.0");
        host.setCaptured(false);
        editor.press(c.x, c.y, &panel);
        EXPECT_EQ(host.captured(), c.takes) << "press at (" << c.x << ", " << c.y << ")";
        editor.release(c.x, c.y, &panel);
    }
}

// 35 rows up is 10 dB; the text is written at every step, the gain keeps its fraction between steps (2
// rows are 0.571 dB: 0.6 after one step, 1.1 after two, where re-reading the text would give 1.2).
TEST_F(DriveEditor, DraggingTheHandleWritesTheGainTextAtEveryStep) {
    host.reportsDuringWrite = true; // the host reports each write back from inside it
    load("0.0");
    editor.press(30, 104, &panel);
    editor.move(30, 69, &panel);
    EXPECT_EQ(host.pinText(), "10.0");
    editor.move(30, 67, &panel);
    EXPECT_EQ(host.pinText(), "10.6");
    editor.move(30, 65, &panel);
    EXPECT_EQ(host.pinText(), "11.1");
    editor.move(30, -500, &panel);
    EXPECT_EQ(host.pinText(), "24.0");
    editor.move(30, 1000, &panel);
    EXPECT_EQ(host.pinText(), "-24.0");
    editor.move(30, 1000 - 84, &panel);
    EXPECT_EQ(host.pinText(), "0.0") << "84 rows back up from the bottom end";

    const int writes = host.editorWrites;
    editor.release(30, 0, &panel);
    EXPECT_FALSE(host.captured());
    editor.move(30, 0, &panel);
    EXPECT_EQ(writesSince(writes), 0) << "no drag after the release";
}

TEST_F(DriveEditor, TheHandleLightsUpWhileDraggedAndEachChangeAsksForAPaint) {
    load("0.0");
    editor.press(30, 104, &panel);
    PanelBitmap bitmap(60, 200, sentinel);
    paint(bitmap);
    EXPECT_EQ(bitmap.pixel(centre, 100), draggedHandle);

    host.clear();
    editor.move(30, 100, &panel);
    editor.release(30, 100, &panel);
    std::vector<std::int32_t> repaints;
    for (std::int32_t op : host.opcodes())
        if (op == VL_EDITOR_REQ_REPAINT) repaints.push_back(op);
    EXPECT_EQ(repaints.size(), 2u) << "after the step and after the release";
    paint(bitmap);
    EXPECT_EQ(bitmap.pixel(centre, 96), handle) << "the handle 4 rows up, no longer lit";
}

TEST_F(DriveEditor, WithoutTheCaptureAMoveChangesNothing) {
    load("0.0");
    editor.press(30, 104, &panel);
    host.setCaptured(false); // the host took the mouse back
    const int writes = host.editorWrites;
    editor.move(30, 50, &panel);
    EXPECT_EQ(writesSince(writes), 0);
    EXPECT_EQ(host.pinText(), "0.0");
}

TEST_F(DriveEditor, APanelTooLowForATrackShowsOnlyTheValueAndTakesNoPress) {
    PanelInfo low{60, 32};
    load("0.0");
    editor.press(30, 20, &low);
    EXPECT_FALSE(host.captured());
    PanelBitmap bitmap(60, 32, sentinel);
    editor.paint(bitmap.dcWord(), &low);
    EXPECT_EQ(bitmap.count(handle) + bitmap.count(track), 0);
    EXPECT_GT(60 * 32 - bitmap.count(background), 20) << "the value is written";
}

// The editor and the processor share only pin 0's text, which the host carries: a drag is heard.
TEST_F(DriveEditor, ADragReachesTheProcessorThroughThePin) {
    ProcessorDriver processor = host.makeProcessor();
    processor.setBlockSize(1);
    processor.open();
    host.followShapePin(processor);
    load("0.0");
    float in = 1.0f, out = 0.0f;
    processor.setBuffers(&in, &out);
    processor.process(0, 1);
    editor.press(30, 104, &panel);
    editor.move(30, 69, &panel); // 10 dB
    processor.process(0, 1);
    EXPECT_FLOAT_EQ(out, 3.16227766f);
}

} // namespace
} // namespace vl::test
