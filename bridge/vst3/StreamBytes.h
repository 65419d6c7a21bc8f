// A host's stream read whole, up to a limit, and bytes written whole.
#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <cstddef>
#include <string>

namespace vl::vst3 {

// False when the stream holds more than limit bytes (the bytes read so far are then no state).
bool readAll(Steinberg::IBStream& stream, std::string& bytes, std::size_t limit);
bool writeAll(Steinberg::IBStream& stream, const std::string& bytes);

// The largest state chunk read: every text at its longest, with room for names.
constexpr std::size_t maxStateBytes = 4u << 20;

} // namespace vl::vst3
