/*
 * Checks readDecimal, which turns the longest decimal prefix of a character range into a float,
 * and readDecimalIfAny, which also tells a zero from no number at all. The ranges are copied
 * without a terminator, so the end pointer alone limits the reading. Results are compared together
 * with their sign, because a negative zero must survive.
 */
#include "text/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vl {
namespace {

// A heap copy of exactly the text's characters, so that a read past the end shows under the sanitizers.
float readAll(const std::string& text) {
    const std::vector<char> chars(text.begin(), text.end());
    return readDecimal(chars.data(), chars.data() + chars.size());
}

// Negative and positive zero compare equal, so the sign bit needs its own check.
void expectSameFloat(float actual, float expected) {
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::signbit(actual), std::signbit(expected));
}

TEST(ReadDecimal, ReadsTheLongestDecimalPrefixAndZeroWhenThereIsNone) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string text;
        float value;
    };
    // An exponent without digits is dropped, so "1e+" is 1, and "0x10" ends after its leading 0.
    // Words such as "inf" are not numbers, though a decimal too large for a float does become
    // infinite. One too small becomes zero and keeps its sign.
    const Case cases[] = {
        {"", 0.0f},
        {"1.5", 1.5f},
        {" \t\n\v\f\r1.5", 1.5f},
        {"+2", 2.0f},
        {"-2", -2.0f},
        {"--2", 0.0f},
        {"+-2", 0.0f},
        {"- 2", 0.0f},
        {"-0", -0.0f},
        {".5", 0.5f},
        {"-.5", -0.5f},
        {"5.", 5.0f},
        {".", 0.0f},
        {"1.2.3", 1.2f},
        {"0.1", 0.1f},
        {"1E2", 100.0f},
        {"2.5e-1", 0.25f},
        {"1.5e+1)", 15.0f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"1e-x", 1.0f},
        {"e5", 0.0f},
        {"12,34", 12.0f},
        {"inf", 0.0f},
        {"-inf", 0.0f},
        {"infinity", 0.0f},
        {"nan", 0.0f},
        {"NAN(1)", 0.0f},
        {"0x10", 0.0f},
        {"0x1p3", 0.0f},
        {"abc", 0.0f},
        {"0000000000000000000000000000001", 1.0f},
        {"1e39", inf}, // a double, but beyond the float range
        {"-1e39", -inf},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1" + std::string(400, '0'), inf},
        {"1e99999999999999999999999", inf},
        {"0e999999", 0.0f},
        {"3.4028235e38", std::numeric_limits<float>::max()}, // within half a step of the largest float
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1e-999", 0.0f},
        {"-1e-999", -0.0f},
        {"0." + std::string(400, '0') + "1", 0.0f},
        {"-1e-99999999999999999999999", -0.0f},
    };
    for (const Case& c : cases) {
        // Some texts have over 400 characters, so the trace shows only the first 40.
        SCOPED_TRACE("\"" + c.text.substr(0, 40) + "\"");
        expectSameFloat(readAll(c.text), c.value);
    }
}

TEST(ReadDecimal, StopsAtTheEndItIsGiven) {
    struct Case {
        const char* text;
        std::size_t length;
        float value;
    };
    // The length cuts a longer number short: "1e+5" limited to 3 characters is "1e+", whose
    // unfinished exponent is dropped, leaving 1. "-5" limited to 1 is a bare sign and reads as 0.
    const Case cases[] = {
        {"12345", 2, 12.0f}, {"1.55", 3, 1.5f}, {"1e55", 2, 1.0f},
        {"1e+5", 3, 1.0f},   {"-5", 1, 0.0f},   {"  7", 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<char> chars(c.text, c.text + c.length);
        expectSameFloat(readDecimal(chars.data(), chars.data() + chars.size()), c.value);
    }
}

TEST(ReadDecimal, SaysWhetherTheTextStartsWithANumber) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    // "0x10" and "1e-50" hold a value although it is 0, since digits were read; a bare sign or
    // point holds none.
    const Case cases[] = {
        {"", std::nullopt},   {"abc", std::nullopt}, {"-", std::nullopt},   {".", std::nullopt},
        {"e5", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {" - 2", std::nullopt},
        {"0", 0.0f},          {"-0", -0.0f},         {".5x", 0.5f},         {"1e", 1.0f},
        {"0x10", 0.0f},       {"1e-50", 0.0f},       {"7 dB", 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<char> chars(c.text, c.text + std::strlen(c.text));
        const std::optional<float> value = readDecimalIfAny(chars.data(), chars.data() + chars.size());
        // Must stop the test on a mismatch, because both optionals are dereferenced below when the
        // first has a value.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (value) expectSameFloat(*value, *c.value);
    }
    // Two null pointers form an empty range, which holds no number.
    EXPECT_FALSE(readDecimalIfAny(nullptr, nullptr).has_value());
}

} // namespace
} // namespace vl
