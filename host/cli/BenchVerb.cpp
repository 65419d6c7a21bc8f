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
constexpr int rounds = 5;                                     // the best of these counts

// Samples per nanosecond of the best round.
template <typename F> double measure(std::int32_t count, double samplesPerRun, F&& body) {
    long repeats = std::max(1L, long(samplesPerRun / count));
    double best = 0.0;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        for (long i = 0; i < repeats; ++i)
            body();
        double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (ns > 0) best = std::max(best, double(repeats) * count / ns);
    }
    return best;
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
    verb->add_option("--samples", samplesPerRun, "Samples per timed round and stretch length")
        ->check(numberIn(1.0e3, 1.0e10))
        ->capture_default_str();
}

int BenchVerb::run() {
    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    auto instance = host.newInstance();
    instance->writePinText(0, testkit::softSaturationShape);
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
    for (int signal = 0; signal < signalCount; ++signal) {
        fillSignal(signal, in);
        double moduleAt[2] = {0.0, 0.0}; // short, long
        for (std::int32_t count : stretches) {
            // Module and peer in turn, so that both see the same state of a shared machine.
            double module = 0.0, peer = 0.0;
            for (int turn = 0; turn < 2; ++turn) {
                module = std::max(module, measure(count, samplesPerRun / 2, [&] {
                                      auto routine =
                                          reinterpret_cast<ProcessRoutineEntry>(processor.recordWord(
                                              VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)));
                                      routine(object, 0, count);
                                  }));
                sink = sink + out[count - 1];
                peer = std::max(peer,
                                measure(count, samplesPerRun / 2, [&] { floorPeer(table, in, out, count); }));
                sink = sink + out[count - 1];
            }
            double copy = measure(count, samplesPerRun,
                                  [&] { std::memcpy(out, in, std::size_t(count) * sizeof(float)); });
            sink = sink + out[count - 1];
            if (count == shortStretch) moduleAt[0] = module;
            if (count == longStretch) moduleAt[1] = module;
            if (peer > 0) worstToPeer = std::min(worstToPeer, module / peer);
            std::cout << padded(signalNames[signal], 13) << padded(std::to_string(count), 10)
                      << padded(fixed(module, 3), 14) << padded(fixed(peer, 3), 18)
                      << padded(fixed(copy, 3), 14) << padded(fixed(peer > 0 ? module / peer : 0.0, 2), 14)
                      << fixed(copy > 0 ? module / copy : 0.0, 2) << "\n";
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
