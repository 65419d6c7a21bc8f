// How fast the waveshaper maps samples, side by side with two yardsticks, for three kinds of signal:
// - module: the processor made through makeModule, its routine called through record word 6 as a host does;
// - peer: the same mapping written plainly, with std::floor per sample and branching clamps (host::floorPeer,
//   the peer of vlhost bench);
// - memcpy: what any routine that reads every input and writes every output cannot beat;
// - each mapper of the library called straight, and the plain loops written for speed (bench/PlainLoops.h).
// VL_ISA=sse2|avx2|avx512 forces the module's mapper (capped by the processor) and the mappers timed.
// Also the cost of one table build from the default curve. Figures are samples per nanosecond; the ratios
// are printed at the end.
#include "bench/FloorPeer.h"
#include "bench/IsaSwitch.h"
#include "bench/PlainLoops.h"
#include "support/ModuleDriver.h"
#include "vl/vl_processor.h"
#include "waveshaper/SampleMapping.h"
#include "waveshaper/ShapeText.h"
#include "waveshaper/TransferTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace vl;

constexpr std::int32_t longestStretch = 4096;
const std::int32_t stretches[] = {64, 1024, 4096};
const char* const signalNames[] = {"inside", "clipping", "special"};

// One processor on a module driver, opened, with the default curve built and a streaming input: the
// continuous routine is current. The driver keeps no log, so that a request costs no allocation.
class StreamingProcessor {
  public:
    StreamingProcessor() : processor(host.makeProcessor()) {
        host.keepsLog = false;
        processor.open();
        processor.setShapeText("");
        processor.report(0, VL_PLUG_CHANGED);
        processor.report(1, VL_PLUG_STREAMING);
    }

    void bind(const float* input, float* output) { processor.setBuffers(input, output); }
    void process(std::int32_t count) { processor.process(0, count); }
    const float* table() const { return host.lastArray; }

  private:
    test::ModuleDriver host;
    test::ProcessorDriver processor;
};

// A small generator of its own, so that every run sees the same signals.
std::uint32_t nextRandom(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

std::vector<float> makeSignal(int kind) {
    std::vector<float> samples(longestStretch);
    std::uint32_t seed = 12345;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        const double phase = 2.0 * 3.14159265358979 * double(j) / 61.7;
        switch (kind) {
        case 0: samples[j] = float(0.45 * std::sin(phase)); break; // within the curve's span
        case 1: samples[j] = float(5.0 * std::sin(phase)); break;  // clipping far beyond +-0.5
        default: {
            // A quarter of the samples not a number or infinite, at places no predictor learns.
            const std::uint32_t draw = nextRandom(seed);
            switch (draw % 8) {
            case 0: samples[j] = std::numeric_limits<float>::quiet_NaN(); break;
            case 1: samples[j] = std::numeric_limits<float>::infinity(); break;
            default: samples[j] = float(double(draw % 40000) / 10000.0 - 2.0); break;
            }
            if (draw % 16 == 9) samples[j] = -std::numeric_limits<float>::infinity();
            break;
        }
        }
    }
    return samples;
}

std::vector<float> signals[3];
std::vector<float> output(longestStretch);

std::string nameOf(const char* kind, int signal, std::int32_t count) {
    return std::string(kind) + "/" + signalNames[signal] + "/" + std::to_string(count);
}

