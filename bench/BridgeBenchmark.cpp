// What a bridge costs per call beside the module it carries, at the blocks hosts use (1, 16, 64, 1024):
// - lv2: the bundle's plug-in library loaded as an LV2 host loads it (lv2_descriptor, a URID map, every
//   port connected, an empty control sequence and a notify port of room each run), one channel, run();
// - vst3: the bundle loaded through the SDK's hosting classes, stereo, process() on planar buffers;
// - module: the same module library loaded alone, one processor per channel of one instance, timed four
//   ways: "routine" runs the instance on its processors' own pin buffers through the hosting core (run),
//   "by the quiet way" through the core's short way that the bridges take (runQuiet), "routine called
//   directly" calls each processor's process routine itself (no core, no copies: what no bridge can beat),
//   "copies" adds to the first the copies in and out of a host's buffers.
// Each figure is the best of a number of rounds, with the median and the worst beside it: ns per call.
// --signal silence feeds zeros, as lv2bench does (its buffers are calloc'd), instead of a tone within the
// curve. Prints figures; asserts nothing.
//
//   bridge_benchmark --module LIB [--lv2 BUNDLE.lv2] [--vst3 BUNDLE.vst3] [--rounds N] [--block N]
//                    [--signal tone|silence]
#include "common/PortLayout.h"
#include "core/Instance.h"
#include "core/ModuleLibrary.h"
#include "core/SharedArrays.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/module.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

struct Options {
    std::string module, lv2, vst3;
    int rounds = 15;
    std::vector<int> blocks = {1, 16, 64, 1024};
    bool silence = false;
};

Options options; // as given on the command line

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error(why);
}

struct Figure {
    double best = 0, median = 0, worst = 0;
};

// ns per call of call(): rounds of about 10 ms each, after one round to warm up.
Figure timePerCall(int rounds, const std::function<void()>& call) {
    using clock = std::chrono::steady_clock;
    std::vector<double> per;
    for (int r = 0; r <= rounds; ++r) {
        long calls = 0;
        const auto start = clock::now();
        auto now = start;
        do {
            for (int k = 0; k < 256; ++k)
                call();
            calls += 256;
            now = clock::now();
        } while (now - start < std::chrono::milliseconds(10));
        if (r > 0)
            per.push_back(std::chrono::duration<double, std::nano>(now - start).count() / double(calls));
    }
    std::sort(per.begin(), per.end());
    return {per.front(), per[per.size() / 2], per.back()};
}

std::vector<float> tone(int frames, int channel) {
    std::vector<float> samples(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f)
        samples[std::size_t(f)] = options.silence ? 0.0f : float(0.7 * std::sin(0.05 * f + channel));
    return samples;
}

struct Alone {
    Figure routine, quiet, direct, copies;
};

// The module alone, channels processors of one instance: on their own buffers through the core, by their
// routines called directly, and with a host's copies.
Alone moduleAlone(const Options& o, int channels, int block) {
    auto library = vl::host::ModuleLibrary::load(o.module);
    vl::host::SharedArrays shared;
    vl::host::Instance instance(*library, shared, 1);
    for (int c = 0; c < channels; ++c)
        instance.addProcessor(48000.0f, block);
    instance.setStreaming(true);
    std::vector<std::vector<float>> in, out;
    std::vector<float*> inputs, outputs; // the processors' blocks, found once
    for (int c = 0; c < channels; ++c) {
        in.push_back(tone(block, c));
        out.emplace_back(std::size_t(block));
        inputs.push_back(instance.processors()[std::size_t(c)]->input(0));
        outputs.push_back(instance.processors()[std::size_t(c)]->output(0));
        std::copy(in.back().begin(), in.back().end(), inputs.back());
    }
    const Figure routine = timePerCall(o.rounds, [&] { instance.run(block); });
    const Figure quiet = timePerCall(o.rounds, [&] { instance.runQuiet(block); });
    const Figure direct = timePerCall(o.rounds, [&] {
        for (const auto& p : instance.processors())
            p->routine()(static_cast<vl::ProcessorHostRecord*>(p->recordAddress())->object, 0, block);
    });
    const Figure copies = timePerCall(o.rounds, [&] {
        for (int c = 0; c < channels; ++c)
            std::copy_n(in[std::size_t(c)].data(), block, inputs[std::size_t(c)]);
        instance.run(block);
        for (int c = 0; c < channels; ++c)
            std::copy_n(outputs[std::size_t(c)], block, out[std::size_t(c)].data());
    });
    return {routine, quiet, direct, copies};
}

