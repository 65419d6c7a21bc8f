// Every mapper of the waveshaper beside the plain loops, timed on one table in one process, on this system
// and under Wine alike (it needs nothing beyond the standard library): ns per sample for in-range, clipping
// mixed (NaN, +-inf) and silent signals at 1 to 4096 samples a call, the best of the rounds with the median
// and slowest above it. VL_ISA caps the mappers timed (and names the one the library would run).
#include "bench/IsaSwitch.h"
#include "bench/PlainLoops.h"
#include "waveshaper/SampleMapping.h"
#include "waveshaper/ShapeText.h"
#include "waveshaper/TransferTable.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vl;

constexpr std::int32_t longest = 4096;
constexpr int rounds = 15;
const std::int32_t counts[] = {1, 16, 17, 64, 1024, 4096};
const char* const signalNames[] = {"in range", "clipping", "mixed", "silence"};

std::vector<float> makeSignal(int kind) {
    std::vector<float> samples(longest);
    std::uint32_t seed = 12345;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        const double phase = 2.0 * 3.14159265358979 * double(j + 5) / 61.7; // sample 0 between entries
        seed = seed * 1664525u + 1013904223u;
        const std::uint32_t draw = seed >> 8;
        switch (kind) {
        case 0: samples[j] = float(0.45 * std::sin(phase)); break;
        case 1: samples[j] = float(5.0 * std::sin(phase)); break;
        case 3: samples[j] = 0.0f; break; // what hosts feed between notes
        default:
            // A quarter not a number or infinite, at places no predictor learns.
            switch (draw % 8) {
            case 0: samples[j] = std::numeric_limits<float>::quiet_NaN(); break;
            case 1: samples[j] = draw % 16 == 9 ? -INFINITY : INFINITY; break;
            default: samples[j] = float(double(draw % 40000) / 10000.0 - 2.0); break;
            }
        }
    }
    return samples;
}

struct Spread {
    double best, median, worst; // ns per sample
};

// Rounds of about 4 million samples each, calls of count samples.
template <typename Call> Spread timed(std::int32_t count, const Call& call) {
    const long calls = std::max(1L, 4000000L / count);
    for (long c = 0; c < calls / 4; ++c)
        call(); // warm up
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (long c = 0; c < calls; ++c)
            call();
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        figures.push_back(took.count() / double(calls) / double(count));
    }
    std::sort(figures.begin(), figures.end());
    return {figures.front(), figures[figures.size() / 2], figures.back()};
}

} // namespace

int main() {
    int cap = 0;
    try {
        cap = host::applyIsaSwitch();
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    CurvePoints points{};
    parseShapeText(points, defaultShapeText());
    std::vector<float> table(transferTableLength, 0.0f);
    buildTransferTableFrom(table.data(), points);
    std::vector<float> out(longest);

    // A mapper or a plain loop, called through its address as a host calls a routine.
    struct Contender {
        std::string name;
        SampleMapper map;
        host::PlainLoop loop;
    };
    std::vector<Contender> contenders;
    for (int which = 0; which <= cap; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (mapper.map) contenders.push_back({std::string("mapper ") + mapper.name, mapper.map, nullptr});
    }
    for (int which = 0; which < host::plainLoopCount; ++which) {
        const host::PlainLoopChoice plain = host::plainLoop(which);
        if (plain.loop) contenders.push_back({std::string("plain ") + plain.name, nullptr, plain.loop});
    }
    std::printf("library's mapper under VL_ISA here: %s; ns per sample, best of %d rounds (median, slowest "
                "above it in %%)\n",
                chosenSampleMapper().name, rounds);
    for (int kind = 0; kind < 4; ++kind) {
        const std::vector<float> signal = makeSignal(kind);
        std::printf("\n%-10s", signalNames[kind]);
        for (std::int32_t count : counts)
            std::printf("%18d", count);
        std::printf("\n");
        for (const Contender& contender : contenders) {
            std::printf("%-18s", contender.name.c_str());
            for (std::int32_t count : counts) {
                volatile float sink = 0.0f;
                const Spread spread = timed(count, [&] {
                    if (contender.map)
                        contender.map(signal.data(), out.data(), count, table.data());
                    else
                        contender.loop(table.data(), signal.data(), out.data(), count);
                    sink = out[0];
                });
                std::printf("  %6.3f +%3.0f +%3.0f", spread.best, 100.0 * (spread.median / spread.best - 1.0),
                            100.0 * (spread.worst / spread.best - 1.0));
            }
            std::printf("\n");
        }
    }
    return 0;
}