void countSamples(benchmark::State& state, std::int32_t count) {
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["samples/ns"] =
        benchmark::Counter(double(count) * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
}

// Where a short stretch starts: at a sample between two entries (the first of each signal is 0 or a clamp,
// which a mapper serves on the entry).
std::int32_t shortStart(std::int32_t count) {
    return count < 64 ? 5 : 0;
}

// Many processors, each on a driver of its own (so with a table of its own) and with buffers of its own, each
// called in turn for one block of in-range samples, as a host with that many voices or tracks calls them;
// beside one alone. Made once, on first use, and kept for the program's life.
constexpr std::int32_t instanceBlock = 64;
constexpr std::size_t manyInstances = 256;

void registerInstances() {
    struct Voice {
        StreamingProcessor processor;
        std::vector<float> input = std::vector<float>(instanceBlock),
                           output = std::vector<float>(instanceBlock);
    };
    static std::vector<std::unique_ptr<Voice>> voices;
    std::uint32_t seed = 777;
    for (std::size_t i = 0; i < manyInstances; ++i) {
        voices.push_back(std::make_unique<Voice>());
        for (float& sample : voices.back()->input)
            sample = float(double(nextRandom(seed) % 12000) / 10000.0 - 0.6);
        voices.back()->processor.bind(voices.back()->input.data(), voices.back()->output.data());
    }
    for (const std::size_t count : {std::size_t(1), manyInstances}) {
        benchmark::RegisterBenchmark(("instances/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) {
                                         for (auto _ : state) {
                                             for (std::size_t i = 0; i < count; ++i)
                                                 voices[i]->processor.process(instanceBlock);
                                             benchmark::ClobberMemory();
                                         }
                                         countSamples(state, instanceBlock * std::int32_t(count));
                                     });
    }
}

void registerBenchmarks(StreamingProcessor& processor, int mapperCap) {
    for (int signal = 0; signal < 3; ++signal) {
        for (std::int32_t count : stretches) {
            const float* input = signals[signal].data();
            benchmark::RegisterBenchmark(nameOf("module", signal, count).c_str(),
                                         [&processor, input, count](benchmark::State& state) {
                                             processor.bind(input, output.data());
                                             for (auto _ : state) {
                                                 processor.process(count);
                                                 benchmark::ClobberMemory();
                                             }
                                             countSamples(state, count);
                                         });
            benchmark::RegisterBenchmark(
                nameOf("peer", signal, count).c_str(), [&processor, input, count](benchmark::State& state) {
                    for (auto _ : state) {
                        host::floorPeer(processor.table(), input, output.data(), count);
                        benchmark::ClobberMemory();
                    }
                    countSamples(state, count);
                });
            benchmark::RegisterBenchmark(
                nameOf("memcpy", signal, count).c_str(), [input, count](benchmark::State& state) {
                    for (auto _ : state) {
                        std::memcpy(output.data(), input, sizeof(float) * std::size_t(count));
                        benchmark::ClobberMemory();
                    }
                    countSamples(state, count);
                });
        }
    }
    for (int which = 0; which <= mapperCap; ++which) {
        const SampleMapperChoice mapper = sampleMapper(which);
        if (!mapper.map) continue;
        // Short stretches beside a long one: what each instruction set's mapper pays per call, and whether
        // one sample more than a group of vectors costs more than that sample.
        for (int signal = 0; signal < 3; ++signal) {
            for (std::int32_t count : {1, 16, 17, 1024}) {
                const float* input = signals[signal].data() + shortStart(count);
                benchmark::RegisterBenchmark(
                    nameOf((std::string("mapper-") + mapper.name).c_str(), signal, count).c_str(),
                    [&processor, mapper, input, count](benchmark::State& state) {
                        for (auto _ : state) {
                            mapper.map(input, output.data(), count, processor.table());
                            benchmark::ClobberMemory();
                        }
                        countSamples(state, count);
                    });
            }
        }
    }
    for (int which = 0; which < host::plainLoopCount; ++which) {
        const host::PlainLoopChoice plain = host::plainLoop(which);
        if (!plain.loop) continue;
        for (int signal = 0; signal < 3; ++signal) {
            for (std::int32_t count : {1, 16, 17, 1024}) {
                const float* input = signals[signal].data() + shortStart(count);
                benchmark::RegisterBenchmark(
                    nameOf((std::string("plain-") + plain.name).c_str(), signal, count).c_str(),
                    [&processor, plain, input, count](benchmark::State& state) {
                        for (auto _ : state) {
                            plain.loop(processor.table(), input, output.data(), count);
                            benchmark::ClobberMemory();
                        }
                        countSamples(state, count);
                    });
            }
        }
    }
    registerInstances();
    benchmark::RegisterBenchmark("table/build/default", [](benchmark::State& state) {
        CurvePoints points{};
        parseShapeText(points, defaultShapeText());
        float table[transferTableLength];
        for (auto _ : state) {
            buildTransferTableFrom(table, points);
            benchmark::DoNotOptimize(table);
            benchmark::ClobberMemory();
        }
    })->Unit(benchmark::kNanosecond);
}

// Prints each run as usual and keeps the figures for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                samplesPerNs[run.benchmark_name()] = rate->second.value * 1e-9;
            else
                nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printSummary(std::ostream& out) const {
        out << "\nSamples per nanosecond, and the module's ratio to the peer and to memcpy\n"
            << std::left << std::setw(10) << "signal" << std::right << std::setw(8) << "samples"
            << std::setw(9) << "module" << std::setw(9) << "peer" << std::setw(9) << "memcpy" << std::setw(13)
            << "module/peer" << std::setw(15) << "module/memcpy" << '\n'
            << std::fixed;
        for (std::int32_t count : stretches) {
            for (int signal = 0; signal < 3; ++signal) {
                const double module = figure(nameOf("module", signal, count));
                const double peer = figure(nameOf("peer", signal, count));
                const double copy = figure(nameOf("memcpy", signal, count));
                out << std::left << std::setw(10) << signalNames[signal] << std::right << std::setw(8)
                    << count << std::setprecision(3) << std::setw(9) << module << std::setw(9) << peer
                    << std::setw(9) << copy << std::setprecision(2) << std::setw(13) << ratio(module, peer)
                    << std::setw(15) << ratio(module, copy) << '\n';
            }
        }
        out << "\nModule: spread of the three signals, (fastest - slowest) / slowest\n";
        for (std::int32_t count : stretches) {
            double low = std::numeric_limits<double>::infinity();
            double high = 0.0;
            for (int signal = 0; signal < 3; ++signal) {
                const double module = figure(nameOf("module", signal, count));
                low = std::min(low, module);
                high = std::max(high, module);
            }
            out << std::setw(8) << count << " samples: " << std::setprecision(1)
                << 100.0 * ratio(high - low, low) << " %\n";
        }
        const double one = figure("instances/1"), many = figure("instances/" + std::to_string(manyInstances));
        if (one > 0.0 && many > 0.0)
            out << '\n'
                << manyInstances << " instances, each with its own buffers and table, block " << instanceBlock
                << ": " << std::setprecision(3) << 1.0 / many << " ns per sample, one instance " << 1.0 / one
                << " (+" << std::setprecision(0) << 100.0 * (one / many - 1.0) << " %)\n";
        const auto build = nanoseconds.find("table/build/default");
        if (build != nanoseconds.end())
            out << "\nOne table build from the default curve: " << std::setprecision(0) << build->second
                << " ns\n";
    }

  private:
    double figure(const std::string& name) const {
        const auto found = samplesPerNs.find(name);
        return found == samplesPerNs.end() ? 0.0 : found->second;
    }
    static double ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

    std::map<std::string, double> samplesPerNs;
    std::map<std::string, double> nanoseconds;
};

} // namespace

