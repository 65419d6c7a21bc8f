/*
 * Sorts a module's audio pins by direction into two lists, refuses combinations that cannot carry
 * the sound, and later uses the lists to turn processor and input positions back into pin indices
 * for streaming reports.
 */
#include "core/ChannelLayout.h"

#include <stdexcept>

namespace vl::host {

ChannelLayout::ChannelLayout(const std::vector<PinInfo>& pins, std::int32_t channels,
                             const std::string& libraryPath)
    : width(channels) {
    for (const PinInfo& pin : pins)
        if (pin.isAudio()) (pin.direction == Word(VL_PIN_IN) ? inputPins : outputPins).push_back(pin.index);
    const std::string name = "'" + libraryPath + "': ";
    if (outputPins.empty()) throw std::runtime_error(name + "the module has no audio output pin");
    perChannel = inputPins.size() == 1;
    if (!perChannel && std::size_t(channels) > inputPins.size())
        throw std::runtime_error(name + "the module has " + std::to_string(inputPins.size()) +
                                 " audio inputs, too few for " + std::to_string(channels) + " channels");
}

void ChannelLayout::reportStreaming(Instance& instance, bool streaming) const {
    const auto& list = instance.processors();
    // Two channels on three inputs report inputs 0 and 1; input 2 maps to -1 and is skipped, as is
    // a per-channel processor past the last channel.
    for (std::size_t p = 0; p < list.size(); ++p)
        for (std::int32_t i = 0; i < inputsPerProcessor(); ++i)
            if (channelOf(std::int32_t(p), i) >= 0)
                list[p]->reportPin(inputPins[std::size_t(i)], streaming ? VL_PLUG_STREAMING : VL_PLUG_STEADY);
}

} // namespace vl::host
