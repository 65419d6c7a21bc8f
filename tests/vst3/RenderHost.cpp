// A small offline VST 3 host on the SDK's hosting classes, for the bundle tests and the benchmark:
//
//   vst3-render BUNDLE --classes
//       the factory's classes, one line each (category, name, class id); none for a factory without
//   vst3-render BUNDLE [--in RAW | --seconds S] --channels N [--rate R] [--block B] --out RAW
//               [--text NAME=TEXT]... [--load-state FILE] [--save-state FILE] [--program NAME]
//               [--preset-file FILE]
//       RAW files are interleaved 32-bit floats (without --in, a test tone of S seconds goes in). The texts
//       go in as a state chunk, as a saved project would bring them; --load-state then sets the chunk in FILE
//       ("state refused" on standard output when the plug-in refuses it, and the render goes on); --program
//       then selects the program of that name through the controller's program-change parameter, as a host's
//       program menu does; --preset-file then loads a .vstpreset into component and controller through the
//       SDK's preset file classes, as a host's preset browser does; --save-state writes the state after the
//       render. Component and controller are connected as hosts connect them.
//       --count-allocations (where the build counts them) sets the texts empty again every eighth block and
//       prints the operator new calls made inside process.
//   vst3-render BUNDLE --bench --channels N --block B [--seconds S] [--module LIB]
//       the time per process call through the bundle and, with --module, through the module alone as
//       vlhost's process runs it, on a test tone.
#include "HostedPlugin.h"
#include "bridgecore/ChannelLayout.h"
#include "bridgecore/StateChunk.h"
#include "core/Instance.h"
#include "core/ModuleLibrary.h"
#include "core/SharedArrays.h"
#ifdef VL_COUNT_ALLOCATIONS
#include "testkit/AllocationCounter.h"
#endif

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/hosting/processdata.h"
#include "public.sdk/source/vst/utility/stringconvert.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

struct Options {
    std::string bundle, in, out, loadState, saveState, module, program, presetFile;
    bool classes = false, bench = false, countAllocations = false;
    int channels = 2, block = 1024;
    double rate = 48000, seconds = 2;
    std::vector<vl::bridge::NamedText> texts;
};

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

Options parse(int argc, char** argv) {
    Options o;
    if (argc < 2) fail("usage: vst3-render BUNDLE [options]");
    o.bundle = argv[1];
    for (int k = 2; k < argc; ++k) {
        const std::string a = argv[k];
        auto value = [&]() -> std::string {
            if (k + 1 >= argc) fail(a + " needs a value");
            return argv[++k];
        };
        if (a == "--classes")
            o.classes = true;
        else if (a == "--bench")
            o.bench = true;
        else if (a == "--count-allocations")
            o.countAllocations = true;
        else if (a == "--in")
            o.in = value();
        else if (a == "--out")
            o.out = value();
        else if (a == "--channels")
            o.channels = std::stoi(value());
        else if (a == "--rate")
            o.rate = std::stod(value());
        else if (a == "--block")
            o.block = std::stoi(value());
        else if (a == "--seconds")
            o.seconds = std::stod(value());
        else if (a == "--load-state")
            o.loadState = value();
        else if (a == "--save-state")
            o.saveState = value();
        else if (a == "--module")
            o.module = value();
        else if (a == "--program")
            o.program = value();
        else if (a == "--preset-file")
            o.presetFile = value();
        else if (a == "--text") {
            const std::string t = value();
            const std::size_t eq = t.find('=');
            if (eq == std::string::npos) fail("--text takes NAME=TEXT");
            o.texts.push_back({t.substr(0, eq), t.substr(eq + 1)});
        } else
            fail("unknown option " + a);
    }
    return o;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) fail("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) fail("cannot write " + path);
}

SpeakerArrangement arrangementOf(int channels) {
    return channels == 1   ? SpeakerArr::kMono
           : channels == 2 ? SpeakerArr::kStereo
                           : (SpeakerArrangement(1) << channels) - 1;
}

