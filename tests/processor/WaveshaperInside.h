// What a host cannot see of a waveshaper processor but its tests look at: the object behind the record,
// its mode (which routine is current), its countdown and its table variable.
#pragma once

#include "processor/WaveshaperProcessor.h"
#include "support/ProcessorDriver.h"

#include <cstdint>

namespace vl::test {

inline WaveshaperProcessor& waveshaperOf(const ProcessorDriver& shaper) {
    return *static_cast<WaveshaperProcessor*>(static_cast<ProcessorModule*>(shaper.object()));
}
inline bool countsDown(const ProcessorDriver& shaper) {
    return shaper.routine() == &WaveshaperProcessor::processCountdown;
}
inline bool continuous(const ProcessorDriver& shaper) {
    return WaveshaperProcessor::isContinuous(shaper.routine());
}
inline std::int32_t countdownOf(const ProcessorDriver& shaper) {
    return waveshaperOf(shaper).getCountdown();
}
inline float* tableOf(const ProcessorDriver& shaper) {
    return const_cast<float*>(waveshaperOf(shaper).getTable());
}

} // namespace vl::test
