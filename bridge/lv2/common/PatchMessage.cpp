/*
 * Translates between patch messages as LV2 atoms and the plain PatchMessage struct. Reading checks
 * the atom's type before looking inside and leaves kind at none whenever something does not fit;
 * writing nests the keys and values in an object frame on the caller's forge.
 */
#include "common/PatchMessage.h"

#include <lv2/atom/util.h>

#include <cstring>

namespace vl::lv2 {

PatchMessage readPatchMessage(const PatchUrids& u, const LV2_Atom* atom) noexcept {
    PatchMessage message;
    if (!u.mapped() || !atom || (atom->type != u.atomObject && atom->type != u.atomBlank)) return message;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    // Keys absent from the object leave their pointers null, which is how a patch:Get without a
    // property is told apart below.
    lv2_atom_object_get(object, u.patchProperty, &property, u.patchValue, &value, 0);
    if (property && (property->type != u.atomUrid || property->size < sizeof(LV2_URID))) return message;
    const LV2_URID key = property ? reinterpret_cast<const LV2_Atom_URID*>(property)->body : 0;
    if (object->body.otype == u.patchGet) {
        message.kind = PatchMessage::get;
        message.property = key;
    } else if (object->body.otype == u.patchSet && key && value && value->type == u.atomString) {
        const char* text = static_cast<const char*>(LV2_ATOM_BODY_CONST(value));
        // The string's size counts its terminating NUL; a string without one is taken up to its end.
        std::size_t length = value->size;
        const void* nul = std::memchr(text, '\0', length);
        if (nul) length = std::size_t(static_cast<const char*>(nul) - text);
        message.kind = PatchMessage::set;
        message.property = key;
        // Points into the atom itself, so the message is valid only as long as the buffer behind
        // atom.
        message.text = text;
        message.textLength = length;
    }
    return message;
}

bool forgePatchSet(LV2_Atom_Forge& forge, const PatchUrids& u, LV2_URID property, const char* text,
                   std::size_t length) noexcept {
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, u.patchSet)) return false;
    bool ok = lv2_atom_forge_key(&forge, u.patchProperty) && lv2_atom_forge_urid(&forge, property) &&
              lv2_atom_forge_key(&forge, u.patchValue) &&
              lv2_atom_forge_string(&forge, text, std::uint32_t(length));
    // Popped after a failed write too: frame is a local, and the forge must not keep it on its
    // stack once this returns.
    lv2_atom_forge_pop(&forge, &frame);
    return ok;
}

bool forgePatchGet(LV2_Atom_Forge& forge, const PatchUrids& u) noexcept {
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, u.patchGet)) return false;
    lv2_atom_forge_pop(&forge, &frame);
    return true;
}

} // namespace vl::lv2
