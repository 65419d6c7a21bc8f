// Sound files on the native build: libsndfile reads and writes every type it knows.
#include "sound/SndfileSink.h"
#include "sound/SndfileSource.h"
#include "sound/SoundFiles.h"

namespace vl::host {

std::unique_ptr<SoundSource> openSoundSource(const std::string& path) {
    return std::make_unique<SndfileSource>(path);
}

std::unique_ptr<SoundSink> openSoundSink(const std::string& path, std::int32_t sampleRate,
                                         std::int32_t channels) {
    return std::make_unique<SndfileSink>(path, sampleRate, channels);
}

std::string soundFileTypeProblem(const std::string& path) {
    return SndfileSink::formatFor(path) ? std::string()
                                        : "unknown sound file type (use .wav, .flac, .aiff, .ogg, .au)";
}

const char* readableSoundFiles() {
    return "Sound file to read";
}

} // namespace vl::host
