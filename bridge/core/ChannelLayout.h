// How a bridge lays a host's audio channels onto a module's audio pins, the rule vlhost's process follows:
//   one audio input: one processor per channel (all of one instance, so they share one table), channel c
//     into processor c's input and out of its outputs (with one output, as many output channels as input
//     channels);
//   several audio inputs, or none: one processor, channel n into audio input n, its audio outputs the
//     output channels in pin order.
#pragma once

#include "core/PinInfo.h"

#include <cstdint>
#include <vector>

namespace vl::bridge {

struct ChannelLayout {
    std::int32_t inputPins = 0;  // audio inputs of one processor
    std::int32_t outputPins = 0; // audio outputs of one processor

    static ChannelLayout of(const std::vector<host::PinInfo>& pins);

    bool perChannel() const { return inputPins == 1; }
    // The input channels the module takes on one bus: any positive number per channel, else its inputs.
    bool takesInputs(std::int32_t channels) const {
        return perChannel() ? channels > 0 : channels == inputPins;
    }
    // The processors for that many input channels.
    std::int32_t processorsFor(std::int32_t inputChannels) const { return perChannel() ? inputChannels : 1; }
    // The output channels for that many input channels.
    std::int32_t outputsFor(std::int32_t inputChannels) const {
        return processorsFor(inputChannels) * outputPins;
    }
    // The channel count the bus has before the host asks for another: stereo for a per-channel module.
    std::int32_t defaultInputs() const { return perChannel() ? 2 : inputPins; }
};

} // namespace vl::bridge
