// Sound files by name, on either build: libsndfile here, a WAV reader and writer of the host's own on
// Windows. What a verb does with sound goes through these and the two interfaces.
#pragma once

#include "sound/SoundSink.h"
#include "sound/SoundSource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vl::host {

// A sound file to read, its header read and checked. Throws std::runtime_error naming the file.
std::unique_ptr<SoundSource> openSoundSource(const std::string& path);

// A sound file to write, in the type its name's extension names, written to a fresh file beside the
// target that takes the target's name at finish(). Refuses, before anything is written, a channel count
// or rate that the type cannot hold. Throws std::runtime_error naming the file.
std::unique_ptr<SoundSink> openSoundSink(const std::string& path, std::int32_t sampleRate,
                                         std::int32_t channels);

// Empty for a name whose extension this build writes; otherwise why not, with the extensions it writes.
std::string soundFileTypeProblem(const std::string& path);

// What --in takes on this build, for the help text.
const char* readableSoundFiles();

} // namespace vl::host
