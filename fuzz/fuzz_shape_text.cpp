// Arbitrary bytes as pin 0's shape text: parsing, formatting and the decimal reader and writer beneath them.
//
// Properties:
// - parsing writes exactly the points it reads pairs for and never produces a NaN;
// - after one round of formatting what was parsed, parsing and formatting again gives the same text;
// - the decimal reader agrees with the C library's reader wherever that one reads plain decimal notation
//   (in the C locale, which this process never leaves, and with "." as the only point), and never reads
//   past the end it is given;
// - the one-decimal writer agrees with the C library's "%.1f" except at exact ties, which go away from zero,
//   and at infinities, which it writes as a number that reads back as infinite.
#include "FuzzCheck.h"
#include "text/DecimalText.h"
#include "waveshaper/ShapeText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using vl::curvePointCount;
using vl::CurvePoints;
using vl::fuzz::require;

// Values the checks recognise as untouched: grid -777.25 and 888.5 are no whole tenth of a volt.
constexpr float sentinelX = -777.25f;
constexpr float sentinelY = 888.5f;

CurvePoints sentinelPoints() {
    CurvePoints points;
    for (vl::CurvePoint& point : points)
        point = {sentinelX, sentinelY};
    return points;
}

bool samePoints(const vl::CurvePoint& a, const vl::CurvePoint& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// How many pairs parsing reads: it walks from one ")" to the next and stops at a ")" that opens the rest
// of the text, at the end of the text, or after the last point. Where the numbers come from does not matter.
int pairsRead(const std::string& text) {
    if (text.empty()) return curvePointCount; // the default curve
    std::string::size_type start = 0;
    int count = 0;
    while (count < curvePointCount) {
        const std::string::size_type close = text.find(')', start);
        if (close == std::string::npos || close == start) break;
        ++count;
        start = close + 1;
        if (start == text.size()) break;
    }
    return count;
}

void checkParse(const std::string& text, const CurvePoints& points) {
    const int read = pairsRead(text);
    for (int k = 0; k < curvePointCount; ++k) {
        const vl::CurvePoint& point = points[std::size_t(k)];
        require(!std::isnan(point.x) && !std::isnan(point.y), "parsing never produces a NaN");
        if (k >= read)
            require(samePoints(point, {sentinelX, sentinelY}), "points past the last pair keep their values");
    }
    if (text.empty()) {
        for (int k = 0; k < curvePointCount; ++k)
            require(samePoints(points[std::size_t(k)], {10.0f * float(k), 100.0f - 10.0f * float(k)}),
                    "empty text reads as the default curve");
    }
}

// "-0.0" and "0.0" count as the same number: a value just below zero is written "-0.0", and reading that
// back gives grid 50, which is written "0.0".
std::string withoutSignedZeros(std::string text) {
    for (std::string::size_type at = text.find("-0.0"); at != std::string::npos; at = text.find("-0.0", at)) {
        const bool wholeNumber = (at == 0 || text[at - 1] == '(' || text[at - 1] == ',') &&
                                 (at + 4 == text.size() || text[at + 4] == ',' || text[at + 4] == ')');
        if (wholeNumber)
            text.erase(at, 1);
        else
            ++at;
    }
    return text;
}

void checkRoundTrip(const CurvePoints& parsed) {
    const std::string once = vl::formatShapeText(parsed);
    CurvePoints again = sentinelPoints();
    vl::parseShapeText(again, once);
    const std::string twice = vl::formatShapeText(again);
    const bool same = withoutSignedZeros(once) == withoutSignedZeros(twice);
    if (!same)
        std::fprintf(stderr, "formatted once:  %s\nformatted twice: %s\n", once.c_str(), twice.c_str());
    require(same, "formatting, parsing and formatting again gives the same text");
}

bool isPlainDecimalCharacter(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

void checkReadDecimal(const std::uint8_t* data, std::size_t size) {
    const char* begin = reinterpret_cast<const char*>(data);
    // libFuzzer's buffer ends exactly at size: a read past the end is an AddressSanitizer report.
    const float value = vl::readDecimal(begin, begin + size);
    require(!std::isnan(value), "the decimal reader never gives a NaN");

    const std::string copy(begin, size);
    char* stop = nullptr;
    const double reference = std::strtod(copy.c_str(), &stop);
    const char* consumed = copy.c_str();
    while (*consumed == ' ' || (*consumed >= '\t' && *consumed <= '\r'))
        ++consumed;
    if (stop <= consumed) return; // strtod read nothing; the comparison below needs a number
    for (const char* p = consumed; p != stop; ++p)
        if (!isPlainDecimalCharacter(*p)) return; // "inf", "nan" or hexadecimal: read as 0 here on purpose
    const float expected = static_cast<float>(reference);
    if (std::memcmp(&value, &expected, sizeof value) != 0)
        std::fprintf(stderr, "read %.9g, the C library reads %.9g\n", double(value), double(expected));
    require(std::memcmp(&value, &expected, sizeof value) == 0,
            "the decimal reader agrees with the C library");
}

void checkOneDecimal(const std::uint8_t* data, std::size_t size) {
    if (size < sizeof(double)) return;
    double value;
    std::memcpy(&value, data, sizeof value);
    std::string written;
    vl::appendOneDecimal(written, value);
    if (std::isnan(value)) {
        require(written == "nan", "NaN is written as nan");
        return;
    }
    if (std::isinf(value)) {
        // 2^128 with one decimal: the smallest whole number that reads back as an infinite float.
        const std::string power = "340282366920938463463374607431768211456.0";
        require(written == (value < 0 ? "-" + power : power), "infinities are written as +-2^128");
        require(std::isinf(vl::readDecimal(written.data(), written.data() + written.size())),
                "an infinity reads back as infinite");
        return;
    }
    // Only fractions .25 and .75 are exact ties at one decimal. "%.2f" writes them exactly; the tie then goes
    // away from zero by raising the first decimal (2 to 3, 7 to 8), which never carries.
    const double fraction = std::fabs(value) - std::floor(std::fabs(value));
    const bool tie = fraction == 0.25 || fraction == 0.75;
    std::string expected(400, '\0');
    expected.resize(std::size_t(std::snprintf(&expected[0], expected.size(), tie ? "%.2f" : "%.1f", value)));
    if (tie) {
        expected.pop_back();
        ++expected.back();
    }
    if (written != expected)
        std::fprintf(stderr, "wrote %s, expected %s\n", written.c_str(), expected.c_str());
    require(written == expected, "one decimal, exact ties away from zero");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CurvePoints points = sentinelPoints();
    vl::parseShapeText(points, text);
    checkParse(text, points);
    checkRoundTrip(points);
    checkReadDecimal(data, size);
    checkOneDecimal(data, size);
    return 0;
}
