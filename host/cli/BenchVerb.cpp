#include "cli/Verbs.h"

#include "base/Format.h"
#include "bench/FloorPeer.h"
#include "cli/NumberCheck.h"
#include "core/Host.h"
#include "testkit/ShapeTexts.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <random>

namespace vl::host::cli {
namespace {

constexpr std::int32_t longest = 4096;
constexpr std::int32_t stretches[] = {64, 1024, 4096};
constexpr int rounds = 3; // the best of these counts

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

    // Inputs a little beyond the curve's range, so that both clamps are taken now and then.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> spread(-0.6f, 0.6f);
    for (std::int32_t i = 0; i < longest; ++i)
        in[i] = spread(random);

    std::vector<float> identity(514);
    for (int n = 0; n < 514; ++n)
        identity[std::size_t(n)] = float(n) / 512.0f - 0.5f;
    const float* table = processor.sharedArray() ? processor.sharedArray() : identity.data();
    auto* object = reinterpret_cast<void*>(processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, object)));

    std::cout << "stretch   module S/ns   floor peer S/ns   memcpy S/ns   module/peer   module/memcpy\n";
    volatile float sink = 0.0f;
    for (std::int32_t count : stretches) {
        double module = measure(count, samplesPerRun, [&] {
            auto routine = reinterpret_cast<ProcessRoutineEntry>(
                processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)));
            routine(object, 0, count);
        });
        sink = sink + out[count - 1];
        double peer = measure(count, samplesPerRun, [&] { floorPeer(table, in, out, count); });
        sink = sink + out[count - 1];
        double copy =
            measure(count, samplesPerRun, [&] { std::memcpy(out, in, std::size_t(count) * sizeof(float)); });
        sink = sink + out[count - 1];
        std::cout << padded(std::to_string(count), 10) << padded(fixed(module, 3), 14)
                  << padded(fixed(peer, 3), 18) << padded(fixed(copy, 3), 14)
                  << padded(fixed(peer > 0 ? module / peer : 0.0, 2), 14)
                  << fixed(copy > 0 ? module / copy : 0.0, 2) << "\n";
    }
    return 0;
}

} // namespace vl::host::cli
