/*
 * Runs the two command-line parsers, for a panel size and for a drag path, over tables of texts.
 * Each case states whether the text is valid and, if so, the expected values; an invalid text must
 * give an empty optional.
 */
#include "cli/PanelArguments.h"

#include <gtest/gtest.h>

namespace vl::host::test {
namespace {

struct SizeCase {
    const char* text;
    bool valid;
    // Compared only when valid is true; the refused cases fill them with zeros.
    std::int32_t width, height;
};

// The quotes keep the empty text visible in a failure message.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class PanelSizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PanelSizeText, ParsesOnlyTwoPositiveSides) {
    const SizeCase& c = GetParam();
    auto size = parsePanelSize(c.text);
    // Must be an assertion: the lines below dereference the optional.
    ASSERT_EQ(size.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.height);
    }
}

// Sides run from 1 to 16384, so 16385 is refused, and the separator may be x or X. The whole text
// has to match: a third side, a missing side or spaces make it invalid.
INSTANTIATE_TEST_SUITE_P(Texts, PanelSizeText,
                         ::testing::Values(SizeCase{"200x100", true, 200, 100}, SizeCase{"1X1", true, 1, 1},
                                           SizeCase{"16384x16384", true, 16384, 16384},
                                           SizeCase{"16385x10", false, 0, 0}, SizeCase{"0x100", false, 0, 0},
                                           SizeCase{"-5x100", false, 0, 0}, SizeCase{"200", false, 0, 0},
                                           SizeCase{"200x", false, 0, 0}, SizeCase{"200x100x5", false, 0, 0},
                                           SizeCase{"200 x 100", false, 0, 0}, SizeCase{"", false, 0, 0}));

struct DragCase {
    const char* text;
    std::vector<PixelPoint> points; // empty: invalid
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class DragPathText : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragPathText, ParsesAPressAndAtLeastOneMove) {
    const DragCase& c = GetParam();
    auto path = parseDragPath(c.text);
    // An empty list doubles as the mark for invalid, which works because a valid path has at least
    // two points.
    ASSERT_EQ(path.has_value(), !c.points.empty()) << c.text;
    if (path) {
        EXPECT_EQ(*path, c.points);
    }
}

// Coordinates may be negative or carry a plus sign, so "0,0:-20,300:+5,7" gives three points, one
// with a negative x. A press without a move, a trailing colon and a fraction are refused.
INSTANTIATE_TEST_SUITE_P(Texts, DragPathText,
                         ::testing::Values(DragCase{"100,50:110,45", {{100, 50}, {110, 45}}},
                                           DragCase{"0,0:-20,300:+5,7", {{0, 0}, {-20, 300}, {5, 7}}},
                                           DragCase{"100,50", {}}, DragCase{"100,50:", {}},
                                           DragCase{"100:110,45", {}}, DragCase{"1.5,2:3,4", {}},
                                           DragCase{"1,2:3,4:", {}}, DragCase{"a,b:c,d", {}},
                                           DragCase{"", {}}));

} // namespace
} // namespace vl::host::test
