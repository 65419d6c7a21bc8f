/*
 * Runs samples through a module carrying one shape text, with an instance built on the first use
 * of a rate and kept for later calls at that rate. readTransferCurve sends a ramp down the same
 * path and pairs it with the answer.
 */
#include "analyze/ModuleCurve.h"

#include <algorithm>
#include <stdexcept>

namespace vl::host::analyze {
namespace {

constexpr std::int32_t blockSize = 4096;

} // namespace

ModuleCurve::ModuleCurve(const ModuleLibrary& library, std::string shape)
    : host(library), text(std::move(shape)) {}

std::vector<float> ModuleCurve::process(const std::vector<float>& input, double rate) {
    // A rate not seen before gets a null pointer here, which the block below fills.
    auto& instance = byRate[rate];
    if (!instance) {
        instance = host.newInstance();
        instance->writePinText(0, text);
        Processor& processor = instance->addProcessor(float(rate), blockSize);
        if (!processor.input() || !processor.output())
            throw std::runtime_error("the module has no audio input and output pin");
        instance->setStreaming(true);
    }
    Processor& processor = *instance->processors().front();
    std::vector<float> output(input.size());
    // Input goes through in pieces of at most blockSize: 10000 samples run as 4096, 4096 and 1808,
    // and empty input runs nothing.
    for (std::size_t done = 0; done < input.size();) {
        std::size_t n = std::min<std::size_t>(blockSize, input.size() - done);
        std::copy_n(input.begin() + std::ptrdiff_t(done), n, processor.input());
        instance->run(std::int32_t(n));
        std::copy_n(processor.output(), n, output.begin() + std::ptrdiff_t(done));
        done += n;
    }
    return output;
}

TransferCurve readTransferCurve(ModuleCurve& curve, double rate) {
    // 2048 steps make 2049 points, since both ends are included; i = 1024 gives exactly 0.
    constexpr int steps = 4 * 512; // a quarter of a table entry
    TransferCurve transfer;
    transfer.input.resize(steps + 1);
    for (int i = 0; i <= steps; ++i)
        transfer.input[std::size_t(i)] = float(double(i) / steps - 0.5);
    transfer.output = curve.process(transfer.input, rate);
    return transfer;
}

} // namespace vl::host::analyze
