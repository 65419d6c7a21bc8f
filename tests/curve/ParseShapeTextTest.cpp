/*
 * Feeds well-formed and broken texts to parseShapeText and checks which points it sets and which
 * it leaves alone. Each case starts from sentinel points, and the expected curve is the same
 * sentinels with the listed points laid over its start. Comparing every point therefore catches a
 * wrong value as well as a write that should not have happened.
 */
#include "waveshaper/ShapeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vl {
namespace {

// Values no text in these cases produces, so a point that should keep its value shows if it was written.
CurvePoints sentinelPoints() {
    CurvePoints points;
    for (int k = 0; k < curvePointCount; ++k)
        points[k] = {-1000.0f - k, -2000.0f - k};
    return points;
}

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<CurvePoint> written; // points 0.. that the text sets; the rest keep their sentinels
};

// The x values run from -5 V to 6 V; the last pair has no point to go to.
std::string twelvePairs() {
    std::string text;
    for (int k = 0; k < 12; ++k)
        text += "(" + std::to_string(k - 5) + ",0)";
    return text;
}

// The first eleven pairs in grid units: k - 5 volts is 10k on x, and 0 V is 50 on y.
std::vector<CurvePoint> elevenOfTwelve() {
    std::vector<CurvePoint> points;
    for (int k = 0; k < curvePointCount; ++k)
        points.push_back({10.0f * k, 50.0f});
    return points;
}

TEST(ParseShapeText, ReadsPairsUntilTheTextRunsOutOfClosingBrackets) {
    // The default curve in grid units: y falls as x rises because grid y points downwards, so -5 V
    // on both axes is (0, 100).
    const std::vector<CurvePoint> identity = {{0, 100}, {10, 90}, {20, 80}, {30, 70}, {40, 60}, {50, 50},
                                              {60, 40}, {70, 30}, {80, 20}, {90, 10}, {100, 0}};
    // The x and y of a pair are searched for separately, which shows in broken texts. In
    // "(1)(2,3)" the first x is 1 V, but the next comma lies in the second pair, so y is 3 V and
    // the point is (60, 20). In "(1)" there is no comma, y is read from the bracket at the start,
    // and no number there means 0 V, which is 50.
    const ParseCase cases[] = {
        {"empty text is the default curve", "", identity},
        {"no closing bracket changes nothing", "abc", {}},
        {"a leading closing bracket changes nothing", ")(1,2)(3,4)", {}},
        {"one pair sets point 0 only", "(1,2)", {{60, 30}}},
        {"a twelfth pair is ignored", twelvePairs(), elevenOfTwelve()},
        {"an unclosed third pair is not read", "(1,2)(3,4)(5,6", {{60, 30}, {80, 10}}},
        {"a second closing bracket stops", "(1,2))(3,4)", {{60, 30}}},
        {"white space before a number is skipped", "( 1,\t\n\v\f\r2)", {{60, 30}}},
        {"missing numbers read as zero volts", "(,)", {{50, 50}}},
        {"values are not limited to the grid", "(7,-9)", {{120, 140}}},
        {"signs and exponents", "(+1e0,-2E+0)", {{60, 70}}},
        {"a pair without comma takes the next pair's y", "(1)(2,3)", {{60, 20}, {70, 20}}},
        {"without an opening bracket x is read from the start", "1,2)", {{60, 30}}},
        {"without any comma y is read from the start", "(1)", {{60, 50}}},
        {"text after the last pair is ignored", "(1,2)junk", {{60, 30}}},
        // Float arithmetic would give 0x1.679998p+5 and 0x1.ce51eap+5.
        {"grid units are computed in double", "(-0.505,-0.779)", {{0x1.67999ap+5f, 0x1.ce51ecp+5f}}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        CurvePoints points = sentinelPoints();
        parseShapeText(points, c.text);
        CurvePoints expected = sentinelPoints();
        for (std::size_t k = 0; k < c.written.size(); ++k)
            expected[k] = c.written[k];
        for (int k = 0; k < curvePointCount; ++k) {
            EXPECT_EQ(points[k].x, expected[k].x) << "point " << k;
            EXPECT_EQ(points[k].y, expected[k].y) << "point " << k;
        }
    }
}

TEST(ParseShapeText, APointMadeWithoutValuesIsTheOrigin) {
    const CurvePoints points{};
    for (const CurvePoint& point : points) {
        EXPECT_EQ(point.x, 0.0f);
        EXPECT_EQ(point.y, 0.0f);
    }
}

} // namespace
} // namespace vl
