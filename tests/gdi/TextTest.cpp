// Text from the raster font: cells 11 pixels high, each character as wide as its advance, placed by the text
// alignment. (That the glyphs are GDI's own, pixel for pixel, is the cross-check's to show.)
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
    const Case cases[] = {
        // advances: '-' 4, digits 6, '.' and ',' and ' ' 3
        {TA_LEFT | TA_TOP, 3, 2, "-5", {3, 2, 13, 13}},
        {TA_CENTER | TA_TOP, 30, 12, " 0", {26, 12, 35, 23}},  // 9 wide: 4 to the left
        {TA_CENTER | TA_TOP, 30, 12, "-2.", {24, 12, 37, 23}}, // 13 wide: 6 to the left
        {TA_RIGHT | TA_BASELINE, 60, 12, "-1", {50, 3, 60, 14}},
        {TA_LEFT | TA_BOTTOM, 0, 24, "9", {0, 13, 6, 24}},
        {TA_LEFT | TA_TOP, 0, 0, "-2.0,-2.0", {0, 0, 41, 11}},
        {TA_LEFT | TA_TOP, 4, -1, " 5", {4, -1, 13, 10}},   // a label above the top edge
        {TA_LEFT | TA_TOP, 58, 16, "-4", {58, 16, 68, 27}}, // beyond the right and bottom edges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestBitmap bitmap(64, 24);
        SetTextColor(bitmap.dc(), green);
        SetBkMode(bitmap.dc(), TRANSPARENT);
        write(bitmap.dc(), c.align, c.x, c.y, c.text);

        const std::vector<Pixel> lit = bitmap.lit();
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
            const bool inBox = x >= 2 && x < 11 && y >= 1 && y < 12; // "1," is 9 wide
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

// The pixels of one character drawn with its pen at (1, 0): some glyphs reach one column left of the pen.
std::vector<Pixel> glyphOf(char c) {
    TestBitmap bitmap(16, 12);
    SetBkMode(bitmap.dc(), TRANSPARENT);
    TextOutA(bitmap.dc(), 1, 0, &c, 1);
    return bitmap.lit();
}

TEST(Text, PrintableAsciiAndLatin1HaveGlyphsAndBytesWithoutACharacterDrawTheBox) {
    const std::vector<Pixel> box = glyphOf('\x01');
    EXPECT_FALSE(box.empty());
    std::set<std::vector<std::pair<int, int>>> asciiShapes;
    for (int c = 33; c < 127; ++c) {
        std::vector<std::pair<int, int>> shape;
        for (const Pixel& p : glyphOf(char(c)))
            shape.emplace_back(p.x, p.y);
        EXPECT_FALSE(shape.empty()) << c;
        asciiShapes.insert(shape);
    }
    EXPECT_EQ(asciiShapes.size(), 94u) << "every printable ASCII character looks different";
    for (int c = 161; c < 256; ++c) {
        EXPECT_FALSE(glyphOf(char(c)).empty()) << c;
        EXPECT_NE(glyphOf(char(c)), box) << c;
    }
    for (char c : {' ', '\xA0'})
        EXPECT_TRUE(glyphOf(c).empty()) << int(c);
    // Control characters and the bytes that code page 1252 leaves without a character.
    for (char c : {'\x00', '\x1F', '\x7F', '\x81', '\x8D', '\x8F', '\x90', '\x9D'})
        EXPECT_EQ(glyphOf(c), box) << int(c);
}

TEST(Text, TheExtentIsTheBoxOpaqueTextFills) {
    struct Case {
        const char* text;
        LONG width; // the advances: 'W' 10, digits and most small letters 6; '&' counts 8 though TextOutA
                    // steps on by 9, 'l' 3 though it steps 2
    };
    const Case cases[] = {{"", 0}, {"-2.0", 19}, {"&l", 11}, {"Wave", 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestBitmap bitmap(40, 12);
        SIZE size{-1, -1};
        ASSERT_TRUE(GetTextExtentPoint32A(bitmap.dc(), c.text, int(std::strlen(c.text)), &size));
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, 11);
        SetBkColor(bitmap.dc(), RGB(0x10, 0x20, 0x30));
        write(bitmap.dc(), TA_LEFT | TA_TOP, 0, 0, c.text);
        for (int x = 0; x < bitmap.width; ++x)
            EXPECT_EQ(bitmap.at(x, 10) == 0x102030u, x < c.width) << x; // the bottom row holds no glyph pixel
    }
    TestBitmap bitmap(8, 12);
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32A(bitmap.dc(), "1", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(bitmap.dc(), nullptr, 1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(bitmap.dc(), "1", 1, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "1", 1, &size));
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
