// The texts of a module's text pins as a person reads them and --pin takes them back: for a module with one
// text pin, its text bare (the waveshaper's shape text); for one with several, a line NAME=TEXT for each, in
// pin order. Lines are joined by "\n", with none after the last.
#pragma once

#include "core/PinInfo.h"
#include "core/PinStore.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vl::host {

// Every text pin of pins; with only, of several text pins those in it alone.
std::string textPinLines(const std::vector<PinInfo>& pins, PinStore& store,
                         const std::set<std::int32_t>* only = nullptr);

} // namespace vl::host
