/*
 * Runs the module as a VST3 audio processor. setActive builds an instance with its processors and
 * works out the routes between bus channels and processor blocks; process then follows those
 * routes block by block, or copies input to output when bypassed or without an instance. Texts
 * arrive on the main thread through setState or notify, are kept in texts for saving and for the
 * next activation, and are published to handOver, from which process takes them. The routes hold
 * raw pointers into the instance, so they must be cleared whenever it goes.
 */
#include "Component.h"

#include "Controller.h"
#include "StateWords.h"
#include "StreamBytes.h"
#include "bridgecore/SampleCopy.h"
#include "bridgecore/StateChunk.h"
#include "bridgecore/TextSlot.h"

#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <algorithm>
#include <cstring>
#include <exception>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace vl::vst3 {
namespace {

// The block when the host gives none, and the largest one taken: longer host blocks are split.
constexpr int32 defaultBlock = 1024;
// Also bounds the frames given to the module in one run, whatever the host announces.
constexpr int32 largestBlock = 65536;

// The arrangement of n channels: mono, stereo, else the first n speakers.
SpeakerArrangement arrangementOf(int32 channels) {
    // Each speaker is one bit, so 3 channels give (1 << 3) - 1 = 7, the three lowest bits. From 64
    // channels on the shift would be as wide as the type, which C++ leaves undefined, hence the
    // separate case.
    if (channels == 1) return SpeakerArr::kMono;
    if (channels == 2) return SpeakerArr::kStereo;
    return channels >= 64 ? ~SpeakerArrangement(0) : (SpeakerArrangement(1) << channels) - 1;
}

// The input bus's buffers, or null when the host gives none (no input bus, or an inactive one): then the
// module hears silence.
const AudioBusBuffers* inputOf(const ProcessData& data) {
    if (data.numInputs < 1 || !data.inputs || !data.inputs[0].channelBuffers32) return nullptr;
    return &data.inputs[0];
}

} // namespace

// The host reads this id from the component to find the edit controller that belongs to it.
Component::Component() {
    setControllerClass(Controller::classId);
}

// The cast fixes which base the FUnknown pointer comes from, as the class inherits FUnknown along
// several paths and a plain conversion would be ambiguous.
FUnknown* Component::create(void*) {
    return static_cast<IAudioProcessor*>(new Component);
}

tresult PLUGIN_API Component::initialize(FUnknown* context) {
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk) return result;
    module = BundleModule::get();
    // Without a module there are no pins to build buses from, so the component refuses to start.
    if (!module) return kResultFalse;
    // texts, textPins and textNames share one index: entry k is the k-th text pin, not pin number
    // k.
    texts.assign(module->textPins.size(), std::string());
    handOver = std::make_unique<bridge::TextHandOver>(module->textPins);
    const bridge::ChannelLayout& layout = module->channels;
    // The buses start at the module's default width; the host may ask for another through
    // setBusArrangements.
    const int32 in = layout.defaultInputs();
    if (layout.inputPins > 0) addAudioInput(STR16("Input"), arrangementOf(in));
    addAudioOutput(STR16("Output"), arrangementOf(layout.outputsFor(in)));
    return kResultOk;
}

tresult PLUGIN_API Component::terminate() {
    // The instance refers to shared and to the module's library, so it goes before the base class
    // shuts down.
    instance.reset();
    return AudioEffect::terminate();
}

// Reads the width back from the bus, so an arrangement accepted by setBusArrangements takes effect
// at the next activation. A module without input pins has no input bus to ask, and counts as 0.
int32 Component::inputChannels() {
    if (module->channels.inputPins == 0) return 0;
    SpeakerArrangement arrangement = 0;
    getBusArrangement(kInput, 0, arrangement);
    return SpeakerArr::getChannelCount(arrangement);
}

