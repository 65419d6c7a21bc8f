// Text from the built-in raster font: cells 6 pixels wide and 10 high, placed by the text alignment.
#include "TestBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace vl::test {
namespace {

// Text is drawn into a TestBitmap and judged by which pixels lose the sentinel, so no glyph has to
// be spelled out here. Placement follows from the cell size: n characters must stay inside, or
// when opaque fill, a box 6n wide and 10 high. glyphOf() reduces one character to its pixels so
// that shapes can be compared, and the last test checks which arguments TextOutA refuses.
constexpr COLORREF green = RGB(0, 250, 0);
// Red and blue are both 0, so this value cannot reveal swapped channels; the background colour of
// the opaque test can.
constexpr std::uint32_t greenPixel = 0x00FA00;

// The alignment stays set in dc and decides whether x is the left edge or the middle of the text.
void write(HDC dc, UINT align, int x, int y, const char* text) {
    SetTextAlign(dc, align);
    TextOutA(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

TEST(Text, TransparentTextLightsOnlyGlyphPixelsInsideItsBox) {
    struct Case {
        UINT align;
        int x, y;
        const char* text;
        RECT box; // right and bottom outside
    };
    // "-2." is 3 × 6 = 18 wide, so centred on x = 30 it spans 21 to 39. Boxes may reach beyond the
    // 64 × 24 bitmap.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 3, 2, "-5", {3, 2, 15, 12}},
        {TA_CENTER | TA_TOP, 30, 12, " 0", {24, 12, 36, 22}},
        {TA_CENTER | TA_TOP, 30, 12, "-2.", {21, 12, 39, 22}},
        {TA_LEFT | TA_TOP, 0, 0, "-2.0,-2.0", {0, 0, 54, 10}},
        {TA_LEFT | TA_TOP, 4, -1, " 5", {4, -1, 16, 9}},    // a label above the top edge
        {TA_LEFT | TA_TOP, 58, 16, "-4", {58, 16, 70, 26}}, // beyond the right and bottom edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestBitmap bitmap(64, 24);
        SetTextColor(bitmap.dc(), green);
        // The default mode is opaque and would light the cells' background too.
        SetBkMode(bitmap.dc(), TRANSPARENT);
        write(bitmap.dc(), c.align, c.x, c.y, c.text);

        const std::vector<Pixel> lit = bitmap.lit();
        // Without this, text that drew nothing would pass the loop below.
        EXPECT_FALSE(lit.empty());
        for (const Pixel& p : lit) {
            EXPECT_TRUE(PtInRect(&c.box, POINT{p.x, p.y})) << p.x << ',' << p.y;
            EXPECT_EQ(bitmap.at(p.x, p.y), greenPixel);
        }
        EXPECT_TRUE(bitmap.guardsIntact());
    }
}

TEST(Text, OpaqueTextFillsItsWholeBoxWithTheBackgroundColour) {
    TestBitmap bitmap(20, 12);
    SetTextColor(bitmap.dc(), green);
    SetBkColor(bitmap.dc(), RGB(0x10, 0x20, 0x30));
    write(bitmap.dc(), TA_LEFT | TA_TOP, 2, 1, "1,");
    int glyph = 0;
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x) {
            // Two characters from (2,1) reach x = 2 + 12 and y = 1 + 10, both outside the box.
            const bool inBox = x >= 2 && x < 14 && y >= 1 && y < 11;
            const std::uint32_t p = bitmap.at(x, y);
            if (!inBox)
                EXPECT_EQ(p, TestBitmap::sentinel) << x << ',' << y;
            else if (p == greenPixel)
                ++glyph;
            else
                EXPECT_EQ(p, 0x102030u) << x << ',' << y;
        }
    EXPECT_GT(glyph, 0);
}

// The pixels of one character drawn at the top-left corner.
std::vector<Pixel> glyphOf(char c) {
    TestBitmap bitmap(8, 12);
    SetBkMode(bitmap.dc(), TRANSPARENT);
    // No terminator follows c; the count of 1 limits the call to it.
    TextOutA(bitmap.dc(), 0, 0, &c, 1);
    return bitmap.lit();
}

TEST(Text, EveryCharacterThePanelWritesHasItsOwnGlyphAndAnyOtherDrawsABox) {
    const std::string covered = "0123456789-.,";
    // Pairs are used because Pixel has no operator< for the set to order by.
    std::set<std::vector<std::pair<int, int>>> shapes;
    for (char c : covered) {
        std::vector<std::pair<int, int>> shape;
        for (const Pixel& p : glyphOf(c))
            shape.emplace_back(p.x, p.y);
        EXPECT_FALSE(shape.empty()) << c;
        shapes.insert(shape);
    }
    // Equal shapes collapse in the set, so 13 entries for 13 characters prove them all different.
    EXPECT_EQ(shapes.size(), covered.size());

    EXPECT_TRUE(glyphOf(' ').empty());
    const std::vector<Pixel> box = glyphOf('A');
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(glyphOf('%'), box);
    for (char c : covered)
        EXPECT_NE(glyphOf(c), box) << c;
}

TEST(Text, TextOutARefusesANegativeCountAndMissingCharacters) {
    TestBitmap bitmap(8, 12);
    EXPECT_FALSE(TextOutA(bitmap.dc(), 0, 0, "1", -1));
    EXPECT_FALSE(TextOutA(bitmap.dc(), 0, 0, nullptr, 1));
    // With a count of 0 no character is needed, so null text is accepted.
    EXPECT_TRUE(TextOutA(bitmap.dc(), 0, 0, nullptr, 0));
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "1", 1));
    EXPECT_TRUE(bitmap.lit().empty());
}

} // namespace
} // namespace vl::test
