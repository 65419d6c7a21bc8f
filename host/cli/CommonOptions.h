// Options that several verbs take, each with its check written once.
#pragma once

#include "core/PanelSize.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace vl::host::cli {

// --size WxH: each side from 1 to maxSide pixels; example shows the form in the refusal.
CLI::Option* addSizeOption(CLI::App* verb, std::string& size, const std::string& help,
                           const std::string& example, std::int32_t maxSide = maxPanelSide);

// --gain DB: applied to the input before the module, -120 to +60 dB.
CLI::Option* addGainOption(CLI::App* verb, double& gainDb);

} // namespace vl::host::cli
