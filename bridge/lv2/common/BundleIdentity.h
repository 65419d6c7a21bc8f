// What a bundle's plug-in and UI libraries know of their module before they load it: the plug-in's URI (hosts
// look the descriptor up by it) and the module library's file name in the bundle. Written at build time from
// the module itself (the Turtle writer's --identity), compiled into each bundle's two libraries.
#pragma once

namespace vl::lv2 {

extern const char* const bundlePluginUri;
extern const char* const bundleModuleFile;

} // namespace vl::lv2
