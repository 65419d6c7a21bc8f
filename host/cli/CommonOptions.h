// Options that several verbs take, each with its check written once.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace vl::host::cli {

// --size WxH: each side from 1 to the largest panel side; example shows the form in the refusal.
CLI::Option* addSizeOption(CLI::App* verb, std::string& size, const std::string& help,
                           const std::string& example);

// --gain DB: applied to the input before the module, -120 to +60 dB.
CLI::Option* addGainOption(CLI::App* verb, double& gainDb);

} // namespace vl::host::cli
