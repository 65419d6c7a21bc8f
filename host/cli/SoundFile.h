// Sound files through libsndfile: read as interleaved 32-bit floats, written in the format that the
// file name's extension names.
#pragma once

#include <cstdint>
#include <string>

namespace vl::host::cli {

class SoundFile {
  public:
    // Throws std::runtime_error naming the file and libsndfile's reason.
    static SoundFile openRead(const std::string& path);
    static SoundFile openWrite(const std::string& path, std::int32_t sampleRate, std::int32_t channels);
    // The format for a file name's extension (.wav, .flac, .aiff, .aif, .ogg, .au), 0 for another.
    static int formatFor(const std::string& path);

    SoundFile(SoundFile&& other) noexcept;
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    SoundFile& operator=(SoundFile&&) = delete;

    std::int32_t channels() const { return channelCount; }
    std::int32_t sampleRate() const { return rate; }
    std::int64_t frames() const { return length; }
    std::int64_t read(float* interleaved, std::int64_t frames);
    void write(const float* interleaved, std::int64_t frames); // throws std::runtime_error

  private:
    SoundFile() = default;
    void* file = nullptr;
    std::string name;
    std::int32_t channelCount = 0;
    std::int32_t rate = 0;
    std::int64_t length = 0;
};

} // namespace vl::host::cli
