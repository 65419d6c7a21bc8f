#include "base/Format.h"
#include "bench/FloorPeer.h"
#include "bench/PlainLoops.h"
#include "cli/Verbs.h"
#include "core/ChannelLayout.h"
#include "core/Host.h"
#include "core/Instance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace vl::host::cli {
namespace {

constexpr std::int32_t longest = 4096;
constexpr std::int32_t stretches[] = {1, 16, 17, 64, 1024, 4096};
constexpr int stretchCount = int(sizeof stretches / sizeof stretches[0]);
constexpr std::int32_t shortStretch = 16, longStretch = 1024; // short/long compares their cost per sample
constexpr std::int32_t shortestCompared = 64;                 // the module meets the plain loops from here up
constexpr int rounds = 15; // rounds of every figure of a signal, taken in turn; the best of them counts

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

// One thing timed: the module's routine as a host calls it, a plain loop, the floor peer, or memcpy. The
// host times the module through its records alone; each mapper called straight is process_benchmark's, which
// links the module's code.
struct Contender {
    enum Kind { routine, plain, peer, copy } kind;
    std::string name;
    PlainLoop loop = nullptr;
};

// What every contender works on.
struct Bench {
    Processor& processor;
    void* object;
    const float* table;
    float* in;
    float* out;
};

// Nanoseconds per sample of one round of about samples samples in stretches of count.
template <typename F> double timed(std::int32_t count, double samples, F&& body) {
    const long repeats = std::max(1L, long(samples / count));
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < repeats; ++i)
        body();
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / (double(repeats) * count);
}

double round(const Contender& c, const Bench& b, std::int32_t count, double samples) {
    switch (c.kind) {
    case Contender::routine:
        return timed(count, samples, [&] {
            auto routine = reinterpret_cast<ProcessRoutineEntry>(
                b.processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine)));
            routine(b.object, 0, count);
        });
    case Contender::plain: return timed(count, samples, [&] { c.loop(b.table, b.in, b.out, count); });
    case Contender::peer: return timed(count, samples, [&] { floorPeer(b.table, b.in, b.out, count); });
    case Contender::copy:
        return timed(count, samples, [&] { std::memcpy(b.out, b.in, std::size_t(count) * sizeof(float)); });
    }
    return 0.0;
}

struct Spread {
    double best = 0.0, median = 0.0, worst = 0.0; // ns per sample
};

Spread spreadOf(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    if (figures.empty()) return {};
    return {figures.front(), figures[figures.size() / 2], figures.back()};
}

std::string percentAbove(double figure, double best) {
    if (best <= 0.0) return "-";
    const std::string percent = fixed(100.0 * (figure / best - 1.0), 0);
    return percent[0] == '-' ? percent : "+" + percent;
}

// A processor's routine and object, as the host's records give them.
struct Call {
    ProcessRoutineEntry routine;
    void* object;
};

// count calls of block samples: of calls[0] .. calls[count - 1] at the start of their buffers, or, walking,
// of calls[0] at one block after another. Every figure of the many goes through this one call site: the
// 32-bit build's figure of one alone moved by 8 % from one call site to another.
__attribute__((noinline)) void callInTurn(const Call* calls, std::size_t count, bool walking,
                                          std::int32_t block) {
    for (std::size_t i = 0; i < count; ++i) {
        const Call& call = calls[walking ? 0 : i];
        call.routine(call.object, walking ? std::int32_t(i) * block : 0, block);
    }
}

