// A device context travels in the pointer-sized index word of dispatch opcode 2. Real GDI handles
// are pointers, the stand-in's are small integers; these casts suit both.
#pragma once

#include "vl/vl_module.h"

#include <type_traits>

namespace vl {

template <typename Handle> Handle handleFromWord(SignedWord word) {
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<Handle>(word);
    else
        return static_cast<Handle>(word);
}

template <typename Handle> SignedWord wordFromHandle(Handle handle) {
    if constexpr (std::is_pointer_v<Handle>)
        return reinterpret_cast<SignedWord>(handle);
    else
        return static_cast<SignedWord>(handle);
}

} // namespace vl