tresult PLUGIN_API Component::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0) return kInvalidArgument;
    const bridge::ChannelLayout& layout = module->channels;
    const int32 wantIns = layout.inputPins > 0 ? 1 : 0;
    // A null inputs pointer is accepted when numIns is 0, as for a module without audio inputs.
    if (numIns != wantIns || numOuts != 1 || (numIns && !inputs) || !outputs) return kResultFalse;
    const int32 in = numIns ? SpeakerArr::getChannelCount(inputs[0]) : 0;
    const int32 out = SpeakerArr::getChannelCount(outputs[0]);
    // Only what the module can take: per channel any width with as many outputs, else its own pins.
    if (numIns && !layout.takesInputs(in)) return kResultFalse;
    // The output width follows from the input width; a host that asks for another pair is refused
    // and the present arrangement stays.
    if (out != layout.outputsFor(in)) return kResultFalse;
    return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API Component::canProcessSampleSize(int32 size) {
    return size == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Component::setupProcessing(ProcessSetup& setup) {
    const tresult result = AudioEffect::setupProcessing(setup);
    if (result != kResultOk) return result;
    // A missing maximum becomes 1024, and 100000 becomes 65536. The lower bound of 1 matters
    // because run advances by at most block frames and would never end with 0.
    block = std::clamp(setup.maxSamplesPerBlock > 0 ? setup.maxSamplesPerBlock : defaultBlock, int32(1),
                       largestBlock);
    return kResultOk;
}

// Switching off undoes the routes before the instance they point into is destroyed. Switching on
// builds everything in a fixed order: instance, texts, processors, hand-over, routes, streaming. A
// failure clears the routes and the instance again and reports kResultFalse.
tresult PLUGIN_API Component::setActive(TBool state) {
    if (!state) {
        // Has to come first: it needs the routes and live processors, and it makes the module let
        // go of the host's buffers.
        pointOutputsHome();
        if (instance) instance->setStreaming(false);
        inputRoutes.clear();
        outputRoutes.clear();
        instance.reset();
        return AudioEffect::setActive(state);
    }
    try {
        const int32 channels = inputChannels();
        instance = std::make_unique<host::Instance>(*module->library, shared, 1);
        // As process does: the texts first, then the processors, which open on them.
        for (std::size_t k = 0; k < texts.size(); ++k)
            instance->writePinText(module->textPins[k], texts[k]);
        const int32 processors = module->channels.processorsFor(channels);
        const float rate = float(processSetup.sampleRate > 0 ? processSetup.sampleRate : 48000.0);
        for (int32 p = 0; p < processors; ++p)
            instance->addProcessor(rate, block > 0 ? block : defaultBlock);
        // Given the same texts that were just written to the instance, so both begin from one
        // state.
        handOver->start(*instance, texts);
        const bridge::ChannelLayout& layout = module->channels;
        inputRoutes.clear();
        outputRoutes.clear();
        const auto& made = instance->processors();
        for (std::size_t p = 0; p < made.size(); ++p) {
            // With one processor per channel, processor p reads bus channel p; otherwise input pin
            // i reads channel i. Outputs are numbered through the processors: with one output pin,
            // processor 1 writes channel 1 * 1 + 0 = 1.
            for (int32 i = 0; i < layout.inputPins; ++i)
                inputRoutes.push_back({layout.perChannel() ? int32(p) : i, made[p]->input(i)});
            // An output pin with a variable is pointed at the host's buffer for each block, saving the copy
            // out of its block; one without keeps the block it asked for, and is copied.
            for (int32 o = 0; o < layout.outputPins; ++o)
                outputRoutes.push_back({int32(p) * layout.outputPins + o, made[p]->output(o), made[p].get(),
                                        o, made[p]->pointOutput(o, nullptr)});
        }
        // Worked out once, so that run can skip the copy loop when the module writes straight into
        // the host's buffers.
        copiedOutputs = std::any_of(outputRoutes.begin(), outputRoutes.end(),
                                    [](const Route& route) { return !route.direct; });
        instance->setStreaming(true);
    } catch (const std::exception& e) {
        logLine(std::string("cannot start the module: ") + e.what());
        inputRoutes.clear();
        outputRoutes.clear();
        instance.reset();
        return kResultFalse;
    }
    return AudioEffect::setActive(state);
}

// Looks for the bypass parameter and skips other queues. Of its points the last one counts, so
// bypass changes for a whole call, not at a sample offset; exactly 0.5 still means off.
void Component::readParameters(ProcessData& data) noexcept {
    IParameterChanges* changes = data.inputParameterChanges;
    if (!changes) return;
    const int32 count = changes->getParameterCount();
    for (int32 k = 0; k < count; ++k) {
        IParamValueQueue* queue = changes->getParameterData(k);
        if (!queue || queue->getParameterId() != bypassParameter) continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue value = 0;
        if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk)
            bypassed.store(value > 0.5, std::memory_order_relaxed);
    }
}

