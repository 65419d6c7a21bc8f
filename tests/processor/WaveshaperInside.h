// What a host cannot see of a waveshaper processor but its tests look at: the object behind the record,
// its mode (which routine is current), its countdown and its table variable.
#pragma once

#include "support/ModuleDriver.h"
#include "support/ProcessorDriver.h"
#include "waveshaper/WaveshaperProcessor.h"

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

// A processor of host's opened on the default curve (an empty pin 0, reported) with its input reported in
// the given state: streaming runs the continuous routine, steady the countdown.
inline ProcessorDriver openedOnTheDefaultCurve(ModuleDriver& host, PlugState input) {
    const ProcessorDriver shaper = host.makeProcessor();
    shaper.open();
    shaper.setShapeText("");
    shaper.report(0, VL_PLUG_CHANGED);
    shaper.report(1, input);
    return shaper;
}

} // namespace vl::test
