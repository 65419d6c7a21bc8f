#include "core/ModuleText.h"

namespace vl::host {

// Kept in a file of its own on purpose: inlined next to the record array that the address was read
// from, i686 GCC 12 at -O3 takes the text for shorter than it is and overruns the string's own buffer.
std::string textAt(Word address, std::size_t limit) {
    if (!address) return std::string();
    const char* text = reinterpret_cast<const char*>(address);
    std::size_t n = 0;
    while (n < limit && text[n])
        ++n;
    return std::string(text, n);
}

} // namespace vl::host