// A plug-in of the bundle, set up for offline processing of channels at block.
class Plugin {
  public:
    Plugin(const std::string& bundle, int channels, double rate, int block)
        : hosted(bundle), component(hosted.component), controller(hosted.controller), block(block) {
        processor = FUnknownPtr<IAudioProcessor>(component);
        if (!processor) fail("the component processes no audio");
        SpeakerArrangement in = arrangementOf(channels), out = arrangementOf(channels);
        if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue)
            fail("the plug-in refuses " + std::to_string(channels) + " channels");
        ProcessSetup setup{kOffline, kSample32, block, rate};
        if (processor->setupProcessing(setup) != kResultOk) fail("the plug-in refuses the setup");
        component->activateBus(kAudio, kInput, 0, true);
        component->activateBus(kAudio, kOutput, 0, true);
        data.prepare(*component, block, kSample32);
    }
    ~Plugin() { data.unprepare(); }

    bool setState(const std::string& bytes) { return hosted.setState(bytes); }
    // The program of that name, chosen through the program-change parameter of the controller's first list.
    void selectProgram(const std::string& name) {
        FUnknownPtr<IUnitInfo> units(controller);
        ProgramListInfo list{};
        if (!units || units->getProgramListInfo(0, list) != kResultOk)
            fail("the plug-in has no program list");
        for (int32 k = 0; k < list.programCount; ++k) {
            String128 title = {};
            units->getProgramName(list.id, k, title);
            if (Steinberg::Vst::StringConvert::convert(title) != name) continue;
            const ParamValue value = list.programCount > 1 ? double(k) / double(list.programCount - 1) : 0.0;
            for (int32 p = 0; p < controller->getParameterCount(); ++p) {
                ParameterInfo info{};
                controller->getParameterInfo(p, info);
                if (info.flags & ParameterInfo::kIsProgramChange) {
                    controller->setParamNormalized(info.id, value);
                    return;
                }
            }
            fail("the plug-in has no program-change parameter");
        }
        fail("no program '" + name + "'");
    }
    // A preset file of the format into component and controller; its class must be this plug-in's.
    void loadPresetFile(const std::string& path) {
        const std::string bytes = readFile(path);
        MemoryStream stream(const_cast<char*>(bytes.data()), TSize(bytes.size()));
        if (!PresetFile::loadPreset(&stream, FUID::fromTUID(hosted.classId.data()), component, controller))
            fail("the plug-in does not load " + path);
    }
    std::string state() { return hosted.state(); }
    void start() {
        if (component->setActive(true) != kResultOk) fail("the plug-in does not activate");
        processor->setProcessing(true);
    }
    void stop() {
        processor->setProcessing(false);
        component->setActive(false);
    }
    // frames (at most the block) of interleaved in through the plug-in into interleaved out.
    void process(const float* in, float* out, int frames, int channels) {
        data.numSamples = frames;
        for (int c = 0; c < channels; ++c)
            for (int f = 0; f < frames; ++f)
                data.inputs[0].channelBuffers32[c][f] =
                    in[std::size_t(f) * std::size_t(channels) + std::size_t(c)];
#ifdef VL_COUNT_ALLOCATIONS
        vl::host::startCountingAllocations();
        const tresult processed = processor->process(data);
        allocations += vl::host::stopCountingAllocations().allocations;
#else
        const tresult processed = processor->process(data);
#endif
        if (processed != kResultOk) fail("process failed");
        for (int c = 0; c < channels; ++c)
            for (int f = 0; f < frames; ++f)
                out[std::size_t(f) * std::size_t(channels) + std::size_t(c)] =
                    data.outputs[0].channelBuffers32[c][f];
    }

  private:
    HostedPlugin hosted;
    IPtr<IComponent>& component;
    IPtr<IEditController>& controller;
    int block;
    FUnknownPtr<IAudioProcessor> processor;

  public:
    long allocations = 0; // operator new calls inside process, where counted
    HostProcessData data;
};

int classes(const Options& o) {
    std::string error;
    auto module = VST3::Hosting::Module::create(o.bundle, error);
    if (!module) fail("cannot load " + o.bundle + ": " + error);
    for (const auto& info : module->getFactory().classInfos())
        std::cout << info.category() << "\t" << info.name() << "\t" << info.ID().toString() << "\n";
    return 0;
}

