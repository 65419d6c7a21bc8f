/*
 * Parses panel sizes and drag paths strictly: text is cut at its separators and each piece must be
 * a whole number from end to end. A failure anywhere gives an empty result, not a partly filled
 * one.
 */
#include "cli/PanelArguments.h"

#include <charconv>

namespace vl::host {
namespace {

// A whole signed decimal integer that spans exactly [first, last).
bool readInt(const char* first, const char* last, std::int32_t& value) {
    if (first == last) return false;
    // from_chars does not accept a leading plus, so it is skipped here.
    if (*first == '+') ++first;
    auto result = std::from_chars(first, last, value);
    // Overflow sets ec, and leftover text such as the "a" in "12a" leaves ptr short of last; both
    // are refused.
    return result.ec == std::errc() && result.ptr == last;
}

bool readPoint(const std::string& text, PixelPoint& point) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    const char* begin = text.data();
    // A second comma lands in the y piece, so "1,2,3" fails on "2,3".
    return readInt(begin, begin + comma, point.x) && readInt(begin + comma + 1, begin + text.size(), point.y);
}

} // namespace

std::optional<PanelSize> parsePanelSize(const std::string& text) {
    std::size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos) return std::nullopt;
    PanelSize size;
    const char* begin = text.data();
    if (!readInt(begin, begin + cross, size.width) ||
        !readInt(begin + cross + 1, begin + text.size(), size.height))
        return std::nullopt;
    if (size.width < 1 || size.height < 1 || size.width > maxPanelSide || size.height > maxPanelSide)
        return std::nullopt;
    return size;
}

std::optional<std::vector<PixelPoint>> parseDragPath(const std::string& text) {
    std::vector<PixelPoint> points;
    std::size_t start = 0;
    for (;;) {
        std::size_t colon = text.find(':', start);
        PixelPoint point;
        // "10,20:30,40" yields two points. A trailing colon leaves an empty last piece, which
        // readPoint refuses.
        if (!readPoint(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start),
                       point))
            return std::nullopt;
        points.push_back(point);
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // A drag needs a start and an end, so a single point is refused.
    if (points.size() < 2) return std::nullopt;
    return points;
}

} // namespace vl::host