// Many processors, each called in turn for one block of 64 in-range samples, as a host with that many voices
// or tracks calls them, each with buffers of its own: the cost per sample beside that of one alone, the best
// of the rounds of each. Either each in an instance of its own, with a table of its own (tracks), or all in
// one instance, whose processors share its table by the number the host gives them (voices of one module).
// One alone is timed twice: on one block again and again, whose every branch the processor's predictor soon
// knows by heart, and walking the very samples of the many in stretches of 64 through a buffer of them all,
// as new sound comes to a lone processor block by block.
void manyProcessors(Host& host, const std::vector<PinText>& texts, double samplesPerRun, bool oneInstance) {
    constexpr std::int32_t block = 64;
    constexpr std::size_t counts[] = {1, 256};
    // The spread of each figure's rounds is printed as the median and the slowest above the best, in %.
    const auto fillBlock = [](float* samples, std::size_t which) {
        std::mt19937 random{std::uint32_t(which)};
        std::uniform_real_distribution<float> spread(-0.6f, 0.6f);
        for (std::int32_t j = 0; j < block; ++j)
            samples[j] = spread(random);
    };
    std::vector<std::unique_ptr<Instance>> instances;
    std::vector<Call> calls;
    for (std::size_t i = 0; i < counts[1]; ++i) {
        if (!oneInstance || instances.empty()) {
            instances.push_back(host.newInstance());
            for (const PinText& text : texts)
                instances.back()->writePinText(text.pin, text.text);
        }
        Instance& instance = *instances.back();
        Processor& processor = instance.addProcessor(44100.0f, block);
        if (!processor.input() || !processor.output()) return;
        fillBlock(processor.input(), i);
    }
    auto walking = host.newInstance();
    for (const PinText& text : texts)
        walking->writePinText(text.pin, text.text);
    Processor& walker = walking->addProcessor(44100.0f, block * std::int32_t(counts[1]));
    for (std::size_t i = 0; i < counts[1]; ++i)
        fillBlock(walker.input() + i * block, i);
    walking->setStreaming(true);
    // Every processor's input streams, so that each runs its continuous routine: one told nothing would
    // count down to "output settled" and ask the host on every call.
    for (const auto& instance : instances)
        instance->setStreaming(true);
    for (const auto& instance : instances)
        for (const auto& processor : instance->processors())
            calls.push_back(
                {reinterpret_cast<ProcessRoutineEntry>(
                     processor->recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine))),
                 reinterpret_cast<void*>(processor->recordWord(VL_WORD_INDEX(ProcessorHostRecord, object)))});
    const Call walk{reinterpret_cast<ProcessRoutineEntry>(
                        walker.recordWord(VL_WORD_INDEX(ProcessorHostRecord, currentRoutine))),
                    reinterpret_cast<void*>(walker.recordWord(VL_WORD_INDEX(ProcessorHostRecord, object)))};
    const double samplesPerCall = double(block) * double(counts[1]);
    std::vector<double> figures[3]; // the many, one alone, one alone walking: every round's
    for (int pass = 0; pass < rounds; ++pass) {
        figures[0].push_back(timed(block * std::int32_t(counts[1]), samplesPerRun,
                                   [&] { callInTurn(calls.data(), counts[1], false, block); }));
        figures[1].push_back(timed(block, samplesPerRun, [&] { callInTurn(calls.data(), 1, false, block); }));
        figures[2].push_back(timed(std::int32_t(samplesPerCall), samplesPerRun,
                                   [&] { callInTurn(&walk, counts[1], true, block); }));
    }
    const Spread many = spreadOf(figures[0]), alone = spreadOf(figures[1]), walked = spreadOf(figures[2]);
    const auto spreadText = [](const Spread& s) {
        return "(rounds " + percentAbove(s.median, s.best) + " " + percentAbove(s.worst, s.best) + " %)";
    };
    std::cout << (oneInstance ? "" : "\n") << counts[1]
              << (oneInstance ? " processors of one instance, each with its own buffers, sharing its table"
                              : " instances, each with its own buffers and table")
              << ", block " << block << ": " << fixed(many.best, 3) << " ns per sample " << spreadText(many)
              << "\n  one alone " << fixed(alone.best, 3) << " " << spreadText(alone) << ": "
              << percentAbove(many.best, alone.best) << " %; one alone walking their " << counts[1]
              << " blocks " << fixed(walked.best, 3) << " " << spreadText(walked) << ": "
              << percentAbove(many.best, walked.best) << " %\n";
}

} // namespace

