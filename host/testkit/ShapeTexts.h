// Shape texts the checks, the tests and the command line know by heart, written once.
#pragma once

namespace vl::testkit {

// The identity line from -5 V to +5 V, exactly as the module writes it: the curve of an empty pin.
constexpr const char* identityShape =
    "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)";

// A soft saturation: steep around 0 V, flattening towards +-5 V (the preset soft-saturation).
constexpr const char* softSaturationShape =
    "(-5.0,-4.2)(-4.0,-3.9)(-3.0,-3.4)(-2.0,-2.6)(-1.0,-1.4)(0.0,0.0)(1.0,1.4)(2.0,2.6)(3.0,3.4)(4.0,3.9)(5.0,4.2)";

} // namespace vl::testkit
