// Shape texts the host knows by heart, written once for the host, its checks and its tests.
#pragma once

namespace vl::host {

// The identity line from -5 V to +5 V, exactly as the module writes it: the curve of an empty pin.
constexpr const char* identityShape =
    "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)";

} // namespace vl::host
