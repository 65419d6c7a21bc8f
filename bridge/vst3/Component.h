// The processing side of a module's plug-in: one module instance of its own, with one processor per channel
// for a module of one audio input (as vlhost's process runs it) or one processor otherwise; its text pins as
// the component's state; a bypass parameter; latency and tail 0.
//
// Threads: initialize, setState, getState, setActive, notify and the arrangements on the host's main thread;
// process on the audio thread, where nothing allocates, locks, prints or loads: texts from setState and from
// the controller reach it through a lock-free hand-over and take effect at the start of the next block.
#pragma once

#include "BundleModule.h"
#include "bridgecore/TextHandOver.h"
#include "core/Instance.h"
#include "core/SharedArrays.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace vl::vst3 {

class Component : public Steinberg::Vst::AudioEffect {
  public:
    static Steinberg::FUnknown* create(void*);
    static Steinberg::FUID classId;

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 size) override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

  private:
    Component();
    // The input channels of the bus as arranged now.
    Steinberg::int32 inputChannels();
    void readParameters(Steinberg::Vst::ProcessData& data) noexcept;
    void bypass(Steinberg::Vst::ProcessData& data) noexcept;
    void run(Steinberg::Vst::ProcessData& data) noexcept;

    const BundleModule* module = nullptr;
    std::vector<std::string> texts; // [main thread] the texts as the state says them, one per text pin
    std::unique_ptr<bridge::TextHandOver> handOver;
    std::atomic<bool> bypassed{false};
    host::SharedArrays shared; // this instance's own: tables are never shared with other plug-in instances
    std::unique_ptr<host::Instance> instance;
    Steinberg::int32 block = 0;
    // A bus channel and the processor's block it is copied into or out of: found once per activation, so that
    // process only copies.
    struct Route {
        Steinberg::int32 channel;
        float* samples;
        host::Processor* processor = nullptr; // outputs: the processor, and its output's number
        int output = 0;
        bool direct = false;      // an output the module writes into the host's buffer itself
        float* pointed = nullptr; // where a direct output's pin points now: null for its own block
    };
    void pointOutputs(Steinberg::Vst::AudioBusBuffers& out, Steinberg::int32 offset) noexcept;
    void pointOutputsHome() noexcept;
    std::vector<Route> inputRoutes, outputRoutes;
    bool copiedOutputs = false; // some output is copied out of its block (a pin without a variable)
};

} // namespace vl::vst3