// Copies input channel c to output channel c and fills outputs that have no input with silence.
// When the host gives one buffer for both, the samples are already in place.
void Component::bypass(ProcessData& data) noexcept {
    AudioBusBuffers& out = data.outputs[0];
    const AudioBusBuffers* in = inputOf(data);
    const std::size_t frames = std::size_t(data.numSamples);
    for (int32 c = 0; c < out.numChannels; ++c) {
        float* to = out.channelBuffers32[c];
        const float* from = in && c < in->numChannels ? in->channelBuffers32[c] : nullptr;
        if (!to) continue;
        if (!from)
            std::fill_n(to, frames, 0.0f);
        else if (from != to)
            std::memmove(to, from, frames * sizeof(float));
    }
}

// Inline, as is run: process makes no call of its own on its way to the module's routines.
[[gnu::always_inline]] inline void Component::pointOutputs(AudioBusBuffers& out, int32 offset) noexcept {
    // A channel the host does not supply yields null, which sends the pin back to its own block,
    // so the module still has memory to write to. pointed remembers the last target and saves
    // repeated calls.
    for (Route& route : outputRoutes) {
        float* host = route.channel < out.numChannels ? out.channelBuffers32[route.channel] : nullptr;
        float* to = host ? host + offset : nullptr;
        if (!route.direct || to == route.pointed) continue; // a host that keeps its buffers: nothing to do
        route.processor->pointOutput(route.output, to);
        route.pointed = to;
    }
}

// Brings direct outputs back to their own blocks, so that the module keeps no pointer to a host
// buffer that may be gone after the call.
void Component::pointOutputsHome() noexcept {
    for (Route& route : outputRoutes)
        if (route.pointed) {
            route.processor->pointOutput(route.output, nullptr);
            route.pointed = nullptr;
        }
}

// Splits the host's block into pieces of at most block frames: with block 1024, 2500 frames run as
// 1024, 1024 and 452. For each piece it copies inputs in, points direct outputs, runs the instance
// and copies the remaining outputs out. process must have pointed the outputs at offset 0
// beforehand.
[[gnu::always_inline]] inline void Component::run(ProcessData& data) noexcept {
    AudioBusBuffers& out = data.outputs[0];
    const AudioBusBuffers* in = inputOf(data);
    const int32 inputs = in ? in->numChannels : 0;
    for (int32 done = 0; done < data.numSamples;) {
        const int32 n = std::min(data.numSamples - done, block);
        const std::uint32_t count = std::uint32_t(n);
        // Every input is copied in before any output is written: the host may give one buffer for both.
        for (const Route& route : inputRoutes) {
            const float* from = route.channel < inputs ? in->channelBuffers32[route.channel] : nullptr;
            if (from)
                bridge::copySamples(from + done, route.samples, count);
            else
                bridge::silenceSamples(route.samples, count);
        }
        if (done > 0) pointOutputs(out, done); // process pointed them at the block's start
        instance->runQuiet(n);
        if (copiedOutputs)
            for (const Route& route : outputRoutes)
                if (!route.direct && route.channel < out.numChannels && out.channelBuffers32[route.channel])
                    bridge::copySamples(route.samples, out.channelBuffers32[route.channel] + done, count);
        done += n;
    }
}

