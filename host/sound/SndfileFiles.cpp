// Sound files on the native build: libsndfile writes every type and reads every type but WAV. A WAV file in
// PCM or float is read by the host's own reader, as on Windows: libsndfile 1.2 spins for ever on some
// damaged LIST chunks (found by fuzz_sound_file), and so both builds read and warn alike. libsndfile keeps
// the WAV encodings the host does not decode, and pipes, which give their bytes once.
#include "sound/RiffChunks.h"
#include "sound/SndfileSink.h"
#include "sound/SndfileSource.h"
#include "sound/SoundFiles.h"
#include "sound/WavLayout.h"
#include "sound/WavSource.h"

#include <sys/stat.h>

namespace vl::host {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isWaveFile(ByteReader& bytes) {
    try {
        return RiffChunks(bytes).form() == "WAVE";
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

std::unique_ptr<SoundSource> openSoundSource(const std::string& path) {
    if (!isRegularFile(path)) return std::make_unique<SndfileSource>(path);
    std::unique_ptr<ByteReader> bytes = openFileBytes(path);
    if (!isWaveFile(*bytes)) return std::make_unique<SndfileSource>(path);
    try {
        readWavLayout(*bytes);
    } catch (const UnreadWavEncoding&) {
        return std::make_unique<SndfileSource>(path);
    } catch (const std::runtime_error&) {
        // WavSource says what is wrong, naming the file.
    }
    return std::make_unique<WavSource>(std::move(bytes), path);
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