// A URID map as hosts keep one.
struct UridMap {
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature{this, [](LV2_URID_Map_Handle h, const char* uri) {
                             auto& ids = static_cast<UridMap*>(h)->ids;
                             const auto found = ids.find(uri);
                             if (found != ids.end()) return found->second;
                             return ids[uri] = LV2_URID(ids.size() + 1);
                         }};
};

Figure lv2Run(const Options& o, int block) {
    auto library = vl::host::ModuleLibrary::load(o.module);
    std::vector<vl::host::PinInfo> pins;
    {
        vl::host::SharedArrays shared;
        vl::host::Instance probe(*library, shared, 1);
        pins = probe.createProcessor(64).pins();
    }
    // NAME.lv2/NAME_dsp.so, as the bundles are made.
    std::string name = o.lv2;
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.rfind(".lv2"));
    const std::string so = o.lv2 + "/" + name + "_dsp.so";
    void* handle = dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) fail("cannot load " + so + ": " + dlerror());
    using DescriptorEntry = const LV2_Descriptor* (*)(uint32_t);
    auto entry = reinterpret_cast<DescriptorEntry>(dlsym(handle, "lv2_descriptor"));
    const LV2_Descriptor* descriptor = entry ? entry(0) : nullptr;
    if (!descriptor) fail(so + " has no plug-in");
    // A bundle with presets has one more port than its audio and atom ports: any count serves for the layout.
    const vl::lv2::PortLayout layout = vl::lv2::PortLayout::of(pins, descriptor->URI, 1);

    UridMap map;
    LV2_Feature mapFeature{LV2_URID__map, &map.feature};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    LV2_Handle plugin = descriptor->instantiate(descriptor, 48000.0, (o.lv2 + "/").c_str(), features);
    if (!plugin) fail("the LV2 plug-in does not instantiate");

    std::vector<float> in = tone(block, 0), out(static_cast<std::size_t>(block));
    constexpr std::uint32_t atomBytes = 8192;
    alignas(8) std::uint8_t control[atomBytes] = {}, notify[atomBytes] = {};
    auto* controlSequence = reinterpret_cast<LV2_Atom_Sequence*>(control);
    controlSequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    controlSequence->atom.type = map.feature.map(map.feature.handle, LV2_ATOM__Sequence);
    auto* notifySequence = reinterpret_cast<LV2_Atom_Sequence*>(notify);
    float preset = 0.0f;
    for (const vl::lv2::AudioPort& port : layout.audio)
        descriptor->connect_port(plugin, port.index, port.input ? in.data() : out.data());
    descriptor->connect_port(plugin, layout.controlPort, control);
    descriptor->connect_port(plugin, layout.notifyPort, notify);
    if (layout.hasPresetPort) descriptor->connect_port(plugin, layout.presetPort, &preset);
    if (descriptor->activate) descriptor->activate(plugin);
    const Figure figure = timePerCall(o.rounds, [&] {
        notifySequence->atom.size = atomBytes - sizeof(LV2_Atom); // the room, as hosts set it each run
        descriptor->run(plugin, std::uint32_t(block));
    });
    if (descriptor->deactivate) descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    dlclose(handle);
    return figure;
}

