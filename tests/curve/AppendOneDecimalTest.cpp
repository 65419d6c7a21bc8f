/*
 * Pins down how appendOneDecimal turns a double into text. A number goes after what the string
 * already holds, with one digit behind the point and no exponent, however large it is. The sign
 * survives rounding to zero, and only NaN gives a word.
 */
#include "text/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace vl {
namespace {

TEST(AppendOneDecimal, RoundsTheExactBinaryValueWithTiesAwayFromZero) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    // Quarters are exact in binary, so 0.25 is a true tie and goes outwards to 0.3, where
    // half-to-even would give 0.2. Either infinity writes 2^128 with its sign.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-0.04, "-0.0"},
        {2.5, "2.5"},
        {0.25, "0.3"},
        {-0.25, "-0.3"},
        {-4.25, "-4.3"},
        {0.75, "0.8"},
        {-0.75, "-0.8"},
        {12345.25, "12345.3"},
        {1e15 + 0.25, "1000000000000000.3"},
        {0.05, "0.1"},              // the double is 0.05000000000000000277...
        {50.5 / 10.0 - 5.0, "0.0"}, // 0.04999999999999982...
        {5.0 - 50.5 / 10.0, "-0.0"},
        {0.15, "0.1"}, // 0.14999999999999999444...
        {0.35, "0.3"}, // 0.34999999999999997779...
        {0.45, "0.5"}, // 0.45000000000000001110...
        {9.96, "10.0"},
        {-9.96, "-10.0"},
        {1e30, "1000000000000000019884624838656.0"},
        {inf, "340282366920938463463374607431768211456.0"},
        {-inf, "-340282366920938463463374607431768211456.0"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "<";
        appendOneDecimal(out, c.value);
        EXPECT_EQ(out, std::string("<") + c.text);
    }
}

TEST(AppendOneDecimal, WritesTheLargestDoubleInFull) {
    std::string out;
    appendOneDecimal(out, std::numeric_limits<double>::max());
    // The largest double, about 1.8e308, has 309 digits before the point; ".0" adds two.
    ASSERT_EQ(out.size(), 309u + 2u);
    EXPECT_EQ(out.substr(0, 17), "17976931348623157");
    EXPECT_EQ(out.substr(out.size() - 2), ".0");
}

} // namespace
} // namespace vl
