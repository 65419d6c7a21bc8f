/*
 * Pins down the text form of a curve: one bracketed pair per point, x then y in volts, with one
 * decimal rounded half away from zero. Single points are varied against a fixed filling, then
 * whole curves go through formatShapeText and back through parseShapeText to show what a save and
 * a load keep. Points inside the grid come back on the nearest tenth of a volt, which is one grid
 * unit, and infinite ones stay infinite.
 */
#include "waveshaper/ShapeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vl {
namespace {

const std::string centre = "(0.0,0.0)";

std::string repeated(const std::string& pair, int count) {
    std::string text;
    for (int k = 0; k < count; ++k)
        text += pair;
    return text;
}

TEST(FormatShapeText, WritesEachCoordinateInVoltsWithOneDecimal) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        CurvePoint point;
        const char* pair;
    };
    const Case cases[] = {
        {{50.0f, 50.0f}, "(0.0,0.0)"},
        {{0.0f, 100.0f}, "(-5.0,-5.0)"},
        {{100.0f, 0.0f}, "(5.0,5.0)"},
        {{50.5f, 50.0f}, "(0.0,0.0)"},  // 50.5 / 10 - 5 is slightly below 0.05 in double
        {{52.5f, 50.0f}, "(0.3,0.0)"},  // exactly 0.25: away from zero
        {{7.5f, 50.0f}, "(-4.3,0.0)"},  // exactly -4.25: away from zero
        {{57.5f, 50.0f}, "(0.8,0.0)"},  // exactly 0.75
        {{50.0f, 50.5f}, "(0.0,-0.0)"}, // slightly above -0.05: the sign stays
        {{50.0f, 47.5f}, "(0.0,0.3)"},
        {{50.0f, 52.5f}, "(0.0,-0.3)"},
        {{120.0f, 140.0f}, "(7.0,-9.0)"},
        // infinite points write a number that reads back as infinite
        {{inf, -inf},
         "(340282366920938463463374607431768211456.0,340282366920938463463374607431768211456.0)"},
        {{-inf, inf},
         "(-340282366920938463463374607431768211456.0,-340282366920938463463374607431768211456.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        CurvePoints points;
        // With the other points in the middle of the grid, the first pair alone varies and the
        // rest must be exactly the centre text.
        points.fill({50.0f, 50.0f});
        points[0] = c.point;
        EXPECT_EQ(formatShapeText(points), c.pair + repeated(centre, curvePointCount - 1));
    }
}

TEST(FormatShapeText, TheDefaultCurveReadsAndWritesBackToTheDefaultText) {
    CurvePoints points;
    parseShapeText(points, defaultShapeText());
    EXPECT_EQ(formatShapeText(points), defaultShapeText());
    // The literal is needed as well: the round trip alone would accept another default that reads
    // and writes consistently.
    EXPECT_EQ(defaultShapeText(), "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)"
                                  "(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)");
}

TEST(FormatShapeText, WritingAndReadingBackSnapsToWholeGridUnits) {
    CurvePoints points;
    // For k = 1 the point (9.3, 88.7) is -4.07 V and -3.87 V, written as -4.1 and -3.9, and read
    // back as (9, 89).
    for (int k = 0; k < curvePointCount; ++k)
        points[k] = {9.0f * k + 0.3f, 97.7f - 9.0f * k};
    CurvePoints snapped;
    parseShapeText(snapped, formatShapeText(points));
    for (int k = 0; k < curvePointCount; ++k) {
        EXPECT_NEAR(snapped[k].x, 9.0f * k, 1e-4f) << "point " << k;
        EXPECT_NEAR(snapped[k].y, 98.0f - 9.0f * k, 1e-4f) << "point " << k;
    }
}

TEST(FormatShapeText, FarOutPointsWriteTheirWholeText) {
    const float big = std::numeric_limits<float>::max();
    CurvePoints points;
    points.fill({big, big});
    // At this size 5 V is far below the spacing of doubles, so x and y share their digits and
    // differ in sign.
    const std::string digits = "34028234663852885981170418348451692544.0"; // max / 10 - 5, exactly rounded
    const std::string text = formatShapeText(points);
    EXPECT_EQ(text, repeated("(" + digits + ",-" + digits + ")", curvePointCount));
    // One pair takes 84 characters here, so the eleven pairs make 924.
    EXPECT_GT(text.size(), 299u);
}

} // namespace
} // namespace vl

namespace vl {
namespace {

TEST(FormatShapeText, APointPushedToInfinityByItsTextKeepsItsPlaceThroughASaveAndALoad) {
    // 3.5e37 V is finite, but its grid value is beyond the float range; -1e999 V is infinite already.
    CurvePoints points;
    parseShapeText(points, "(3.5e37,-1e999)");
    ASSERT_TRUE(std::isinf(points[0].x));
    // Infinity is saved as 2^128, the first power of two beyond the float range, so reading it
    // gives infinity again.
    const std::string saved = formatShapeText(points);
    CurvePoints loaded = points;
    parseShapeText(loaded, saved);
    EXPECT_EQ(loaded[0].x, points[0].x);
    EXPECT_EQ(loaded[0].y, points[0].y);
    EXPECT_EQ(formatShapeText(loaded), saved);
}

} // namespace
} // namespace vl
