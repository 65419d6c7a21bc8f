// A sound file written through libsndfile (the native build's writer) into a WholeFile, in the type that
// its name's extension names.
#pragma once

#include "base/WholeFile.h"
#include "sound/SoundSink.h"

#include <cstdint>
#include <string>

namespace vl::host {

class SndfileSink final : public SoundSink {
  public:
    // libsndfile's format for a name's extension (.wav, .flac, .aiff, .aif, .ogg, .au), 0 for another.
    static int formatFor(const std::string& path);

    // Refuses, before anything is written, a channel count or rate that the format cannot hold. Throws
    // std::runtime_error naming the file.
    SndfileSink(const std::string& path, std::int32_t sampleRate, std::int32_t channels);
    ~SndfileSink() override;
    SndfileSink(const SndfileSink&) = delete;
    SndfileSink& operator=(const SndfileSink&) = delete;

    void write(const float* interleaved, std::int64_t count) override;
    void finish() override;

  private:
    [[noreturn]] void fail(const std::string& why) const;

    WholeFile target;
    void* file = nullptr;
};

} // namespace vl::host
