#include "dsp/DspBridge.h"

#include "bridgecore/BundleModule.h"
#include "bridgecore/SampleCopy.h"
#include "common/BridgeNames.h"
#include "common/BundleIdentity.h"
#include "common/PatchMessage.h"

#include <lv2/atom/util.h>
#include <lv2/log/log.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace vl::lv2 {
namespace {

// Each message needs its event header and the object's words besides the text.
constexpr std::size_t messageOverhead = 128;

// The empty sequence the forge would write, of type (0 without a URID map).
void emptySequence(LV2_Atom_Sequence& sequence, LV2_URID type) noexcept {
    sequence.atom.type = type;
    sequence.atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence.body.unit = 0;
    sequence.body.pad = 0;
}

struct OfferedFeatures {
    LV2_URID_Map* map = nullptr;
    const LV2_Log_Log* log = nullptr;
};

OfferedFeatures featuresOf(const LV2_Feature* const* features) {
    OfferedFeatures offered;
    for (; features && *features; ++features) {
        const LV2_Feature* f = *features;
        if (!f->URI) continue; // some hosts pass a feature without a URI
        if (!std::strcmp(f->URI, LV2_URID__map)) offered.map = static_cast<LV2_URID_Map*>(f->data);
        if (!std::strcmp(f->URI, LV2_LOG__log)) offered.log = static_cast<const LV2_Log_Log*>(f->data);
    }
    return offered;
}

} // namespace

std::unique_ptr<DspBridge> DspBridge::create(double sampleRate, const std::string& bundlePath,
                                             const LV2_Feature* const* features) {
    const OfferedFeatures offered = featuresOf(features);
    std::unique_ptr<DspBridge> bridge(new DspBridge);
    bridge->log = PluginLog(offered.log, offered.map);
    try {
        // The forge's atom types first: a host whose URID map is a plain list (lv2bench's) looks atom:Chunk
        // and atom:Sequence up around every run, and finds them sooner when they lie near the front.
        if (offered.map) lv2_atom_forge_init(&bridge->forge, offered.map);
        bridge->urids = PatchUrids::map(offered.map);
        bridge->sequenceType = bridge->urids.mapped() ? bridge->forge.Sequence : 0;
        bridge->stringTypes = StateStringTypes::map(offered.map);

        bridge->library = bridge::loadModuleIn(bundlePath, bundleModuleFile);
        bridge->instance = std::make_unique<host::Instance>(*bridge->library, bridge->shared, 1);
        bridge->shaper = &bridge->instance->addProcessor(float(sampleRate), processorBlock);
        host::Processor& p = *bridge->shaper;

        bridge->ports = PortLayout::of(p.pins(), bundlePluginUri, bundlePresetCount);
        for (const AudioPort& port : bridge->ports.audio)
            (port.input ? bridge->inputs : bridge->outputs).push_back({port.index, p.buffer(port.pin)});
        // An output pin with a variable is pointed at the host's buffer for each run, saving the copy out of
        // its block; one without keeps the block it asked for, and is copied.
        for (std::size_t n = 0; n < bridge->outputs.size(); ++n)
            bridge->outputs[n].direct = p.pointOutput(int(n), nullptr);
        bridge->copiedOutputs = std::any_of(bridge->outputs.begin(), bridge->outputs.end(),
                                            [](const AudioBuffer& out) { return !out.direct; });
        std::vector<std::int32_t> textPins;
        for (const TextProperty& property : bridge->ports.texts) {
            auto text = std::make_unique<BridgeText>();
            textPins.push_back(property.pin);
            if (offered.map) text->property = offered.map->map(offered.map->handle, property.uri.c_str());
            text->published.writing() = NumberedText{};
            text->published.publish();
            bridge->texts.push_back(std::move(text));
        }
        // From here on the processor reads the bridge's own copy: the same empty text it opened with.
        bridge->handOver = std::make_unique<bridge::TextHandOver>(textPins);
        bridge->handOver->start(*bridge->instance, {});
        return bridge;
    } catch (const std::exception& e) {
        bridge->log.error(std::string("cannot start the module of ") + bundlePluginUri + ": " + e.what());
        return nullptr;
    }
}

DspBridge::~DspBridge() {
    logDroppedTexts();
    instance.reset(); // closes the processor before the library goes
}

void DspBridge::connect(std::uint32_t port, void* data) noexcept {
    if (port == ports.controlPort) {
        control = static_cast<const LV2_Atom_Sequence*>(data);
        controlRead = urids.mapped() ? control : nullptr;
    } else if (port == ports.notifyPort) {
        notify = static_cast<LV2_Atom_Sequence*>(data);
    } else if (ports.hasPresetPort && port == ports.presetPort) {
        presetPort = static_cast<const float*>(data);
        presetWatch = texts.empty() ? nullptr : presetPort;
    } else {
        for (auto* buffers : {&inputs, &outputs})
            for (AudioBuffer& buffer : *buffers)
                if (buffer.port == port) buffer.host = static_cast<float*>(data);
    }
}

