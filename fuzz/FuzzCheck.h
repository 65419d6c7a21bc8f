// A property the fuzzers hold the module to. A broken one aborts, which libFuzzer reports as a crash and
// keeps the input; the message names the property so the finding reads without a debugger.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace vl::fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

} // namespace vl::fuzz
