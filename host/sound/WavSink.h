// A 32-bit float WAV file written by the host's own writer (the Windows build's), whole or not at all: the
// samples go to a fresh file beside the target, and the header's sizes are written at finish().
#pragma once

#include "base/WholeFile.h"
#include "sound/SoundSink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {

class WavSink final : public SoundSink {
  public:
    // Refuses, before anything is written, what a WAV file cannot hold. Throws std::runtime_error naming
    // the file.
    WavSink(const std::string& path, std::int32_t sampleRate, std::int32_t channels);
    void write(const float* interleaved, std::int64_t count) override;
    void finish() override;

  private:
    std::vector<unsigned char> header() const;

    WholeFile file;
    std::int32_t rate;
    std::int32_t width;
    std::uint64_t frames = 0;
    std::vector<unsigned char> scratch;
};

} // namespace vl::host
