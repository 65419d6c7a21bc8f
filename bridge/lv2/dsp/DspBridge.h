// The plug-in side of the bridge: one module instance of its own (its own shared arrays and table number),
// one processor made, opened and run as vlhost runs it, in blocks of processorBlock frames, its audio pins on
// the LV2 audio ports, its text pins as state and as patch properties on the two atom ports, and with presets
// a control port that chooses one.
//
// Threads: instantiate, activate, deactivate, restore and cleanup in the host's instantiation class; run on
// the audio thread (no allocation, lock, print or library load); save concurrently with run; restore may also
// come during run (some hosts do), so a restored text reaches run() through a lock-free hand-over and takes
// effect at the start of the next block.
#pragma once

#include "bridgecore/TextHandOver.h"
#include "common/PatchUrids.h"
#include "common/PortLayout.h"
#include "core/Instance.h"
#include "core/ModuleLibrary.h"
#include "core/SharedArrays.h"
#include "dsp/BridgeText.h"
#include "dsp/PluginLog.h"
#include "dsp/StateString.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::lv2 {

class DspBridge {
  public:
    // The block the processor is made with and run in, whatever the host's largest block: longer runs are
    // split into blocks of this many frames. A module may time what it does by its block size (drive ramps a
    // new gain over one block); at one size it sounds the same in every host, and as vlhost's default
    // --block.
    static constexpr std::int32_t processorBlock = 1024;

    // [instantiation] Loads the module from the bundle and makes its processor; null, with a log line, when
    // it cannot. Works with no features at all: audio on the module's default text.
    static std::unique_ptr<DspBridge> create(double sampleRate, const std::string& bundlePath,
                                             const LV2_Feature* const* features);
    ~DspBridge();

    void connect(std::uint32_t port, void* data) noexcept;
    void activate();
    void deactivate();
    // [audio thread] no allocation, lock, print or library load; frames of any length.
    void run(std::uint32_t frames) noexcept;

    // [concurrently with run] stores every text property as a plain, portable atom:String.
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
    // [instantiation, or concurrently with run] hands every stored text to run(), in any of the string types
    // of StateString.h; a missing property keeps its text; a text longer than maxTextBytes, or a value of
    // another type, is refused with a log line.
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    const PortLayout& layout() const { return ports; }
    host::Processor& processor() { return *shaper; }

  private:
    struct AudioBuffer {
        std::uint32_t port;
        float* samples;           // the processor's block for the pin
        float* host = nullptr;    // the host's buffer connected to the port
        bool direct = false;      // an output the module writes into the host's buffer itself
        float* pointed = nullptr; // where a direct output's pin points now: null for its own block
    };

    DspBridge() = default;

    void pointOutputs(std::uint32_t offset) noexcept;
    // [audio thread] true for a run of one block with no preset change, restored text, message or reply.
    bool quiet(std::uint32_t frames) const noexcept;
    // [audio thread] any other: what came in taken, the run split into blocks, what is to say said.
    void runEventful(std::uint32_t frames) noexcept;
    // [audio thread] n frames from offset done of the host's buffers, n at most processorBlock.
    void runBlock(std::uint32_t done, std::uint32_t n);
    void takePresetChoice() noexcept;
    void takeRestoredTexts() noexcept;
    void readControl() noexcept;
    void apply(std::size_t k, const char* chars, std::size_t length) noexcept;
    void writeNotify() noexcept;
    void publishTexts() noexcept;
    void logDroppedTexts();
    std::size_t textFor(LV2_URID property) const noexcept; // texts.size() for none

    PluginLog log;
    PatchUrids urids;
    StateStringTypes stringTypes;
    LV2_Atom_Forge forge = {};

    std::unique_ptr<host::ModuleLibrary> library;
    host::SharedArrays shared; // this instance's own: tables are never shared with other bridge instances
    std::unique_ptr<host::Instance> instance;
    host::Processor* shaper = nullptr;

    PortLayout ports;
    // What the host connected, kept where run() reads it without looking the port up.
    const LV2_Atom_Sequence* control = nullptr;
    LV2_Atom_Sequence* notify = nullptr;
    const float* presetPort = nullptr;
    // What the quiet run looks at, found when the port is connected: the control port where its messages can
    // be read (a URID map given), the preset port where it has a text to choose.
    const LV2_Atom_Sequence* controlRead = nullptr;
    const float* presetWatch = nullptr;
    LV2_URID sequenceType = 0;  // of the empty notify sequence: atom:Sequence, 0 without a URID map
    bool copiedOutputs = false; // some output is copied out of its block (a pin without a variable)
    std::vector<AudioBuffer> inputs, outputs;
    std::vector<std::unique_ptr<BridgeText>> texts; // by text property, as in ports.texts
    std::unique_ptr<bridge::TextHandOver> handOver; // the same order

    // The preset port: a preset's text is written when the port's value changes to it, and only then, so that
    // a text from state, patch messages or the UI stays while the port stays put. The first value run() sees
    // is taken as it is, not as a change, when state was restored before: a reloaded session keeps its text.
    std::int32_t presetChoice = 0; // run() only
    float presetValue = 0.0f;      // run() only: the port's value last seen
    bool presetSeen = false;       // run() only
    // run() only: some text has a patch:Set to send, or a copy to publish (each text says which).
    bool notifyPending = false;
    bool publishPending = false;
    std::atomic<bool> restored{false};

    std::atomic<std::uint32_t> droppedTexts{0}; // patch:Set texts too long for a slot, counted by run()
    std::uint32_t droppedLogged = 0;
};

} // namespace vl::lv2
