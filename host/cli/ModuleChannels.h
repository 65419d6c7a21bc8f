// process's sound through a module: the processors that core/ChannelLayout says, their inputs filled from
// interleaved blocks of the file's channels and their outputs gathered into interleaved blocks.
#pragma once

#include "core/ChannelLayout.h"
#include "core/Instance.h"

#include <cstdint>
#include <optional>

namespace vl::host::cli {

class ModuleChannels {
  public:
    // Adds the processors to instance, each told rate and block and opened. Throws std::runtime_error
    // naming the library when the module's pins cannot take the file's channels.
    ModuleChannels(Instance& instance, std::int32_t fileChannels, float sampleRate, std::int32_t block);

    std::int32_t outputChannels() const { return layout->outputChannels(); }
    // Every audio input that hears a channel streaming, or steady again.
    void setStreaming(bool streaming) { layout->reportStreaming(instance, streaming); }
    // frames (at most the block) of interleaved input, fileChannels wide, through the module; out gets
    // frames of interleaved output, outputChannels() wide.
    void run(const float* in, float* out, std::int32_t frames);

  private:
    Instance& instance;
    std::optional<ChannelLayout> layout;
};

} // namespace vl::host::cli
