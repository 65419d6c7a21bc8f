#include "cli/Verbs.h"

#include "base/Format.h"
#include "bench/FloorPeer.h"
#include "cli/NumberCheck.h"
#include "core/Host.h"
#include "testkit/ShapeTexts.h"
#include "testkit/TransferOracle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <random>

namespace vl::host::cli {
namespace {

constexpr std::int32_t longest = 4096;
constexpr std::int32_t stretches[] = {16, 64, 1024, 4096};
constexpr std::int32_t shortStretch = 16, longStretch = 1024; // short/long compares their cost per sample
constexpr int passes = 10; // rounds of every figure of a signal, taken in turn; the best of them counts

// Samples per nanosecond of one round of samples.
template <typename F> double measure(std::int32_t count, double samples, F&& body) {
    const long repeats = std::max(1L, long(samples / count));
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < repeats; ++i)
        body();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns > 0 ? double(repeats) * count / ns : 0.0;
}

// The signals: within the curve's span (a little beyond, so both clamps are taken now and then), clipping
// far beyond it, and with an eighth of the samples NaN or infinite at places no predictor learns.
const char* const signalNames[] = {"in range", "clipping", "NaN", "infinities"};
constexpr int signalCount = 4;

void fillSignal(int kind, float* samples) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> spread(-0.6f, 0.6f);
    for (std::int32_t i = 0; i < longest; ++i) {
        samples[i] = kind == 1 ? float(5.0 * std::sin(2.0 * 3.14159265358979 * i / 61.7)) : spread(random);
        const bool special = random() % 8 == 0;
        if (kind == 2 && special) samples[i] = std::numeric_limits<float>::quiet_NaN();
        if (kind == 3 && special)
            samples[i] = random() & 1 ? std::numeric_limits<float>::infinity()
                                      : -std::numeric_limits<float>::infinity();
    }
}

} // namespace

void BenchVerb::add(CLI::App& app) {
    CLI::App* verb =
        addCommand(app, "bench", "Time the module's process routine against a std::floor peer and memcpy");
    verb->add_option("--samples", samplesPerRun, "Samples per timed round of each figure (ten rounds each)")
        ->check(numberIn(1.0e3, 1.0e10))
        ->capture_default_str();
    pinOptions.add(verb);
}

int BenchVerb::run() {
    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    std::vector<PinText> texts; // the waveshaper's "shape" a soft saturation unless given
    if (!pinOptions.resolve(modulePins(host), CurveOptions(), testkit::softSaturationShape, texts)) return 2;
    auto instance = host.newInstance();
    for (const PinText& text : texts)
        instance->writePinText(text.pin, text.text);
    Processor& processor = instance->addProcessor(44100.0f, longest);
    instance->setStreaming(true);
    float* in = processor.input();
    float* out = processor.output();
    if (!in || !out)
        throw std::runtime_error("'" + lib->path() + "': the module has no audio input and output pin");

    // The peer's table: the module's shared one, or for a module without one the straight line's (entry n the
    // input n / 512 - 0.5).
    std::vector<float> identity(transferTableLength);
    for (int n = 0; n < transferTableLength; ++n)
        identity[std::size_t(n)] = float(n) / float(transferTableLastEntry) - 0.5f;
    const float* table = processor.sharedArray() ? processor.sharedArray() : identity.data();
    auto* object = reinterpret_cast<void*>(processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, object)));

    std::cout
        << "signal       stretch   module S/ns   floor peer S/ns   memcpy S/ns   module/peer   module/memcpy\n";
    volatile float sink = 0.0f;
    double worstToPeer = std::numeric_limits<double>::infinity();
    double worstShortToLong = 0.0;
    constexpr int stretchCount = int(sizeof stretches / sizeof stretches[0]);
    for (int signal = 0; signal < signalCount; ++signal) {
        fillSignal(signal, in);
        // Every figure of the signal a round at a time, in turn with all the others, so that a busy moment of
        // a shared machine costs each of them alike; the best round of each counts.
        double module[stretchCount] = {}, peer[stretchCount] = {}, copy[stretchCount] = {};
        for (int pass = 0; pass < passes; ++pass) {
            for (int s = 0; s < stretchCount; ++s) {
                const std::int32_t count = stretches[s];
                module[s] = std::max(module[s], measure(count, samplesPerRun, [&] {
                                         auto routine =
                                             reinterpret_cast<ProcessRoutineEntry>(processor.recordWord(
                                                 VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)));
                                         routine(object, 0, count);
                                     }));
                sink = sink + out[count - 1];
                peer[s] = std::max(peer[s],
                                   measure(count, samplesPerRun, [&] { floorPeer(table, in, out, count); }));
                sink = sink + out[count - 1];
                copy[s] = std::max(copy[s], measure(count, samplesPerRun, [&] {
                                       std::memcpy(out, in, std::size_t(count) * sizeof(float));
                                   }));
                sink = sink + out[count - 1];
            }
        }
        double moduleAt[2] = {0.0, 0.0}; // short, long
        for (int s = 0; s < stretchCount; ++s) {
            const std::int32_t count = stretches[s];
            if (count == shortStretch) moduleAt[0] = module[s];
            if (count == longStretch) moduleAt[1] = module[s];
            if (peer[s] > 0) worstToPeer = std::min(worstToPeer, module[s] / peer[s]);
            std::cout << padded(signalNames[signal], 13) << padded(std::to_string(count), 10)
                      << padded(fixed(module[s], 3), 14) << padded(fixed(peer[s], 3), 18)
                      << padded(fixed(copy[s], 3), 14)
                      << padded(fixed(peer[s] > 0 ? module[s] / peer[s] : 0.0, 2), 14)
                      << fixed(copy[s] > 0 ? module[s] / copy[s] : 0.0, 2) << "\n";
        }
        // Cost per sample of 16-sample stretches over that of 1024-sample ones.
        if (moduleAt[0] > 0) worstShortToLong = std::max(worstShortToLong, moduleAt[1] / moduleAt[0]);
    }
    std::cout << "worst module/peer: " << fixed(worstToPeer, 2) << "\n"
              << "worst short/long (cost per sample, " << shortStretch << " against " << longStretch
              << " samples): " << fixed(worstShortToLong, 2) << "\n";
    return 0;
}

} // namespace vl::host::cli
