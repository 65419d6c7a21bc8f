// How process lays a sound file's channels onto a module's audio pins, from the module's own pin table:
//   one audio input: one processor per file channel (all of one instance, so they share one table), each
//     processor's audio outputs in pin order giving that channel's output channels: with one output, the
//     output has the file's channels;
//   several audio inputs, or none: one processor, file channel n into audio input n (an input without a
//     channel hears silence; more channels than inputs are refused), its audio outputs the output's
//     channels in pin order.
// A module without an audio output is refused: there would be nothing to write.
#pragma once

#include "core/Instance.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host::cli {

class ModuleChannels {
  public:
    // Adds the processors to instance, each told rate and block and opened. Throws std::runtime_error
    // naming the library when the module's pins cannot take the file's channels.
    ModuleChannels(Instance& instance, std::int32_t fileChannels, float sampleRate, std::int32_t block);

    std::int32_t outputChannels() const { return outWidth; }
    // frames (at most the block) of interleaved input, fileChannels wide, through the module; out gets
    // frames of interleaved output, outputChannels() wide.
    void run(const float* in, float* out, std::int32_t frames);

  private:
    Instance& instance;
    std::int32_t inWidth;
    std::int32_t outWidth = 0;
    std::int32_t inputsPerProcessor = 0;
    std::int32_t outputsPerProcessor = 0;
    bool perChannel = false;
};

} // namespace vl::host::cli
