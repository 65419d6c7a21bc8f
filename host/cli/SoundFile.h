// Sound files through libsndfile: read as interleaved 32-bit floats, written in the format that the
// file name's extension names.
#pragma once

#include <cstdint>
#include <string>

namespace vl::host::cli {

class SoundFile {
  public:
    // Throws std::runtime_error naming the file and the reason.
    static SoundFile openRead(const std::string& path);
    // Refuses, before anything is written, a channel count or rate that the format cannot hold. The
    // samples go to a fresh file beside the target, which takes the target's name at finish().
    static SoundFile openWrite(const std::string& path, std::int32_t sampleRate, std::int32_t channels);
    // The format for a file name's extension (.wav, .flac, .aiff, .aif, .ogg, .au), 0 for another.
    static int formatFor(const std::string& path);

    SoundFile(SoundFile&& other) noexcept;
    ~SoundFile(); // a written file that was not finished is removed
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    SoundFile& operator=(SoundFile&&) = delete;

    std::int32_t channels() const { return channelCount; }
    std::int32_t sampleRate() const { return rate; }
    std::int64_t frames() const { return length; }
    // What a file read holds that its header does not say, e.g. "file ends after 239 of 44100 frames";
    // empty for a sound file.
    const std::string& damage() const { return damaged; }

    std::int64_t read(float* interleaved, std::int64_t frames); // throws std::runtime_error
    void write(const float* interleaved, std::int64_t frames);  // throws std::runtime_error
    // Closes a written file, checks that every byte reached it and gives it its name; throws
    // std::runtime_error with the reason.
    void finish();

  private:
    SoundFile() = default;
    void* file = nullptr;
    std::string name;
    std::string temporary; // the name written to until finish(), empty when written in place
    std::string damaged;
    std::int32_t channelCount = 0;
    std::int32_t rate = 0;
    std::int64_t length = 0;
};

} // namespace vl::host::cli