// The figures compare like with like only when module and peer give the same samples. The module blends from
// the nearer entry, the peer from entry n: they may differ in the last bit.
bool moduleAgreesWithPeer(StreamingProcessor& processor) {
    std::vector<float> expected(longestStretch);
    for (int signal = 0; signal < 3; ++signal) {
        host::floorPeer(processor.table(), signals[signal].data(), expected.data(), longestStretch);
        processor.bind(signals[signal].data(), output.data());
        processor.process(longestStretch);
        for (std::size_t j = 0; j < expected.size(); ++j) {
            if (std::fabs(expected[j] - output[j]) > 1e-6f) {
                std::cerr << "module and peer differ on the signal " << signalNames[signal] << " at sample "
                          << j << '\n';
                return false;
            }
        }
    }
    return true;
}

int main(int argc, char** argv) {
    for (int signal = 0; signal < 3; ++signal)
        signals[signal] = makeSignal(signal);
    int mapperCap = 0;
    try {
        mapperCap = host::applyIsaSwitch();
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    std::cout << "module's mapper: " << chosenSampleMapper().name << '\n';
    StreamingProcessor processor;
    if (!moduleAgreesWithPeer(processor)) return 1;
    registerBenchmarks(processor, mapperCap);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout);
    benchmark::Shutdown();
    return 0;
}
