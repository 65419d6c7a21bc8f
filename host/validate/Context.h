// What a check is given: the loaded library and a random source of its own, derived from the run's seed and
// the check's name, so that one check replays alone (--only) with the same inputs as in the whole run.
#pragma once

#include "core/ModuleLibrary.h"

#include <cstdint>
#include <random>
#include <string>

namespace vl::host::validate {

class Context {
  public:
    Context(const ModuleLibrary& library, std::uint32_t seed, const std::string& checkName);

    const ModuleLibrary& library() const { return lib; }
    std::mt19937& random() { return engine; }

    // A whole number in [low, high].
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    // A 32-bit pattern, every bit random.
    std::uint32_t bits() { return std::uint32_t(engine()); }

  private:
    const ModuleLibrary& lib;
    std::mt19937 engine;
};

} // namespace vl::host::validate
