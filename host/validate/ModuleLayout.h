// What of the format a module has, read from the pin table of a processor of its own, so that a check that
// needs an audio input, an audio output or a text pin says SKIP with the reason where the module has none.
// Each check asks in its own run.
#pragma once

#include "core/ModuleLibrary.h"
#include "core/Processor.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vl::host::validate {

struct ModuleLayout {
    bool audioInput = false;
    bool audioOutput = false;
    bool textPin = false;
    std::int32_t plugs = 0; // pins that get a plug

    static ModuleLayout of(const Processor& processor);
    static ModuleLayout of(const ModuleLibrary& library); // a processor made (not opened) and closed again
};

// The reasons of the checks that skip.
constexpr const char* noAudioInput = "the module has no audio input";
constexpr const char* noAudioPin = "the module has no audio pin, neither input nor output";

} // namespace vl::host::validate