void DspBridge::activate() {
    instance->setStreaming(true); // a connected audio port delivers a new block every run
}

void DspBridge::deactivate() {
    // The host may free its buffers once deactivated: the processor writes its own blocks again.
    for (std::size_t n = 0; n < outputs.size(); ++n)
        if (outputs[n].pointed) {
            shaper->pointOutput(int(n), nullptr);
            outputs[n].pointed = nullptr;
        }
    instance->setStreaming(false);
    logDroppedTexts();
}

std::size_t DspBridge::textFor(LV2_URID property) const noexcept {
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (property && texts[k]->property == property) return k;
    return texts.size();
}

void DspBridge::apply(std::size_t k, const char* chars, std::size_t length) noexcept {
    BridgeText& text = *texts[k];
    text.notifyPending = notifyPending = true; // tells the sender what the text is now, or still is
    if (!handOver->set(*instance, k, chars, length)) {
        droppedTexts.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    text.publishPending = publishPending = true;
}

void DspBridge::takePresetChoice() noexcept {
    if (!presetPort || texts.empty()) return;
    const float value = *presetPort;
    // The port stays put for nearly every run: nothing to decide then.
    if (presetSeen && value == presetValue) return;
    presetValue = value;
    const std::int32_t choice =
        value >= 0.5f && value < float(bundlePresetCount) + 0.5f ? std::int32_t(value + 0.5f) : 0;
    const bool first = !presetSeen;
    presetSeen = true;
    if (first && restored.load(std::memory_order_acquire)) presetChoice = choice;
    if (choice == presetChoice) return;
    presetChoice = choice;
    if (choice == 0) return; // "as set": the text stays
    const char* text = bundlePresetTexts[choice - 1];
    apply(0, text, std::strlen(text));
}

void DspBridge::takeRestoredTexts() noexcept {
    for (std::size_t k = 0; k < texts.size(); ++k)
        if (handOver->take(*instance, k)) {
            texts[k]->notifyPending = notifyPending = true;
            texts[k]->publishPending = publishPending = true;
        }
}

void DspBridge::readControl() noexcept {
    if (!control || !urids.mapped() || control->atom.size <= sizeof(LV2_Atom_Sequence_Body)) return;
    LV2_ATOM_SEQUENCE_FOREACH(control, event) {
        const PatchMessage message = readPatchMessage(urids, &event->body);
        if (message.kind == PatchMessage::set) {
            const std::size_t k = textFor(message.property);
            if (k < texts.size()) apply(k, message.text, message.textLength);
        } else if (message.kind == PatchMessage::get) {
            for (auto& text : texts)
                if (!message.property || text->property == message.property)
                    text->notifyPending = notifyPending = true;
        }
    }
}

void DspBridge::writeNotify() noexcept {
    if (!notify) return;
    const std::uint32_t capacity = notify->atom.size;
    if (!notifyPending && capacity >= sizeof(LV2_Atom_Sequence_Body)) {
        // Nothing to say, as nearly every run: the empty sequence the forge would write.
        emptySequence(*notify, sequenceType);
        return;
    }
    if (!urids.mapped() || capacity < sizeof(LV2_Atom_Sequence_Body)) {
        // Nothing we can say: an empty sequence, as far as there is room for one.
        if (capacity >= sizeof(LV2_Atom_Sequence_Body)) emptySequence(*notify, 0);
        return;
    }
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(notify), capacity + sizeof(LV2_Atom));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    notifyPending = false;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        BridgeText* text = texts[k].get();
        if (!text->notifyPending) continue;
        const TextSlot& current = handOver->current(k);
        if (forge.size - forge.offset < current.length + messageOverhead) {
            notifyPending = true; // the next run sends it
            break;
        }
        lv2_atom_forge_frame_time(&forge, 0);
        forgePatchSet(forge, urids, text->property, current.chars, current.length);
        text->notifyPending = false;
    }
    lv2_atom_forge_pop(&forge, &sequence);
}

void DspBridge::publishTexts() noexcept {
    if (!publishPending) return;
    publishPending = false;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        BridgeText* text = texts[k].get();
        if (!text->publishPending) continue;
        NumberedText& copy = text->published.writing();
        copy.text.assign(handOver->current(k));
        copy.restore = handOver->taken(k);
        text->published.publish();
        text->publishPending = false;
    }
}

inline void DspBridge::pointOutputs(std::uint32_t offset) noexcept {
    for (std::size_t n = 0; n < outputs.size(); ++n) {
        AudioBuffer& out = outputs[n];
        float* to = out.host ? out.host + offset : nullptr;
        if (!out.direct || to == out.pointed) continue; // a host that keeps its buffers: nothing to do
        shaper->pointOutput(int(n), to);
        out.pointed = to;
    }
}

