// The plug-in's state as bytes: every text pin by name, and the bypass switch, in a small versioned chunk
// that any build of the bridge reads alike (little-endian, no padding):
//   "VLST"                 4 bytes
//   version                u32, 1
//   flags                  u32, bit 0: bypassed; the other bits 0
//   count                  u32, the number of texts, at most maxStateTexts
//   count times:  name length u32, name (UTF-8), text length u32, text (UTF-8, at most maxTextBytes)
// and nothing after. A chunk is read whole or refused whole: what is refused changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vl::bridge {

constexpr std::uint32_t stateVersion = 1;
constexpr std::uint32_t maxStateTexts = 256;
constexpr std::uint32_t maxPinNameBytes = 255;

struct NamedText {
    std::string name;
    std::string text;
};

struct BridgeState {
    bool bypassed = false;
    std::vector<NamedText> texts;
};

std::string encodeState(const BridgeState& state);

// The state in bytes, or false with why in *error (bytes missing, another magic or version, unknown flags, a
// count, name or text over its limit, a text or name that is not UTF-8, bytes after the last text).
bool decodeState(const std::string& bytes, BridgeState& state, std::string* error);

// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(const std::string& text);

} // namespace vl::bridge
