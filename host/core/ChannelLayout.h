// How a sound of some channels is laid onto a module's audio pins, the one rule of every verb that runs
// sound through a module (process and play alike), from the module's own pin table:
//   one audio input: one processor per channel (all of one instance, so they share one table), each
//     processor's audio outputs in pin order giving that channel's output channels: with one output, the
//     output has the sound's channels;
//   several audio inputs, or none: one processor, channel n into audio input n (an input without a channel
//     hears silence; more channels than inputs are refused), its audio outputs the output's channels in pin
//     order.
// An audio input that hears a channel is reported streaming while sound runs; one that hears silence stays
// steady. A module without an audio output is refused: there would be nothing to hear.
#pragma once

#include "core/Instance.h"
#include "core/PinInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vl::host {

class ChannelLayout {
  public:
    // Throws std::runtime_error, opening with "'libraryPath': ", when pins cannot take channels.
    ChannelLayout(const std::vector<PinInfo>& pins, std::int32_t channels, const std::string& libraryPath);

    std::int32_t channels() const { return width; }
    std::int32_t processors() const { return perChannel && width > 1 ? width : 1; }
    std::int32_t inputsPerProcessor() const { return std::int32_t(inputPins.size()); }
    std::int32_t outputsPerProcessor() const { return std::int32_t(outputPins.size()); }
    std::int32_t outputChannels() const { return processors() * outputsPerProcessor(); }

    // The channel that processor p's input-th audio input hears, or -1 for silence.
    std::int32_t channelOf(std::int32_t processor, std::int32_t input) const {
        const std::int32_t channel = perChannel ? processor : input;
        return channel < width ? channel : -1;
    }
    // The output channel of processor p's output-th audio output.
    std::int32_t outputChannelOf(std::int32_t processor, std::int32_t output) const {
        return processor * outputsPerProcessor() + output;
    }

    // Reports every audio input that hears a channel streaming (state 2) or steady (state 0), on each of
    // instance's processors as this layout made them.
    void reportStreaming(Instance& instance, bool streaming) const;

  private:
    std::int32_t width;
    std::vector<std::int32_t> inputPins;  // pin indices of the audio inputs, in pin order
    std::vector<std::int32_t> outputPins; // and of the audio outputs
    bool perChannel = false;
};

} // namespace vl::host
