// The real module, loaded once for all host tests, and a fresh host per test.
#pragma once

#include "core/Host.h"
#include "testkit/ShapeTexts.h"

#include <gtest/gtest.h>

#include <memory>

namespace vl::host::test {

inline const ModuleLibrary& loadedModule() {
    static std::unique_ptr<ModuleLibrary> library = ModuleLibrary::load(VL_MODULE_PATH);
    return *library;
}

class WithModule : public ::testing::Test {
  protected:
    Host host{loadedModule()};
};

// The curve's identity line, as the module writes it.
// Every point at +5 V: the whole table reads 0.5.
constexpr const char* flatTopShape =
    "(-5.0,5.0)(-4.0,5.0)(-3.0,5.0)(-2.0,5.0)(-1.0,5.0)(0.0,5.0)(1.0,5.0)(2.0,5.0)(3.0,5.0)(4.0,5.0)(5.0,5.0)";

} // namespace vl::host::test
