// A WAV file read by the host's own reader (the Windows build's, which has no sound-file library; built
// everywhere, so that it is tested and fuzzed here): PCM 8/16/24/32 and float 32/64, streamed from its
// bytes as it is read.
#pragma once

#include "sound/ByteReader.h"
#include "sound/SoundSource.h"
#include "sound/WavLayout.h"

#include <memory>
#include <string>

namespace vl::host {

class WavSource final : public SoundSource {
  public:
    // Throws std::runtime_error "'name': <what is wrong>".
    WavSource(std::unique_ptr<ByteReader> bytes, const std::string& name);

    std::int32_t channels() const override { return layout.format.channels; }
    std::int32_t sampleRate() const override { return layout.format.sampleRate; }
    std::int64_t frames() const override { return layout.frames; }
    std::int64_t read(float* interleaved, std::int64_t count) override;
    const std::string& damage() const override { return layout.damage; }

  private:
    std::unique_ptr<ByteReader> bytes;
    std::string name;
    WavLayout layout;
    std::int64_t position = 0;
    std::vector<unsigned char> scratch;
};

} // namespace vl::host
