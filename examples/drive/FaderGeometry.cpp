#include "drive/FaderGeometry.h"

#include "drive/GainText.h"
#include "editor/PixelTruncation.h"

namespace vl {

namespace {
constexpr std::int32_t textRoom = 20;   // rows above the track: the value text
constexpr std::int32_t bottomRoom = 12; // rows below the track: half a handle and a margin
constexpr std::int32_t handleHalfWidth = 14;
constexpr std::int32_t handleHalfHeight = 5;
constexpr std::int32_t trackHalfWidth = 2;
constexpr float gainSpan = maxGainDb - minGainDb; // 48 dB from one end of the track to the other
} // namespace

FaderGeometry::FaderGeometry(const PanelInfo& panel)
    : centre(panel.width / 2), trackTop(textRoom),
      trackBottom(panel.height > textRoom + bottomRoom ? panel.height - bottomRoom : textRoom),
      travel(static_cast<float>(trackBottom - trackTop)) {}

std::int32_t FaderGeometry::handleRow(float db) const {
    const float offset = (db - minGainDb) * travel / gainSpan;
    return trackBottom - truncateToPixel(double(offset + 0.5f));
}

RECT FaderGeometry::handle(float db) const {
    const std::int32_t row = handleRow(db);
    return RECT{centre - handleHalfWidth, row - handleHalfHeight, centre + handleHalfWidth + 1,
                row + handleHalfHeight + 1};
}

RECT FaderGeometry::track() const {
    return RECT{centre - trackHalfWidth, trackTop, centre + trackHalfWidth + 1, trackBottom + 1};
}

float FaderGeometry::gainStep(std::int64_t dy) const {
    if (!hasTrack()) return 0.0f;
    return -static_cast<float>(dy) * gainSpan / travel;
}

} // namespace vl
