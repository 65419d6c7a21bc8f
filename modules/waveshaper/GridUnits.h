#pragma once

namespace vl {

// Grid units: both axes run 0..100 for -5..+5 V, one unit is 0.1 V. x grows with the input voltage; y grows
// downwards (grid 0 is +5 V), as the panel's pixels do. Every conversion runs in double precision from the
// 32-bit value, so processor and editor snap the same text to the same points.

inline double gridXToVolts(float x) {
    return static_cast<double>(x) / 10.0 - 5.0;
}

inline double gridYToVolts(float y) {
    return 5.0 - static_cast<double>(y) / 10.0;
}

inline float voltsToGridX(float volts) {
    return static_cast<float>((static_cast<double>(volts) + 5.0) * 10.0);
}

inline float voltsToGridY(float volts) {
    return static_cast<float>((5.0 - static_cast<double>(volts)) * 10.0);
}

} // namespace vl
