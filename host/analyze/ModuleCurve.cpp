/*
 * Runs whole records of samples through one module and returns its answers, one output sample per
 * input sample. The constructor finds the audio pins and rejects a shape the module cannot take;
 * process then builds an instance for a rate on first use and reuses it afterwards. The transfer
 * curve reading is two such runs, up and down the same ramp.
 */
#include "analyze/ModuleCurve.h"

#include "core/ChannelLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vl::host::analyze {
namespace {

constexpr std::int32_t blockSize = 4096;

// Two readings of one input that differ by more than this (samples, 1e-6 V) are two answers.
constexpr float sameAnswer = 1e-7f;

} // namespace

ModuleCurve::ModuleCurve(const ModuleLibrary& library, std::optional<std::string> shape)
    : host(library), where(findMeasuredPins(library)), text(std::move(shape)) {
    if (text && !where.takesCurve())
        throw std::runtime_error("'" + library.description().name + "' takes no curve: it has no text pin '" +
                                 curvePinName + "'");
}

std::vector<float> ModuleCurve::process(const std::vector<float>& input, double rate) {
    // The instance stays for later calls at this rate, so module state carries over between
    // records, and pin texts set after this point no longer reach it.
    auto& instance = byRate[rate];
    if (!instance) {
        instance = host.newInstance();
        for (const auto& [pin, pinText] : others)
            instance->writePinText(pin, pinText);
        if (text) instance->writePinText(where.curve, *text);
        Processor& processor = instance->addProcessor(float(rate), blockSize);
        // The sine is the one channel, into the first audio input: that input streams.
        ChannelLayout(processor.pins(), 1, host.library().path()).reportStreaming(*instance, true);
    }
    Processor& processor = *instance->processors().front();
    float* in = processor.buffer(where.input);
    float* out = processor.buffer(where.output);
    if (!in || !out) throw std::runtime_error("the module gave its audio pins no buffers");
    std::vector<float> output(input.size());
    for (std::size_t done = 0; done < input.size();) {
        // The last block may be shorter: 16384 samples take four full blocks, 2049 fit in one.
        std::size_t n = std::min<std::size_t>(blockSize, input.size() - done);
        std::copy_n(input.begin() + std::ptrdiff_t(done), n, in);
        instance->run(std::int32_t(n));
        std::copy_n(out, n, output.begin() + std::ptrdiff_t(done));
        done += n;
    }
    return output;
}

TransferCurve readTransferCurve(ModuleCurve& curve, double rate) {
    constexpr int steps = 4 * 512; // a quarter of a table entry
    TransferCurve transfer;
    transfer.input.resize(steps + 1);
    // Both ends are included, giving 2049 points: i = 0 is -0.5, i = 1024 exactly 0, i = 2048
    // +0.5.
    for (int i = 0; i <= steps; ++i)
        transfer.input[std::size_t(i)] = float(double(i) / steps - 0.5);
    transfer.output = curve.process(transfer.input, rate);
    std::vector<float> downwards(transfer.input.rbegin(), transfer.input.rend());
    std::vector<float> answers = curve.process(downwards, rate);
    transfer.memoryless = true;
    // Answer i belongs to the input at the mirrored index. A NaN fails the comparison, so it also
    // clears memoryless.
    for (std::size_t i = 0; i < answers.size(); ++i)
        transfer.memoryless &= std::fabs(answers[i] - transfer.output[answers.size() - 1 - i]) <= sameAnswer;
    return transfer;
}

} // namespace vl::host::analyze
