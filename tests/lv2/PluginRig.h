// A small LV2 host for the plug-in's code in process: a URID map, the options (a largest block, as hosts
// say it), the four ports' buffers, patch messages into the control port and out of the notify port, and the
// state interface's store and retrieve. It drives DspBridge as hosts drive the plug-in library, on the module
// in the built bundle whose identity the test is linked with.
#pragma once

#include "UridMap.h"
#include "common/PatchMessage.h"
#include "dsp/DspBridge.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::lv2::test {

struct PluginRig {
    static constexpr std::uint32_t atomBytes = 65536;

    UridMap urids;
    std::int32_t maxBlock;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
    LV2_Feature optionsFeature{LV2_OPTIONS__options, nullptr};
    LV2_Feature nullUriFeature{nullptr, nullptr}; // as lv2file offers one
    std::vector<const LV2_Feature*> features;
    PatchUrids patch;
    std::unique_ptr<DspBridge> bridge;
    std::vector<std::uint8_t> control, notify;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequence{};
    std::map<LV2_URID, std::string> stored; // what save() stored, by key
    float presetPort = 0.0f;                // the preset port's value, where the bundle has one

    explicit PluginRig(std::int32_t maxBlockLength = 256, bool withFeatures = true)
        : maxBlock(maxBlockLength) {
        options = {{LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t),
                    urids.map(LV2_ATOM__Int), &maxBlock},
                   {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
        optionsFeature.data = options.data();
        features = {&nullUriFeature, &mapFeature, &optionsFeature, nullptr};
        patch = PatchUrids::map(urids.feature());
        bridge = DspBridge::create(48000.0, VL_BUNDLE_PATH, withFeatures ? features.data() : nullptr);
        control.assign(atomBytes, 0);
        notify.assign(atomBytes, 0);
        lv2_atom_forge_init(&forge, urids.feature());
        pending.reserve(64);
        writeControl();
    }

    // The bundle's first text property: the waveshaper's shape, drive's gain.
    LV2_URID textKey() { return urids.map(bridge->layout().texts.front().uri.c_str()); }

    void connect(float* in, float* out) {
        const PortLayout& l = bridge->layout();
        bridge->connect(l.audio[0].index, in);
        bridge->connect(l.audio[1].index, out);
        bridge->connect(l.controlPort, control.data());
        bridge->connect(l.notifyPort, notify.data());
        if (l.hasPresetPort) bridge->connect(l.presetPort, &presetPort);
    }

    // Messages for the control port of the next run, in order: a text to set, or a get (no text).
    void sendSet(const std::string& text) { pending.push_back({true, text}); }
    void sendGet() { pending.push_back({false, {}}); }
    void writeControl() {
        lv2_atom_forge_set_buffer(&forge, control.data(), control.size());
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        for (const Pending& p : pending) {
            lv2_atom_forge_frame_time(&forge, 0);
            if (p.set)
                forgePatchSet(forge, patch, textKey(), p.text.c_str(), p.text.size());
            else
                forgePatchGet(forge, patch);
        }
        lv2_atom_forge_pop(&forge, &sequence);
        pending.clear();
    }
    // Before each run: the notify port's capacity, as hosts set it.
    void prepareNotify() {
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(notify.data());
        seq->atom.type = 0;
        seq->atom.size = atomBytes - sizeof(LV2_Atom);
    }
    void run(std::uint32_t frames) {
        writeControl();
        prepareNotify();
        bridge->run(frames);
    }
    // The texts of every patch:Set on the notify port after the last run.
    std::vector<std::string> notified() {
        std::vector<std::string> texts;
        const auto* seq = reinterpret_cast<const LV2_Atom_Sequence*>(notify.data());
        LV2_ATOM_SEQUENCE_FOREACH(seq, event) {
            PatchMessage m = readPatchMessage(patch, &event->body);
            if (m.kind == PatchMessage::set) texts.emplace_back(m.text, m.textLength);
        }
        return texts;
    }

    std::string save() {
        stored.clear();
        bridge->save(store, this);
        return stored[textKey()];
    }
    // The state holds text as a value of the given type; an atom:Literal's datatype and language (0, 0) come
    // before the characters.
    LV2_State_Status restore(const std::string& text, const char* type = LV2_ATOM__String) {
        restoringType = urids.map(type);
        restoring = restoringType == urids.map(LV2_ATOM__Literal)
                        ? std::string(sizeof(LV2_Atom_Literal_Body), '\0')
                        : std::string();
        restoring += text;
        return bridge->restore(retrieve, this);
    }

  private:
    static LV2_State_Status store(LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
                                  std::uint32_t, std::uint32_t) {
        auto* rig = static_cast<PluginRig*>(h);
        rig->stored[key] = std::string(static_cast<const char*>(value), size ? size - 1 : 0);
        return LV2_STATE_SUCCESS;
    }
    static const void* retrieve(LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                                std::uint32_t* flags) {
        auto* rig = static_cast<PluginRig*>(h);
        if (key != rig->textKey()) return nullptr;
        *size = rig->restoring.size() + 1;
        *type = rig->restoringType;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return rig->restoring.data();
    }
    struct Pending {
        bool set;
        std::string text;
    };
    std::vector<Pending> pending;
    std::string restoring;
    LV2_URID restoringType = 0;
};

} // namespace vl::lv2::test
