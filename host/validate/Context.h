// What a check is given: the loaded library and a random source of its own, derived from the run's seed and
// the check's name, so that one check replays alone (--only) with the same inputs as in the whole run.
#pragma once

#include "core/Host.h"
#include "core/ModuleLibrary.h"

#include <cstdint>
#include <random>
#include <string>

namespace vl::host::validate {

class Context {
  public:
    Context(const ModuleLibrary& library, std::uint32_t seed, const std::string& checkName);

    const ModuleLibrary& library() const { return lib; }
    // The module is the waveshaper, or the run was asked to hold it to the waveshaper's expectations: the
    // checks of the group "waveshaper" run; without it they SKIP.
    bool expectsWaveshaper() const { return waveshaperExpected; }
    void expectWaveshaper(bool expected) { waveshaperExpected = expected; }
    std::mt19937& random() { return engine; }
    // The texts the run gives every instance (validate --pin), by pin number: a check's host starts each
    // instance with them (Host(library(), pinTexts())), and a check that writes a pin itself overrides them.
    const PinTexts& pinTexts() const { return texts; }
    void setPinTexts(PinTexts given) { texts = std::move(given); }

    // A whole number in [low, high].
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine); }
    // A 32-bit pattern, every bit random.
    std::uint32_t bits() { return std::uint32_t(engine()); }

  private:
    const ModuleLibrary& lib;
    std::mt19937 engine;
    bool waveshaperExpected = false;
    PinTexts texts;
};

} // namespace vl::host::validate
