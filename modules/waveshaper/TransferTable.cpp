#include "waveshaper/TransferTable.h"

#include <limits>

namespace vl {

namespace {
// The segment's end entry: its end position truncated toward zero, at most 512. A position that is not a
// number, or too far left for an integer, fills nothing.
std::int32_t segmentEnd(float endPosition) {
    if (endPosition > float(transferTableLastEntry)) return transferTableLastEntry;
    if (!(endPosition > -2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(endPosition);
}
} // namespace

void buildTransferTableFrom(float* table, const CurvePoints& points) {
    std::int32_t next = 0; // running index: first entry not yet written by this build
    float start = 0.0f;    // the segment's start position A; the first segment starts at 0 whatever x0 is
    for (int k = 0; k + 1 < curvePointCount; ++k) {
        const CurvePoint& from = points[std::size_t(k)];
        const CurvePoint& to = points[std::size_t(k) + 1];
        // float product on purpose: segment ends truncate the 32-bit result
        const float endPosition = to.x * positionsPerGridUnit;
        const std::int32_t end = segmentEnd(endPosition);
        if (end > next) {
            const float rise = to.y - from.y;
            const float slope = levelPerGridUnit * rise / (start - endPosition);
            const float intercept = (0.5f - levelPerGridUnit * from.y) - slope * start;
            for (std::int32_t n = next; n < end; ++n)
                table[n] = float(n) * slope + intercept;
            next = end;
        }
        start = endPosition;
    }
    table[transferTableLastEntry] =
        2.0f * table[transferTableLastEntry - 1] - table[transferTableLastEntry - 2];
}

} // namespace vl
