// Reading and writing the two patch messages of the bridge: patch:Set (a property and its string value) and
// patch:Get (one property, or every property when none is named). No allocation: both the audio thread and
// the UI use them.
#pragma once

#include "common/PatchUrids.h"

#include <cstddef>
#include <cstdint>

namespace vl::lv2 {

struct PatchMessage {
    enum Kind { none, set, get } kind = none;
    LV2_URID property = 0;      // 0 for a patch:Get of every property
    const char* text = nullptr; // patch:Set only: the string's characters (not always NUL-terminated)
    std::size_t textLength = 0; // in bytes, without a terminating NUL
};

// What atom says, as far as it is one of the two messages; kind none for anything else.
PatchMessage readPatchMessage(const PatchUrids& urids, const LV2_Atom* atom) noexcept;

// A patch:Set of property to the text at the forge's position; false when it did not fit.
bool forgePatchSet(LV2_Atom_Forge& forge, const PatchUrids& urids, LV2_URID property, const char* text,
                   std::size_t length) noexcept;
// A patch:Get of every property.
bool forgePatchGet(LV2_Atom_Forge& forge, const PatchUrids& urids) noexcept;

} // namespace vl::lv2
