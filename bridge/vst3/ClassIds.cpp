/*
 * Builds names from a module's identifier and turns names into 16-byte class ids. Hosts store
 * class ids in saved projects, so a change to the slug, the prefix or the hashing makes those
 * projects lose the plug-in.
 */
#include "ClassIds.h"

#include "Sha1.h"
#include "bridgecore/ModuleSlug.h"

namespace vl::vst3 {
namespace {

// The URL namespace of RFC 4122, 6ba7b811-9dad-11d1-80b4-00c04fd430c8.
const std::uint8_t urlNamespace[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                       0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

} // namespace

std::string componentNameFor(const std::string& moduleId) {
    return "urn:vl-vst3:" + bridge::moduleSlug(moduleId);
}

std::string controllerNameFor(const std::string& moduleId) {
    return componentNameFor(moduleId) + "#controller";
}

ClassId uuid5(const std::string& name) {
    const auto digest = sha1(std::string(reinterpret_cast<const char*>(urlNamespace), 16) + name);
    ClassId id{};
    // SHA-1 gives 20 bytes; the last four are dropped.
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = digest[i];
    // Puts version 5 in the high four bits: 0xab becomes 0x5b.
    id[6] = std::uint8_t((id[6] & 0x0f) | 0x50);
    // Sets the two top bits to binary 10, the RFC variant: 0xff becomes 0xbf.
    id[8] = std::uint8_t((id[8] & 0x3f) | 0x80);
    return id;
}

std::string hex(const ClassId& id) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t byte : id) {
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

} // namespace vl::vst3
