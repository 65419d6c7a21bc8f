#include "validate/Context.h"

namespace vl::host::validate {
namespace {

// FNV-1a: a name's own stream, the same on every build.
std::uint32_t nameHash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

Context::Context(const ModuleLibrary& library, std::uint32_t seed, const std::string& checkName)
    : lib(library) {
    std::seed_seq sequence{seed, nameHash(checkName)};
    engine.seed(sequence);
}

} // namespace vl::host::validate
