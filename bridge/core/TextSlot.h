// A text of at most maxTextBytes in storage of its own fixed size: copying one in or out never allocates.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace vl::bridge {

// The longest text a text pin takes in a bridge, in bytes without the terminating NUL. Every buffer that
// carries a text between host, plug-in and editor is of this fixed size, so that the audio thread never
// allocates for one.
constexpr std::size_t maxTextBytes = 8191;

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
    bool assign(const std::string& text) noexcept { return assign(text.data(), text.size()); }
    void assign(const TextSlot& other) noexcept { assign(other.chars, other.length); }
    bool equals(const char* text, std::size_t size) const noexcept {
        return size == length && std::memcmp(chars, text, size) == 0;
    }
    std::string str() const { return std::string(chars, length); }
};

} // namespace vl::bridge
