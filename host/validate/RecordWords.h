// Records as the checks fill and show them: a marker that no module writes by chance, and the words of a
// record in hexadecimal, for failure reasons.
#pragma once

#include "base/Format.h"
#include "vl/vl_base.h"

#include <string>

namespace vl::host::validate {

constexpr Word marker = Word(0x5A5A5A5A);

inline std::string words(const Word* record, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? " " : "") + hex(record[i]);
    return text;
}

// The reason a check that needs an editor gives for a module without one.
constexpr const char* noEditor = "the module makes no editor (makeModule(0, 2) answers null)";

} // namespace vl::host::validate
