// What a bundle's plug-in and UI libraries know of their module before they load it: the plug-in's URI (hosts
// look the descriptor up by it), the module library's file name in the bundle, and the presets' texts in the
// order of the preset port's scale points (1 is the first). Written at build time from the module itself and
// its preset folder (the Turtle writer's identity source), compiled into each bundle's two libraries.
#pragma once

#include <cstddef>

namespace vl::lv2 {

extern const char* const bundlePluginUri;
extern const char* const bundleModuleFile;
extern const std::size_t bundlePresetCount;
extern const char* const bundlePresetTexts[]; // bundlePresetCount texts, NUL-terminated

} // namespace vl::lv2
