// A text of at most maxTextBytes in storage of its own fixed size: copying one in or out never allocates.
#pragma once

#include "common/BridgeNames.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace vl::lv2 {

struct TextSlot {
    std::size_t length = 0;
    char chars[maxTextBytes + 1] = {};

    // False, and the slot unchanged, for a text longer than maxTextBytes.
    bool assign(const char* text, std::size_t size) noexcept {
        if (size > maxTextBytes) return false;
        std::memcpy(chars, text, size);
        chars[size] = '\0';
        length = size;
        return true;
    }
    void assign(const TextSlot& other) noexcept { assign(other.chars, other.length); }
    bool equals(const char* text, std::size_t size) const noexcept {
        return size == length && std::memcmp(chars, text, size) == 0;
    }
    std::string str() const { return std::string(chars, length); }
};

} // namespace vl::lv2
