// A sound file read through libsndfile (the native build's reader of every type but WAV in PCM and float,
// and of pipes).
#pragma once

#include "sound/SoundSource.h"

#include <string>

namespace vl::host {

class SndfileSource final : public SoundSource {
  public:
    // Throws std::runtime_error "'path': cannot read sound file (<libsndfile's reason>)".
    explicit SndfileSource(const std::string& path);
    ~SndfileSource() override;
    SndfileSource(const SndfileSource&) = delete;
    SndfileSource& operator=(const SndfileSource&) = delete;

    std::int32_t channels() const override { return width; }
    std::int32_t sampleRate() const override { return rate; }
    std::int64_t frames() const override { return length; }
    std::int64_t read(float* interleaved, std::int64_t count) override;

  private:
    void* file = nullptr;
    std::string name;
    std::int32_t width = 0;
    std::int32_t rate = 0;
    std::int64_t length = -1;
};

} // namespace vl::host
