// Sound files on the Windows build, which has no sound-file library: WAV, read and written by the host's
// own reader and writer.
#include "sound/FileExtension.h"
#include "sound/SoundFiles.h"
#include "sound/WavSink.h"
#include "sound/WavSource.h"

#include <stdexcept>

namespace vl::host {

std::unique_ptr<SoundSource> openSoundSource(const std::string& path) {
    return std::make_unique<WavSource>(openFileBytes(path), path);
}

std::unique_ptr<SoundSink> openSoundSink(const std::string& path, std::int32_t sampleRate,
                                         std::int32_t channels) {
    if (fileExtension(path) != "wav") throw std::runtime_error("'" + path + "': unknown sound file type");
    return std::make_unique<WavSink>(path, sampleRate, channels);
}

std::string soundFileTypeProblem(const std::string& path) {
    return fileExtension(path) == "wav" ? std::string() : "unknown sound file type (this build writes .wav)";
}

const char* readableSoundFiles() {
    return "WAV file to read: PCM of 8, 16, 24 or 32 bits or float of 32 or 64 bits";
}

} // namespace vl::host
