// What each audio input of a module is told while sound runs: streaming where a channel reaches it, nothing
// where it hears silence, and steady again when the sound stops. Watched on the real modules: the two-input
// mixer fixture and the one-input waveshaper.
#include "cli/ModuleChannels.h"
#include "core/ChannelLayout.h"
#include "core/Host.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vl::host::test {
namespace {

constexpr std::int32_t untold = -1;

const ModuleLibrary& library(const std::string& path) {
    static std::vector<std::unique_ptr<ModuleLibrary>> loaded;
    for (const auto& lib : loaded)
        if (lib->path() == path) return *lib;
    loaded.push_back(ModuleLibrary::load(path));
    return *loaded.back();
}

// By processor, by audio input in pin order: the state the host last told that input's plug.
std::vector<std::vector<std::int32_t>> toldStates(const Instance& instance) {
    std::vector<std::vector<std::int32_t>> states;
    for (const auto& processor : instance.processors()) {
        states.emplace_back();
        for (const PinInfo& pin : processor->pins())
            if (pin.isAudio() && pin.direction == Word(VL_PIN_IN))
                states.back().push_back(processor->toldState(pin.plug));
    }
    return states;
}

using States = std::vector<std::vector<std::int32_t>>;

TEST(StreamingState, EveryInputThatHearsAChannelStreamsAndTheOthersAreLeftAlone) {
    struct Case {
        const char* path;
        std::int32_t channels;
        States streaming, stopped;
    };
    const Case cases[] = {
        // channel n into input n; input B hears silence with one channel
        {VL_MIXER_LIBRARY, 1, {{VL_PLUG_STREAMING, untold}}, {{VL_PLUG_STEADY, untold}}},
        {VL_MIXER_LIBRARY, 2, {{VL_PLUG_STREAMING, VL_PLUG_STREAMING}}, {{VL_PLUG_STEADY, VL_PLUG_STEADY}}},
        // a processor per channel for a one-input module
        {VL_MODULE_PATH, 2, {{VL_PLUG_STREAMING}, {VL_PLUG_STREAMING}}, {{VL_PLUG_STEADY}, {VL_PLUG_STEADY}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + ", " + std::to_string(c.channels) + " channels");
        Host host(library(c.path));
        auto instance = host.newInstance();
        cli::ModuleChannels module(*instance, c.channels, 48000.0f, 64);
        EXPECT_EQ(toldStates(*instance),
                  States(c.streaming.size(), std::vector<std::int32_t>(c.streaming[0].size(), untold)));
        module.setStreaming(true);
        std::vector<float> in(std::size_t(64 * c.channels), 0.25f),
            out(std::size_t(64 * module.outputChannels()));
        module.run(in.data(), out.data(), 64);
        EXPECT_EQ(toldStates(*instance), c.streaming);
        module.setStreaming(false);
        EXPECT_EQ(toldStates(*instance), c.stopped);
    }
}

TEST(StreamingState, APlugInHostsConnectedPortsAllStream) {
    Host host(library(VL_MIXER_LIBRARY));
    auto instance = host.newInstance();
    instance->addProcessor(48000.0f, 64);
    instance->setStreaming(true);
    EXPECT_EQ(toldStates(*instance), (States{{VL_PLUG_STREAMING, VL_PLUG_STREAMING}}));
    instance->setStreaming(false);
    EXPECT_EQ(toldStates(*instance), (States{{VL_PLUG_STEADY, VL_PLUG_STEADY}}));
}

} // namespace
} // namespace vl::host::test