// The order matters: parameters, output pointers, waiting texts, then audio. Calls without samples
// still do the first three steps, since hosts may use them just to deliver parameter changes.
tresult PLUGIN_API Component::process(ProcessData& data) {
    readParameters(data);
    // Before any event, should the module write its output on one: the host's buffers of this call, or none.
    const bool buffers = data.numSamples > 0 && data.numOutputs >= 1 && data.outputs &&
                         data.symbolicSampleSize == kSample32 && data.outputs[0].channelBuffers32;
    if (buffers)
        pointOutputs(data.outputs[0], 0);
    else
        pointOutputsHome();
    // Done before the bypass test, so new texts reach the instance even while it is bypassed.
    if (instance && handOver->waiting()) handOver->take(*instance);
    if (data.numSamples <= 0 || data.numOutputs < 1 || !data.outputs) return kResultOk;
    // There are samples to fill but no usable 32-bit output buffers.
    if (!buffers) return kResultFalse;
    // A set bit tells the host that a channel is silent; no such claim is made here.
    data.outputs[0].silenceFlags = 0;
    if (bypassed.load(std::memory_order_relaxed) || !instance)
        bypass(data);
    else
        run(data);
    return kResultOk;
}

// Decodes the whole state before it changes anything, so refused data leaves texts and bypass as
// they were. An empty why is what counts as success.
tresult PLUGIN_API Component::setState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    std::string bytes, why;
    bridge::BridgeState state;
    if (!readAll(*stream, bytes, maxStateBytes))
        why = "the state is larger than this plug-in reads";
    else
        bridge::decodeState(bytes, state, &why);
    if (!why.empty()) {
        logLine("state refused, the plug-in keeps its texts: " + why);
        return kResultFalse;
    }
    for (const bridge::NamedText& named : state.texts) {
        // Matched by name, not by position; pins that the state does not mention keep their
        // present text.
        const auto at = std::find(module->textNames.begin(), module->textNames.end(), named.name);
        if (at == module->textNames.end()) continue; // a pin this module does not have
        const std::size_t k = std::size_t(at - module->textNames.begin());
        // The main thread's copy serves getState and the next activation, while publish carries
        // the text to the audio thread. Both must be updated together, as in notify.
        texts[k] = named.text;
        handOver->publish(k, named.text);
    }
    bypassed.store(state.bypassed, std::memory_order_relaxed);
    return kResultOk;
}

// Writes the main thread's copies and never asks the instance, so it works while inactive and does
// not touch the audio thread's data.
tresult PLUGIN_API Component::getState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    bridge::BridgeState state;
    state.bypassed = bypassed.load(std::memory_order_relaxed);
    for (std::size_t k = 0; k < texts.size(); ++k)
        state.texts.push_back({module->textNames[k], texts[k]});
    return writeAll(*stream, bridge::encodeState(state)) ? kResultOk : kResultFalse;
}

// Takes the text message that Controller::sendText builds and leaves other messages to the base
// class.
tresult PLUGIN_API Component::notify(IMessage* message) {
    if (!message || !message->getMessageID() || std::strcmp(message->getMessageID(), textMessage) != 0)
        return AudioEffect::notify(message);
    IAttributeList* attributes = message->getAttributes();
    int64 pin = -1;
    const void* data = nullptr;
    uint32 size = 0;
    if (!attributes || attributes->getInt(textMessagePin, pin) != kResultOk ||
        attributes->getBinary(textMessageText, data, size) != kResultOk)
        return kInvalidArgument;
    // The number is an index into texts: with two text pins, 0 and 1 are accepted and 2 is
    // refused.
    if (pin < 0 || std::size_t(pin) >= texts.size()) return kInvalidArgument;
    // An empty text may come as a null pointer, from which a string must not be built.
    const std::string text = data ? std::string(static_cast<const char*>(data), size) : std::string();
    // Checked before it is stored, so an unusable text reaches neither the saved state nor the
    // module.
    if (text.size() > bridge::maxTextBytes || !bridge::isUtf8(text)) {
        logLine("an editor's text for '" + module->textNames[std::size_t(pin)] +
                "' refused: too long or not UTF-8");
        return kResultFalse;
    }
    texts[std::size_t(pin)] = text;
    handOver->publish(std::size_t(pin), text);
    return kResultOk;
}

} // namespace vl::vst3
