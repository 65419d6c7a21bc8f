/*
 * Passes interleaved file audio through the processors of one module instance. The constructor
 * adds a first processor, works out the layout from its pins, and then adds as many more as the
 * layout asks for. run() spreads the channels over the inputs, runs the instance once and gathers
 * the outputs. Processors and layout are matched by position.
 */
#include "cli/ModuleChannels.h"

#include "core/ModuleLibrary.h"

namespace vl::host::cli {

ModuleChannels::ModuleChannels(Instance& module, std::int32_t fileChannels, float sampleRate,
                               std::int32_t block)
    : instance(module) {
    Processor& first = instance.addProcessor(sampleRate, block);
    layout.emplace(first.pins(), fileChannels, instance.library().path());
    for (std::int32_t p = 1; p < layout->processors(); ++p)
        instance.addProcessor(sampleRate, block);
}

void ModuleChannels::run(const float* in, float* out, std::int32_t frames) {
    const auto& processors = instance.processors();
    const std::size_t inStride = std::size_t(layout->channels());
    const std::size_t outStride = std::size_t(layout->outputChannels());
    for (std::size_t p = 0; p < processors.size(); ++p)
        for (std::int32_t i = 0; i < layout->inputsPerProcessor(); ++i) {
            float* input = processors[p]->input(i);
            const std::int32_t channel = layout->channelOf(std::int32_t(p), i);
            // A negative channel marks an input that no file channel feeds, and it gets silence.
            // With two channels, frame 3 of channel 1 comes from in[7].
            for (std::int32_t f = 0; f < frames; ++f)
                input[f] = channel >= 0 ? in[std::size_t(f) * inStride + std::size_t(channel)] : 0.0f;
        }
    instance.run(frames);
    for (std::size_t p = 0; p < processors.size(); ++p)
        for (std::int32_t o = 0; o < layout->outputsPerProcessor(); ++o) {
            const float* output = processors[p]->output(o);
            const std::size_t channel = std::size_t(layout->outputChannelOf(std::int32_t(p), o));
            for (std::int32_t f = 0; f < frames; ++f)
                out[std::size_t(f) * outStride + channel] = output[f];
        }
}

} // namespace vl::host::cli
