// A property the fuzzers hold the module to. A broken one aborts, which libFuzzer reports as a crash and
// keeps the input; the message names the property so the finding reads without a debugger.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace vl::fuzz {

inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// The property holds when a check found no problem; the problem, when there is one, is printed first.
inline void requireNone(const std::optional<std::string>& problem, const char* property) {
    if (problem) std::fprintf(stderr, "%s\n", problem->c_str());
    require(!problem, property);
}

} // namespace vl::fuzz