// Inline, as are runBlock and pointOutputs: run() makes no call of its own on its way to the module's
// routine.
inline bool DspBridge::quiet(std::uint32_t frames) const noexcept {
    return frames <= std::uint32_t(processorBlock) && !notifyPending && !publishPending &&
           (!presetWatch || (presetSeen && *presetWatch == presetValue)) &&
           (!controlRead || controlRead->atom.size <= sizeof(LV2_Atom_Sequence_Body)) && !handOver->waiting();
}

[[gnu::always_inline]] inline void DspBridge::runBlock(std::uint32_t done, std::uint32_t n) {
    // All inputs are copied in before any output is written: the host may give one buffer for both.
    for (const AudioBuffer& in : inputs) {
        if (in.host)
            bridge::copySamples(in.host + done, in.samples, n);
        else
            bridge::silenceSamples(in.samples, n);
    }
    pointOutputs(done);
    instance->runQuiet(std::int32_t(n));
    if (copiedOutputs)
        for (const AudioBuffer& out : outputs)
            if (out.host && !out.direct) bridge::copySamples(out.samples, out.host + done, n);
}

void DspBridge::run(std::uint32_t frames) noexcept {
    try {
        if (quiet(frames)) {
            // Nearly every run: no preset change, text, message or reply, one block; and nothing to say.
            runBlock(0, frames);
            if (notify && notify->atom.size >= sizeof(LV2_Atom_Sequence_Body))
                emptySequence(*notify, sequenceType);
            return;
        }
    } catch (...) {
        return; // a run never longer than the block cannot throw; should it, the block stays as it is
    }
    runEventful(frames);
}

void DspBridge::runEventful(std::uint32_t frames) noexcept {
    pointOutputs(0); // before any event, should the module write its output on one
    takePresetChoice();
    takeRestoredTexts();
    readControl();
    try {
        for (std::uint32_t done = 0; done < frames;) {
            const std::uint32_t n = std::min(frames - done, std::uint32_t(processorBlock));
            runBlock(done, n);
            done += n;
        }
    } catch (...) {
        // As above: the rest of the block stays as it is.
    }
    writeNotify();
    publishTexts();
}

LV2_State_Status DspBridge::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    logDroppedTexts();
    if (!urids.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    LV2_State_Status status = LV2_STATE_SUCCESS;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        BridgeText* text = texts[k].get();
        text->published.take();
        const NumberedText& published = text->published.reading();
        // A text restored since run() last published is newer than what run() has: run() has not heard it
        // yet.
        const TextSlot& newest =
            published.restore < handOver->publishes(k) ? text->lastRestored : published.text;
        const LV2_State_Status stored = store(handle, text->property, newest.chars, newest.length + 1,
                                              urids.atomString, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
        if (stored != LV2_STATE_SUCCESS) status = stored;
    }
    return status;
}

LV2_State_Status DspBridge::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
    logDroppedTexts();
    if (!urids.mapped()) return LV2_STATE_ERR_NO_FEATURE;
    LV2_State_Status status = LV2_STATE_SUCCESS;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        BridgeText& text = *texts[k];
        const TextProperty& property = ports.texts[k];
        std::size_t size = 0;
        std::uint32_t type = 0, flags = 0;
        const void* value = retrieve(handle, text.property, &size, &type, &flags);
        if (!value) continue; // not in this state: the text stays as it is
        const StateString string = stateString(stringTypes, value, size, type);
        if (!string.chars) {
            log.error("state of '" + property.name + "' is not a string: not restored");
            status = LV2_STATE_ERR_BAD_TYPE;
            continue;
        }
        const char* chars = string.chars;
        const std::size_t length = string.length;
        if (length > maxTextBytes) {
            log.error("state of '" + property.name + "' is " + std::to_string(length) +
                      " bytes, longer than the " + std::to_string(maxTextBytes) +
                      " this plug-in takes: not restored, the text stays as it was");
            status = LV2_STATE_ERR_UNKNOWN;
            continue;
        }
        text.lastRestored.assign(chars, length);
        handOver->publish(k, chars, length);
        restored.store(true, std::memory_order_release);
    }
    return status;
}

// Reports only what was added since the last message: 5 counted and 3 already logged gives 2. The
// relaxed load suffices because the count guards no other data.
void DspBridge::logDroppedTexts() {
    const std::uint32_t dropped = droppedTexts.load(std::memory_order_relaxed);
    if (dropped == droppedLogged) return;
    log.error(std::to_string(dropped - droppedLogged) + " patch:Set text(s) longer than the " +
              std::to_string(maxTextBytes) + " bytes this plug-in takes were ignored");
    droppedLogged = dropped;
}

} // namespace vl::lv2
