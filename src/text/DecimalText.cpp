#include "text/DecimalText.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

namespace vl {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p, const char* end) {
    while (p != end && isDigit(*p))
        ++p;
    return p;
}

// Beyond any exponent that a double can reach; keeps the sums below from overflowing.
constexpr long long exponentLimit = 1000000000LL;

long long readExponent(const char* begin, const char* end) {
    long long exponent = 0;
    for (const char* p = begin; p != end && exponent < exponentLimit; ++p)
        exponent = exponent * 10 + (*p - '0');
    return exponent;
}

// For a mantissa with a non-zero digit: the power of ten of its leading digit, plus one.
long long leadingOrder(const char* intBegin, const char* intEnd, const char* fracBegin, const char* fracEnd) {
    const char* p = intBegin;
    while (p != intEnd && *p == '0')
        ++p;
    if (p != intEnd) return intEnd - p;
    p = fracBegin;
    while (p != fracEnd && *p == '0')
        ++p;
    return -(p - fracBegin);
}

} // namespace

std::optional<float> readDecimalIfAny(const char* begin, const char* end) {
    if (begin == nullptr || end == nullptr || begin >= end) return std::nullopt;
    const char* p = begin;
    while (p != end && isSpace(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* intBegin = p;
    const char* intEnd = skipDigits(intBegin, end);
    const char* fracBegin = intEnd;
    const char* fracEnd = intEnd;
    if (intEnd != end && *intEnd == '.') {
        fracBegin = intEnd + 1;
        fracEnd = skipDigits(fracBegin, end);
    }
    if (intEnd == intBegin && fracEnd == fracBegin) return std::nullopt;

    const char* numberEnd = fracEnd;
    long long exponent = 0;
    if (numberEnd != end && (*numberEnd == 'e' || *numberEnd == 'E')) {
        const char* q = numberEnd + 1;
        bool exponentNegative = false;
        if (q != end && (*q == '+' || *q == '-')) {
            exponentNegative = *q == '-';
            ++q;
        }
        const char* digitsEnd = skipDigits(q, end);
        if (digitsEnd != q) {
            numberEnd = digitsEnd;
            exponent = readExponent(q, digitsEnd);
            if (exponentNegative) exponent = -exponent;
        }
    }

    // The sign stays outside: from_chars takes no "+", and the scan has already fixed the extent.
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(intBegin, numberEnd, magnitude, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        const bool overflow = leadingOrder(intBegin, intEnd, fracBegin, fracEnd) + exponent > 0;
        magnitude = overflow ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        magnitude = 0.0;
    }
    // Beyond the float range the IEEE conversion gives infinity, below it the tiny value or zero.
    return static_cast<float>(negative ? -magnitude : magnitude);
}

float readDecimal(const char* begin, const char* end) {
    return readDecimalIfAny(begin, end).value_or(0.0f);
}

void appendOneDecimal(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        // "inf" would read back as 0: write 2^128 instead, the smallest whole number that reads back as an
        // infinite float, so that a point at infinity keeps its place through a save and a load.
        if (value < 0.0) out += '-';
        out += "340282366920938463463374607431768211456.0";
        return;
    }
    // The only exact ties at one decimal are the fractions .25 and .75. to_chars rounds ties to even, which
    // is right for .75 but not for .25, so those are written with two decimals and the last one rounded up.
    const double magnitude = std::fabs(value);
    const bool tieAtQuarter = magnitude - std::floor(magnitude) == 0.25;

    // Every integer digit of the largest double, a sign, the point and two decimals.
    char text[std::numeric_limits<double>::max_exponent10 + 8];
    std::to_chars_result result = std::to_chars(std::begin(text), std::end(text), value,
                                                std::chars_format::fixed, tieAtQuarter ? 2 : 1);
    if (result.ec != std::errc()) return;
    if (tieAtQuarter) {
        --result.ptr;         // drop the "5" of ".25"
        result.ptr[-1] = '3'; // and round the "2" away from zero
    }
    out.append(text, result.ptr);
}

} // namespace vl
