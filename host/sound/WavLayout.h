// Where a WAV file's samples are and how many of them can be read, found by one walk over its chunks, and
// what its header claims that the file does not hold.
#pragma once

#include "sound/ByteReader.h"
#include "sound/WavFormat.h"

#include <cstdint>
#include <string>

namespace vl::host {

struct WavLayout {
    WavFormat format;
    std::uint64_t dataAt = 0; // the first sample's byte
    std::int64_t frames = 0;  // the frames a reader reads: those the header claims, at most those present
    // What the header says that the file does not hold, e.g. "file ends after 239 of 44100 frames";
    // empty for a sound file.
    std::string damage;
};

// Throws std::runtime_error with what is wrong (without a file name: the caller knows it): not a RIFF WAVE
// file, no format or data chunk, a format that is not read.
WavLayout readWavLayout(ByteReader& bytes);

} // namespace vl::host
