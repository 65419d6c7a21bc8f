/*
 * Turns curves between whole grid units, float grid units and the text on pin 0, and makes random
 * ones. Writing works in integer tenths of a volt, so no rounding enters there; reading walks the
 * text once with a single byte position and stops at the first byte that breaks the form. Only the
 * form is checked, not the range or the order of the x values, so curves with crossed points pass
 * both ways.
 */
#include "validate/CurveText.h"

#include "testkit/ShapeTexts.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace vl::host::validate {

namespace {

// Tenths of a volt as text: 13 is "1.3", -13 is "-1.3".
std::string tenths(int value) {
    // The sign is kept apart because integer division loses it below one volt: -3 becomes "-", 0
    // and 3, so "-0.3".
    int magnitude = value < 0 ? -value : value;
    return (value < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

// "-"? digits "." digit, from position at; the end of it, or npos.
std::size_t numberEnd(const std::string& text, std::size_t at) {
    std::size_t p = at;
    if (p < text.size() && text[p] == '-') ++p;
    std::size_t digits = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9')
        ++p;
    // A second decimal is not consumed: in "1.25" the end falls after the 2, and the caller then
    // refuses the 5 where it wants a mark.
    if (p == digits || p >= text.size() || text[p] != '.') return std::string::npos;
    ++p;
    if (p >= text.size() || text[p] < '0' || text[p] > '9') return std::string::npos;
    return p + 1;
}

} // namespace

std::string shapeText(const WholeCurve& curve) {
    std::string text;
    for (const auto& point : curve)
        text += "(" + tenths(point[0] - 50) + "," + tenths(50 - point[1]) + ")";
    return text;
}

GridCurve gridCurve(const WholeCurve& curve) {
    GridCurve grid;
    for (int k = 0; k < curvePoints; ++k)
        grid[std::size_t(k)] = {float(curve[std::size_t(k)][0]), float(curve[std::size_t(k)][1])};
    return grid;
}

std::optional<GridCurve> readWrittenShape(const std::string& text, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::optional<GridCurve> {
        if (why) *why = reason;
        return std::nullopt;
    };
    GridCurve curve;
    std::size_t p = 0;
    for (int k = 0; k < curvePoints; ++k) {
        float volts[2];
        for (int axis = 0; axis < 2; ++axis) {
            const char mark = axis == 0 ? '(' : ',';
            if (p >= text.size() || text[p] != mark)
                return refuse("pair " + std::to_string(k) + " lacks its '" + mark + "' at byte " +
                              std::to_string(p));
            ++p;
            std::size_t end = numberEnd(text, p);
            if (end == std::string::npos)
                return refuse("pair " + std::to_string(k) + " has no one-decimal number at byte " +
                              std::to_string(p));
            double value = 0.0;
            std::from_chars_result read = std::from_chars(text.data() + p, text.data() + end, value);
            // from_chars leaves value untouched when the number is out of range, so without this
            // an overlong number would read as 0. With one decimal the smallest nonzero magnitude
            // is 0.1, so out of range here means too large.
            if (read.ec == std::errc::result_out_of_range)
                value = text[p] == '-' ? -std::numeric_limits<double>::infinity()
                                       : std::numeric_limits<double>::infinity();
            volts[axis] = float(value);
            p = end;
        }
        if (p >= text.size() || text[p] != ')')
            return refuse("pair " + std::to_string(k) + " lacks its ')' at byte " + std::to_string(p));
        ++p;
        // "(-1.3,1.3)" gives x (-1.3 + 5) * 10 = 37 and y (5 - 1.3) * 10 = 37.
        curve[std::size_t(k)] = {float((double(volts[0]) + 5.0) * 10.0),
                                 float((5.0 - double(volts[1])) * 10.0)};
    }
    if (p != text.size()) return refuse(std::to_string(text.size() - p) + " bytes after the eleventh pair");
    return curve;
}

WholeCurve randomCurve(std::mt19937& random) {
    // Nine distinct inner x values out of 1..99, sorted.
    std::array<int, 99> pool;
    for (int i = 0; i < 99; ++i)
        pool[std::size_t(i)] = i + 1;
    // Sorting the first nine entries of a shuffled pool gives distinct values without retries,
    // which keeps neighbours at least one unit apart.
    std::shuffle(pool.begin(), pool.end(), random);
    std::sort(pool.begin(), pool.begin() + 9);
    std::uniform_int_distribution<int> level(0, 100);
    WholeCurve curve;
    for (int k = 0; k < curvePoints; ++k) {
        int x = k == 0 ? 0 : k == 10 ? 100 : pool[std::size_t(k - 1)];
        curve[std::size_t(k)] = {x, level(random)};
    }
    return curve;
}

} // namespace vl::host::validate
