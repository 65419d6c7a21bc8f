/*
 * Converts between curve points in grid units and their text in volts. The parser walks the text
 * with one moving start index and writes straight into the caller's points. The formatter rounds
 * to one decimal, so points that go out and come back can shift slightly.
 */
#include "waveshaper/ShapeText.h"

#include "text/DecimalText.h"
#include "waveshaper/GridUnits.h"

namespace vl {

namespace {

constexpr std::string_view defaultText =
    "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)";

// Pairs of points inside the grid take at most 11 characters, as "(-5.0,-5.0)".
constexpr std::string::size_type usualLength = 11 * curvePointCount;

} // namespace

void parseShapeText(CurvePoints& points, std::string_view text) {
    if (text.empty()) {
        parseShapeText(points, defaultText);
        return;
    }
    const char* const end = text.data() + text.size();
    std::string_view::size_type start = 0; // the remaining text is text[start, size)
    for (CurvePoint& point : points) {
        // The three marks are found independently; a pair without its own "," takes the next one's.
        const std::string_view::size_type open = text.find('(', start);
        const std::string_view::size_type comma = text.find(',', start);
        const std::string_view::size_type close = text.find(')', start);
        // Reading ends at the first stretch without a ")" or with nothing before it; points
        // already filled keep their new values.
        if (close == std::string_view::npos || close == start) return;
        const char* const xBegin = text.data() + (open == std::string_view::npos ? start : open + 1);
        const char* const yBegin = text.data() + (comma == std::string_view::npos ? start : comma + 1);
        point.x = voltsToGridX(readDecimal(xBegin, end));
        point.y = voltsToGridY(readDecimal(yBegin, end));
        // In "(1.0,-2.0)" the marks lie at 0, 4 and 9, so the next pair is looked for from 10.
        start = close + 1;
        if (start == text.size()) return;
    }
}

std::string formatShapeText(const CurvePoints& points) {
    std::string text;
    // 121 characters, so a curve inside the grid is written without regrowing the string.
    text.reserve(usualLength);
    for (const CurvePoint& point : points) {
        text += '(';
        appendOneDecimal(text, gridXToVolts(point.x));
        text += ',';
        appendOneDecimal(text, gridYToVolts(point.y));
        text += ')';
    }
    return text;
}

std::string defaultShapeText() {
    return std::string(defaultText);
}

} // namespace vl
