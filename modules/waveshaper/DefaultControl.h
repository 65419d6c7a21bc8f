// The SSE control setting at its default for the life of a scope, the caller's own back at its end.
#pragma once

#include <xmmintrin.h>

namespace vl::mappers {

// [audio thread] Round to nearest, subnormals kept, every exception masked; the caller's sticky exception
// flags are kept as they were and joined by those the scope raises. A caller at the default setting already
// pays one read of the control register and nothing more.
class DefaultControl {
  public:
    DefaultControl() : caller(_mm_getcsr()), foreign((caller & controlBits) != defaultControl) {
        if (foreign) _mm_setcsr(defaultControl | (caller & ~controlBits));
    }
    ~DefaultControl() {
        if (foreign) _mm_setcsr(caller);
    }
    DefaultControl(const DefaultControl&) = delete;
    DefaultControl& operator=(const DefaultControl&) = delete;

  private:
    // MXCSR: the control bits (exception masks, rounding, flushing of subnormals) and their power-on
    // setting; the low six bits are the sticky exception flags.
    static constexpr unsigned controlBits = 0xFFC0;
    static constexpr unsigned defaultControl = 0x1F80;

    const unsigned caller;
    const bool foreign;
};

} // namespace vl::mappers
