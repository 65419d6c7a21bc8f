/*
 * Turns typed reads and writes of one pin into host requests sent through the editor's callHost.
 * Numbers come back through a location passed by address, text as a pointer in the answer word.
 */
#include "editor/PinAccessor.h"

#include "editor/EditorModule.h"

namespace vl {

std::int32_t PinAccessor::getInt() const {
    // Stays 0 if the host writes nothing, as when the editor has no callback.
    std::int32_t location = 0;
    editor->callHost(VL_EDITOR_REQ_GET_PIN_VALUE, pinIndex, 0, &location, 0.0f);
    return location;
}

float PinAccessor::getFloat() const {
    float location = 0.0f;
    editor->callHost(VL_EDITOR_REQ_GET_PIN_VALUE, pinIndex, 0, &location, 0.0f);
    return location;
}

SignedWord PinAccessor::setInt(std::int32_t v) const {
    return editor->callHost(VL_EDITOR_REQ_SET_PIN_VALUE, pinIndex, v, nullptr, 0.0f);
}

SignedWord PinAccessor::setFloat(float v) const {
    return editor->callHost(VL_EDITOR_REQ_SET_PIN_VALUE, pinIndex, 0, nullptr, v);
}

SignedWord PinAccessor::setText(const std::string& text) const {
    // The host only reads the characters; the request's ptr argument is not const.
    return editor->callHost(VL_EDITOR_REQ_SET_PIN_TEXT, pinIndex, 0, const_cast<char*>(text.c_str()), 0.0f);
}

std::string PinAccessor::getText() const {
    const SignedWord answer = editor->callHost(VL_EDITOR_REQ_GET_PIN_TEXT, pinIndex, 0, nullptr, 0.0f);
    // The answer word is a pointer here; callHost also gives 0 when there is no callback.
    const char* text = reinterpret_cast<const char*>(answer);
    return text ? std::string(text) : std::string();
}

} // namespace vl
