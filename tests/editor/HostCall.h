// Calls an editor the way the host does: through the dispatch entry in word 2 of its record.
#pragma once

#include "vl/vl_editor.h"

#include <cstdint>

namespace vl::test {

inline SignedWord hostCall(EditorHostRecord* record, std::int32_t opcode, SignedWord index = 0,
                           std::int32_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    const auto entry = reinterpret_cast<EditorDispatchEntry>(record->dispatchEntry);
    return entry(record, opcode, index, value, ptr, opt);
}

} // namespace vl::test
