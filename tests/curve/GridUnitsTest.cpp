/*
 * Checks the conversions between grid units and volts in both directions, at ten units per volt
 * with 50 as 0 V on both axes, comparing results exactly.
 */
#include "waveshaper/GridUnits.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(GridUnits, BothAxesSpanMinusFiveToFiveVoltsWithYDownwards) {
    struct Case {
        float grid;
        double xVolts;
        double yVolts;
    };
    const Case cases[] = {
        {0.0f, -5.0, 5.0},
        {50.0f, 0.0, 0.0},
        {100.0f, 5.0, -5.0},
        {120.0f, 7.0, -7.0},
        {50.5f, 50.5 / 10.0 - 5.0, 5.0 - 50.5 / 10.0}, // in double: not exactly 0.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        EXPECT_EQ(gridXToVolts(c.grid), c.xVolts);
        EXPECT_EQ(gridYToVolts(c.grid), c.yVolts);
        // The way back takes a float, yet 50.5 must return exactly: rounding the result to float
        // absorbs the small error of the narrowed volts.
        EXPECT_EQ(voltsToGridX(static_cast<float>(c.xVolts)), c.grid);
        EXPECT_EQ(voltsToGridY(static_cast<float>(c.yVolts)), c.grid);
    }
}

TEST(GridUnits, VoltsToGridIsComputedInDouble) {
    // In float arithmetic these would be 0x1.679998p+5 and 0x1.ce51eap+5.
    EXPECT_EQ(voltsToGridX(-0.505f), 0x1.67999ap+5f);
    // The two candidates are one float step apart, so a tolerance would hide the difference.
    EXPECT_EQ(voltsToGridY(-0.779f), 0x1.ce51ecp+5f);
}

} // namespace
} // namespace vl