Figure vst3Process(const Options& o, int block) {
    std::string error;
    auto module = VST3::Hosting::Module::create(o.vst3, error);
    if (!module) fail("cannot load " + o.vst3 + ": " + error);
    IPtr<IComponent> component;
    for (const auto& info : module->getFactory().classInfos())
        if (info.category() == kVstAudioEffectClass) {
            component = module->getFactory().createInstance<IComponent>(info.ID());
            break;
        }
    if (!component) fail("the bundle offers no audio effect");
    HostApplication host;
    if (component->initialize(&host) != kResultOk) fail("the component does not initialise");
    FUnknownPtr<IAudioProcessor> processor(component);
    SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
    if (processor->setBusArrangements(&in, 1, &out, 1) != kResultTrue) fail("no stereo");
    ProcessSetup setup{kRealtime, kSample32, block, 48000.0};
    if (processor->setupProcessing(setup) != kResultOk) fail("the plug-in refuses the setup");
    component->activateBus(kAudio, kInput, 0, true);
    component->activateBus(kAudio, kOutput, 0, true);
    if (component->setActive(true) != kResultOk) fail("the plug-in does not activate");
    processor->setProcessing(true);

    std::vector<float> inL = tone(block, 0), inR = tone(block, 1), outL(static_cast<std::size_t>(block)),
                       outR(static_cast<std::size_t>(block));
    float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    AudioBusBuffers inBus{}, outBus{};
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = block;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    const Figure figure = timePerCall(o.rounds, [&] { processor->process(data); });
    processor->setProcessing(false);
    component->setActive(false);
    component->terminate();
    return figure;
}

void row(const std::string& what, int block, const Figure& f) {
    std::printf("%-48s %6d %10.1f %10.1f %10.1f\n", what.c_str(), block, f.best, f.median, f.worst);
}

// The bridge's figure, the module's three beside it (on as many channels), and what the bridge adds to the
// routine through the core and to the routine called directly (best against best).
void report(const std::string& bridge, int channels, const Figure& through, const Alone& alone, int block) {
    const std::string width = std::to_string(channels) + (channels == 1 ? " channel" : " channels");
    row(bridge + ", " + width, block, through);
    row("  module routine, " + width, block, alone.routine);
    row("  module routine by the quiet way, " + width, block, alone.quiet);
    row("  module routine called directly, " + width, block, alone.direct);
    row("  module with copies, " + width, block, alone.copies);
    std::printf("%-48s %6d %10.1f\n", ("  " + bridge + " beyond routine").c_str(), block,
                through.best - alone.routine.best);
    std::printf("%-48s %6d %10.1f\n", ("  " + bridge + " beyond routine called directly").c_str(), block,
                through.best - alone.direct.best);
}

} // namespace

int main(int argc, char** argv) {
    try {
        Options& o = options;
        for (int k = 1; k < argc; ++k) {
            const std::string a = argv[k];
            if (k + 1 >= argc) fail(a + " needs a value");
            const std::string value = argv[++k];
            if (a == "--module")
                o.module = value;
            else if (a == "--lv2")
                o.lv2 = value;
            else if (a == "--vst3")
                o.vst3 = value;
            else if (a == "--block")
                o.blocks = {std::max(1, std::stoi(value))};
            else if (a == "--rounds")
                o.rounds = std::max(1, std::stoi(value));
            else if (a == "--signal" && (value == "tone" || value == "silence"))
                o.silence = value == "silence";
            else
                fail("unknown option " + a);
        }
        if (o.module.empty()) fail("usage: bridge_benchmark --module LIB [--lv2 BUNDLE] [--vst3 BUNDLE]");
        std::printf("%-48s %6s %10s %10s %10s\n",
                    ("ns per call, " + std::string(o.silence ? "silence" : "tone")).c_str(), "block", "best",
                    "median", "worst");
        for (int block : o.blocks) {
            if (!o.lv2.empty()) report("lv2 run", 1, lv2Run(o, block), moduleAlone(o, 1, block), block);
            if (!o.vst3.empty())
                report("vst3 process", 2, vst3Process(o, block), moduleAlone(o, 2, block), block);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bridge_benchmark: %s\n", e.what());
        return 1;
    }
}