int render(const Options& o) {
    const std::size_t width = std::size_t(o.channels);
    std::vector<float> in;
    if (o.in.empty()) {
        // A test tone of --seconds, each channel its own phase.
        in.resize(std::size_t(o.seconds * o.rate) * width);
        for (std::size_t k = 0; k < in.size(); ++k)
            in[k] = float(0.7 * std::sin(0.05 * double(k / width) + double(k % width)));
    } else {
        const std::string bytes = readFile(o.in);
        in.resize(bytes.size() / sizeof(float));
        std::copy_n(bytes.data(), in.size() * sizeof(float), reinterpret_cast<char*>(in.data()));
    }
    const std::size_t frames = in.size() / width;
    std::vector<float> out(frames * width);
    Plugin plugin(o.bundle, o.channels, o.rate, o.block);
    if (!o.texts.empty()) {
        vl::bridge::BridgeState state;
        state.texts = o.texts;
        if (!plugin.setState(vl::bridge::encodeState(state))) fail("the plug-in refuses the texts");
    }
    if (!o.loadState.empty() && !plugin.setState(readFile(o.loadState))) std::cout << "state refused\n";
    if (!o.program.empty()) plugin.selectProgram(o.program);
    if (!o.presetFile.empty()) plugin.loadPresetFile(o.presetFile);
    plugin.start();
    vl::bridge::BridgeState changed;
    for (const auto& text : o.texts)
        changed.texts.push_back({text.name, ""});
    const std::string restate = vl::bridge::encodeState(changed);
    std::size_t blocks = 0;
    for (std::size_t done = 0; done < frames; ++blocks) {
        const int n = int(std::min<std::size_t>(frames - done, std::size_t(o.block)));
        // The texts change now and then while processing, as a host's automation of a preset would.
        if (o.countAllocations && blocks % 8 == 7) plugin.setState(restate);
        plugin.process(in.data() + done * width, out.data() + done * width, n, o.channels);
        done += std::size_t(n);
    }
    plugin.stop();
    if (o.countAllocations) std::cout << "allocations in process: " << plugin.allocations << "\n";
    writeFile(o.out, std::string(reinterpret_cast<const char*>(out.data()), out.size() * sizeof(float)));
    if (!o.saveState.empty()) writeFile(o.saveState, plugin.state());
    return 0;
}

// Nanoseconds per call of call(), over calls taking about seconds.
template <typename Call> double timePerCall(double seconds, Call call) {
    using clock = std::chrono::steady_clock;
    long calls = 0;
    const auto start = clock::now();
    const auto until = start + std::chrono::duration<double>(seconds);
    auto now = start;
    do {
        for (int k = 0; k < 64; ++k)
            call();
        calls += 64;
        now = clock::now();
    } while (now < until);
    return std::chrono::duration<double, std::nano>(now - start).count() / double(calls);
}

int bench(const Options& o) {
    const std::size_t width = std::size_t(o.channels), frames = std::size_t(o.block);
    std::vector<float> in(frames * width), out(frames * width);
    for (std::size_t f = 0; f < frames; ++f)
        for (std::size_t c = 0; c < width; ++c)
            in[f * width + c] = float(0.7 * std::sin(0.05 * double(f) + double(c)));
    Plugin plugin(o.bundle, o.channels, o.rate, o.block);
    plugin.start();
    const double bundle =
        timePerCall(o.seconds, [&] { plugin.process(in.data(), out.data(), o.block, o.channels); });
    plugin.stop();
    std::printf("block %d, %d channels: through the bundle %.0f ns per call", o.block, o.channels, bundle);
    if (!o.module.empty()) {
        // The module alone, as process runs it: one instance, one processor per channel, the same copies.
        auto library = vl::host::ModuleLibrary::load(o.module);
        vl::host::SharedArrays shared;
        vl::host::Instance instance(*library, shared, 1);
        for (int c = 0; c < o.channels; ++c)
            instance.addProcessor(float(o.rate), o.block);
        instance.setStreaming(true);
        std::vector<float*> inputs, outputs;
        for (const auto& processor : instance.processors()) {
            inputs.push_back(processor->input(0));
            outputs.push_back(processor->output(0));
        }
        const double alone = timePerCall(o.seconds, [&] {
            for (std::size_t p = 0; p < inputs.size(); ++p)
                for (std::size_t f = 0; f < frames; ++f)
                    inputs[p][f] = in[f * width + p];
            instance.run(o.block);
            for (std::size_t p = 0; p < outputs.size(); ++p)
                for (std::size_t f = 0; f < frames; ++f)
                    out[f * width + p] = outputs[p][f];
        });
        std::printf(", the module alone %.0f ns per call (bundle / alone %.2f)", alone, bundle / alone);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const Options o = parse(argc, argv);
        if (o.classes) return classes(o);
        if (o.bench) return bench(o);
        if (o.out.empty()) fail("--out is needed");
        return render(o);
    } catch (const std::exception& e) {
        std::cerr << "vst3-render: " << e.what() << "\n";
        return 1;
    }
}
