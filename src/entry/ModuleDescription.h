// What the library tells the host about its one module, and how it creates that module's objects.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>

namespace vl {

constexpr Word libraryNumber = 2190;
constexpr Word moduleFlags = 0x180; // bits 7 and 8, for the host

std::int32_t describeModule(std::int32_t index, ModuleProperties* properties);
void* createModuleObject(std::int32_t index, std::int32_t type, HostCallback callback, Word hostHandle);

} // namespace vl
