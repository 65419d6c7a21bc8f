// The library's two exports: the host learns the module here and creates its objects.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>

#if defined(_WIN32)
#define VL_EXPORT
#else
#define VL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// [any thread] Describes module `index` (only 0 exists). Word 5 is written first, also on a refused call;
// word 3 never. Returns 1 for module 0, else 0.
VL_EXPORT std::int32_t VL_CDECL getModuleProperties(std::int32_t index, vl::ModuleProperties* properties);
// [any thread] Creates the processor (type 1) or the editor (type 2) of module `index`; returns the address
// of its host record, or null. The editor makes its set-up requests through `callback` before this returns.
VL_EXPORT void* VL_CDECL makeModule(std::int32_t index, std::int32_t type, vl::HostCallback callback,
                                    vl::Word hostHandle);
}

#include <type_traits>

static_assert(std::is_same_v<decltype(&getModuleProperties), vl::GetModulePropertiesFunction>,
              "the export has the format's signature");
static_assert(std::is_same_v<decltype(&makeModule), vl::MakeModuleFunction>,
              "the export has the format's signature");
