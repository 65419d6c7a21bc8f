/*
 * Maps the accepted string types once, then matches a state value's type against them and returns
 * a view into the caller's bytes, not a copy.
 */
#include "dsp/StateString.h"

#include <lv2/atom/atom.h>

#include <cstring>

namespace vl::lv2 {

StateStringTypes StateStringTypes::map(LV2_URID_Map* map) {
    StateStringTypes types;
    if (!map) return types;
    auto m = [map](const char* uri) { return map->map(map->handle, uri); };
    types.atomString = m(LV2_ATOM__String);
    types.atomLiteral = m(LV2_ATOM__Literal);
    types.xsdString = m("http://www.w3.org/2001/XMLSchema#string");
    types.rdfLangString = m("http://www.w3.org/1999/02/22-rdf-syntax-ns#langString");
    return types;
}

StateString stateString(const StateStringTypes& types, const void* value, std::size_t size,
                        std::uint32_t type) noexcept {
    StateString text;
    // Unmapped types are 0, so type 0 would match atomLiteral below.
    if (!value || !type) return text;
    const char* chars = static_cast<const char*>(value);
    if (type == types.atomLiteral) {
        if (size < sizeof(LV2_Atom_Literal_Body)) return text;
        chars += sizeof(LV2_Atom_Literal_Body);
        // The body's two 32-bit fields take 8 bytes: of 14, 6 stay, "hello" and its NUL, giving
        // length 5.
        size -= sizeof(LV2_Atom_Literal_Body);
    } else if (type != types.atomString && type != types.xsdString && type != types.rdfLangString) {
        return text;
    }
    text.chars = chars;
    // Bounded by size, as the value may lack a NUL.
    text.length = strnlen(chars, size);
    return text;
}

} // namespace vl::lv2
