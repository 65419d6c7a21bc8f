// Reads and writes one pin's value through the editor that holds it. The library keeps one accessor
// per thread for all editors (EditorModule::pin); use it at once and keep no reference across
// another pin call on the same thread.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>
#include <string>

namespace vl {

class EditorModule;

struct PinAccessor {
    std::int32_t pinIndex = 0;
    EditorModule* editor = nullptr;

    // [editor thread] request 14; the host writes the pin's value into a location that starts at 0.
    std::int32_t getInt() const;
    float getFloat() const;
    // [editor thread] request 15, the value as an integer (opt 0) or as a float (value 0).
    SignedWord setInt(std::int32_t v) const;
    SignedWord setFloat(float v) const;
    // [editor thread, re-entrant] request 6; the characters live only for the request, the host
    // copies what it keeps and may report the pin change back from inside this write.
    SignedWord setText(const std::string& text) const;
    // [editor thread] request 7; copies the host's text at once, a null answer reads as "".
    std::string getText() const;
};

} // namespace vl
