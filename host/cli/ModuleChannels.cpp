/*
 * Maps interleaved file channels to a module's separate pin buffers and back. The constructor adds
 * a first processor to learn the pin counts, then settles the layout and the output width; run()
 * relies on that layout for each block. Since run() walks the instance's whole processor list, the
 * instance should hold no processors but those added here, or the channel numbers would pass the
 * output width.
 */
#include "cli/ModuleChannels.h"

#include "core/ModuleLibrary.h"

#include <stdexcept>

namespace vl::host::cli {
namespace {

std::int32_t audioPins(const Processor& processor, Word direction) {
    std::int32_t count = 0;
    for (const PinInfo& pin : processor.pins())
        if (pin.isAudio() && pin.direction == direction) ++count;
    return count;
}

} // namespace

ModuleChannels::ModuleChannels(Instance& module, std::int32_t fileChannels, float sampleRate,
                               std::int32_t block)
    : instance(module), inWidth(fileChannels) {
    // The pin counts are read from a processor, so one has to exist before the layout can be
    // chosen.
    Processor& first = instance.addProcessor(sampleRate, block);
    inputsPerProcessor = audioPins(first, Word(VL_PIN_IN));
    outputsPerProcessor = audioPins(first, Word(VL_PIN_OUT));
    const std::string name = "'" + instance.library().path() + "': ";
    if (outputsPerProcessor == 0) throw std::runtime_error(name + "the module has no audio output pin");
    perChannel = inputsPerProcessor == 1;
    if (perChannel) {
        // Starts at 1 because the first processor already serves channel 0. A stereo file on a
        // module with one input and two outputs gets two processors and an output width of 4.
        for (std::int32_t c = 1; c < fileChannels; ++c)
            instance.addProcessor(sampleRate, block);
        outWidth = fileChannels * outputsPerProcessor;
        return;
    }
    if (fileChannels > inputsPerProcessor)
        throw std::runtime_error(name + "the module has " + std::to_string(inputsPerProcessor) +
                                 " audio inputs, too few for " + std::to_string(fileChannels) + " channels");
    outWidth = outputsPerProcessor;
}

// Inputs are filled for all processors before the instance runs, and outputs are read only
// afterwards. Sample f of channel c lies at f * width + c, so frame 3 of channel 1 in stereo is
// element 7.
void ModuleChannels::run(const float* in, float* out, std::int32_t frames) {
    const auto& processors = instance.processors();
    const std::size_t inStride = std::size_t(inWidth), outStride = std::size_t(outWidth);
    for (std::size_t p = 0; p < processors.size(); ++p)
        for (std::int32_t i = 0; i < inputsPerProcessor; ++i) {
            float* input = processors[p]->input(i);
            // Per channel, processor p hears channel p; otherwise input i hears channel i, or silence.
            const std::size_t channel = perChannel ? p : std::size_t(i);
            for (std::int32_t f = 0; f < frames; ++f)
                input[f] = channel < inStride ? in[std::size_t(f) * inStride + channel] : 0.0f;
        }
    instance.run(frames);
    for (std::size_t p = 0; p < processors.size(); ++p)
        for (std::int32_t o = 0; o < outputsPerProcessor; ++o) {
            const float* output = processors[p]->output(o);
            // Outputs of one processor sit side by side: with two outputs each, processor 1's
            // output 0 becomes channel 2.
            const std::size_t channel = p * std::size_t(outputsPerProcessor) + std::size_t(o);
            for (std::int32_t f = 0; f < frames; ++f)
                out[std::size_t(f) * outStride + channel] = output[f];
        }
}

} // namespace vl::host::cli
