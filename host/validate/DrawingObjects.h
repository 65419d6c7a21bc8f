// How many drawing objects (pens, brushes, fonts, ...) are alive: the drawing layer's own count on systems
// other than Windows; on Windows the process's GDI object count, or, where the system keeps none (Wine
// answers 0), the objects that the module made through its import table and has not deleted.
#pragma once

#include "core/ModuleLibrary.h"

#include <cstdint>
#include <optional>

namespace vl::host::validate {

// Routes the library's object-making GDI imports through counting functions where the system keeps no count
// (nothing to do elsewhere); call before liveDrawingObjects.
void watchDrawingObjects(const ModuleLibrary& library);

// The count, or nothing where there is none.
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
