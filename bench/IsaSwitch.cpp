/*
 * Turns an environment variable's text into a mapper index by a whole-word match that ignores
 * case, then passes that index, or -1 when there is no text, to forceSampleMapper.
 */
#include "bench/IsaSwitch.h"

#include "waveshaper/SampleMapping.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vl::host {

int isaNamed(const char* name) {
    static const char* const names[] = {"sse2", "avx2", "avx512"};
    for (int which = 0; name && which < 3; ++which) {
        const char* a = name;
        const char* b = names[which];
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        while (*a && *b && lower(*a) == *b)
            ++a, ++b;
        // Both strings must end together, so neither the prefix "avx" nor a longer "avx2x" matches
        // "avx2".
        if (!*a && !*b) return which;
    }
    return -1;
}

int applyIsaSwitch() {
    const char* value = std::getenv(isaSwitchVariable);
    if (!value || !*value) return forceSampleMapper(-1);
    const int which = isaNamed(value);
    if (which < 0)
        throw std::invalid_argument(std::string(isaSwitchVariable) + "=" + value +
                                    ": the instruction sets are sse2, avx2 and avx512");
    return forceSampleMapper(which);
}

} // namespace vl::host
