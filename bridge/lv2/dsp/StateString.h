// The types a host may give a text of the plug-in's state in: atom:String as the plug-in saves it, and what
// a plain literal of Turtle becomes in hosts that load state or presets from it, a literal typed xsd:string
// or rdf:langString, or an atom:Literal (a language-tagged literal, its datatype and language before the
// characters).
#pragma once

#include <lv2/urid/urid.h>

#include <cstddef>
#include <cstdint>

namespace vl::lv2 {

struct StateStringTypes {
    LV2_URID atomString = 0;
    LV2_URID atomLiteral = 0;
    LV2_URID xsdString = 0;
    LV2_URID rdfLangString = 0;

    static StateStringTypes map(LV2_URID_Map* map); // all zero without a map
};

struct StateString {
    const char* chars = nullptr; // null when the value is no string of these types
    std::size_t length = 0;      // in bytes, up to the first NUL or the value's end
};

StateString stateString(const StateStringTypes& types, const void* value, std::size_t size,
                        std::uint32_t type) noexcept;

} // namespace vl::lv2