int runBench(const BenchOptions& o) {
    auto lib = ModuleLibrary::load(o.library);
    Host host(*lib);
    std::vector<PinText> texts; // the waveshaper's "shape" the default curve unless given
    if (!o.pins.resolve(modulePins(host), CurveOptions(), true, texts)) return 2;
    if (o.manyOnly) {
        manyProcessors(host, texts, o.samplesPerRun, false);
        manyProcessors(host, texts, o.samplesPerRun, true);
        return 0;
    }
    auto instance = host.newInstance();
    for (const PinText& text : texts)
        instance->writePinText(text.pin, text.text);
    Processor& processor = instance->addProcessor(44100.0f, longest);
    float* in = processor.input();
    float* out = processor.output();
    if (!in || !out)
        throw std::runtime_error("'" + lib->path() + "': the module has no audio input and output pin");
    // The signal is one channel, into the first audio input: that input streams.
    ChannelLayout(processor.pins(), 1, lib->path()).reportStreaming(*instance, true);

    // The table the plain loops and the peer read: the module's shared one where it is long enough for them,
    // else the straight line's (entry n the input n / 512 - 0.5).
    std::int32_t moduleTableLength = 0;
    float* moduleTable = processor.sharedArray()
                             ? host.sharedArrays().find(processor.sharedArrayName(), &moduleTableLength)
                             : nullptr;
    std::vector<float> identity(plainLoopTableLength);
    for (std::int32_t n = 0; n < plainLoopTableLength; ++n)
        identity[std::size_t(n)] = float(n) / float(plainLoopTableLength - 2) - 0.5f;
    const Bench bench{
        processor, reinterpret_cast<void*>(processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, object))),
        moduleTable && moduleTableLength >= plainLoopTableLength ? moduleTable : identity.data(), in, out};

    std::vector<Contender> contenders{{Contender::routine, "module"}};
    std::cout << "plain loops:\n";
    const std::size_t firstPlain = contenders.size();
    for (int which = 0; which < plainLoopCount; ++which) {
        const PlainLoopChoice plain = plainLoop(which);
        std::cout << "  " << padded(plain.name, 13) << plain.about
                  << (plain.loop ? "" : " (not on this processor)") << "\n";
        if (plain.loop) contenders.push_back({Contender::plain, plain.name, plain.loop});
    }
    const std::size_t afterPlain = contenders.size();
    contenders.push_back({Contender::peer, "floor peer"});
    contenders.push_back({Contender::copy, "memcpy"});
    std::cout << "  " << padded("floor peer", 13) << "double, std::floor, branches\n"
              << "ns per sample, the best of " << rounds << " rounds of " << fixed(o.samplesPerRun, 0)
              << " samples each\n";

    const auto heading = [&] {
        std::cout << padded("signal", 13) << padded("stretch", 10);
        for (const Contender& c : contenders)
            std::cout << padded(c.name, std::max<std::size_t>(c.name.size() + 2, 9));
        std::cout << "\n";
    };
    heading();
    // spreads[signal][stretch][contender]
    std::vector<std::vector<std::vector<Spread>>> spreads(
        signalCount, std::vector<std::vector<Spread>>(stretchCount, std::vector<Spread>(contenders.size())));
    volatile float sink = 0.0f;
    for (int signal = 0; signal < signalCount; ++signal) {
        fillSignal(signal, in);
        // Every figure of the signal a round at a time, in turn with all the others, so that a busy moment of
        // a shared machine costs each of them alike.
        std::vector<std::vector<std::vector<double>>> figures(
            stretchCount, std::vector<std::vector<double>>(contenders.size()));
        for (int pass = 0; pass < rounds; ++pass) {
            for (int s = 0; s < stretchCount; ++s) {
                for (std::size_t c = 0; c < contenders.size(); ++c) {
                    figures[std::size_t(s)][c].push_back(
                        round(contenders[c], bench, stretches[s], o.samplesPerRun));
                    sink = sink + out[stretches[s] - 1];
                }
            }
        }
        for (int s = 0; s < stretchCount; ++s) {
            std::cout << padded(signalNames[signal], 13) << padded(std::to_string(stretches[s]), 10);
            for (std::size_t c = 0; c < contenders.size(); ++c) {
                const Spread spread = spreadOf(figures[std::size_t(s)][c]);
                spreads[std::size_t(signal)][std::size_t(s)][c] = spread;
                std::cout << padded(fixed(spread.best, 3),
                                    std::max<std::size_t>(contenders[c].name.size() + 2, 9));
            }
            std::cout << "\n";
        }
    }

    std::cout << "\nspread of the rounds: the median and the slowest round above the best, in %\n";
    heading();
    for (int signal = 0; signal < signalCount; ++signal) {
        for (int s = 0; s < stretchCount; ++s) {
            std::cout << padded(signalNames[signal], 13) << padded(std::to_string(stretches[s]), 10);
            for (std::size_t c = 0; c < contenders.size(); ++c) {
                const Spread& spread = spreads[std::size_t(signal)][std::size_t(s)][c];
                std::cout << padded(percentAbove(spread.median, spread.best) + " " +
                                        percentAbove(spread.worst, spread.best),
                                    std::max<std::size_t>(contenders[c].name.size() + 2, 9));
            }
            std::cout << "\n";
        }
    }

    // The worst case over the signals and the stretches of 64 samples and more, as a ratio of speeds.
    const auto worstAgainst = [&](std::size_t c, std::size_t against, std::string& where) {
        double worst = std::numeric_limits<double>::infinity();
        for (int signal = 0; signal < signalCount; ++signal) {
            for (int s = 0; s < stretchCount; ++s) {
                if (stretches[s] < shortestCompared) continue;
                const auto& row = spreads[std::size_t(signal)][std::size_t(s)];
                const double ratio = row[c].best > 0.0 ? row[against].best / row[c].best : 0.0;
                if (ratio < worst) {
                    worst = ratio;
                    where = std::string(signalNames[signal]) + ", " + std::to_string(stretches[s]);
                }
            }
        }
        return worst;
    };
    std::cout << "\nspeed against the strongest plain loop here (above 1: faster), the worst at "
              << shortestCompared << " to " << longest << " samples\n";
    std::size_t strongest = firstPlain;
    for (std::size_t c = firstPlain; c < afterPlain; ++c) {
        const auto& row = spreads[0][std::size_t(stretchCount - 2)]; // in range, 1024
        if (row[c].best < row[strongest].best) strongest = c;
    }
    for (std::size_t c = 0; c < firstPlain; ++c) {
        std::string where, whereScalar;
        const double ratio = worstAgainst(c, strongest, where);
        std::cout << "  " << padded(contenders[c].name, 9) << "/ " << padded(contenders[strongest].name, 13)
                  << fixed(ratio, 2) << " (" << where << ")   / scalar "
                  << fixed(worstAgainst(c, firstPlain, whereScalar), 2) << " (" << whereScalar << ")\n";
    }

    std::cout << "\nns per call, in range:";
    for (const std::int32_t count : {1, 16, 17}) {
        const int s = int(std::find(stretches, stretches + stretchCount, count) - stretches);
        std::cout << "  " << count << ": ";
        for (std::size_t c = 0; c < firstPlain; ++c)
            std::cout << (c ? " " : "") << contenders[c].name << " "
                      << fixed(spreads[0][std::size_t(s)][c].best * count, 2);
    }
    std::cout << "\n";

    const std::size_t peerAt = afterPlain;
    double worstToPeer = std::numeric_limits<double>::infinity();
    double worstShortToLong = 0.0;
    for (int signal = 0; signal < signalCount; ++signal) {
        const auto& rows = spreads[std::size_t(signal)];
        double shortCost = 0.0, longCost = 0.0;
        for (int s = 0; s < stretchCount; ++s) {
            if (stretches[s] >= shortStretch && rows[std::size_t(s)][0].best > 0.0)
                worstToPeer =
                    std::min(worstToPeer, rows[std::size_t(s)][peerAt].best / rows[std::size_t(s)][0].best);
            if (stretches[s] == shortStretch) shortCost = rows[std::size_t(s)][0].best;
            if (stretches[s] == longStretch) longCost = rows[std::size_t(s)][0].best;
        }
        if (longCost > 0.0) worstShortToLong = std::max(worstShortToLong, shortCost / longCost);
    }
    manyProcessors(host, texts, o.samplesPerRun, false);
    manyProcessors(host, texts, o.samplesPerRun, true);
    std::cout << "worst module/peer: " << fixed(worstToPeer, 2) << " (stretches of " << shortStretch
              << " samples and more)\n"
              << "worst short/long (cost per sample, " << shortStretch << " against " << longStretch
              << " samples): " << fixed(worstShortToLong, 2) << "\n";
    return 0;
}

} // namespace vl::host::cli
