/*
 * Reading an unwritten pin's text adds an empty entry to return by reference; reading a value adds
 * nothing.
 */
#include "core/PinStore.h"

namespace vl::host {

const std::string& PinStore::text(std::int32_t pin) {
    return texts[pin];
}

std::uint32_t PinStore::value(std::int32_t pin) const {
    auto found = values.find(pin);
    return found == values.end() ? 0 : found->second;
}

} // namespace vl::host
