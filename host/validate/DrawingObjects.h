// How many drawing objects (pens, brushes, fonts, ...) the process holds: the drawing layer's own count on
// systems other than Windows, the process's GDI object count on Windows. Nothing where the system does not
// report it (Wine may answer 0 always).
#pragma once

#include <cstdint>
#include <optional>

namespace vl::host::validate {

std::optional<long> liveDrawingObjects();

// The pen, brush and font selected into a device context.
struct Selection {
    void* pen = nullptr;
    void* brush = nullptr;
    void* font = nullptr;

    bool operator==(const Selection& other) const {
        return pen == other.pen && brush == other.brush && font == other.font;
    }
};
Selection selectedObjects(std::intptr_t deviceContext);

} // namespace vl::host::validate
