/*
 * Answers the host's two export calls from the module library's own description and factory, and
 * turns away every index but 0.
 */
#include "entry/ModuleDescription.h"

namespace vl {

std::int32_t describeModule(std::int32_t index, ModuleProperties* properties) {
    if (!properties) return 0;
    properties->libraryNumber = moduleDescription.libraryNumber;
    if (index != 0) return 0;
    // A refused index never gets here, so these words keep the host's values.
    properties->name = moduleDescription.name;
    properties->id = moduleDescription.id;
    properties->about = moduleDescription.about;
    properties->flags = moduleDescription.flags;
    return 1;
}

void* createModuleObject(std::int32_t index, std::int32_t type, HostCallback callback, Word hostHandle) {
    if (index != 0) return nullptr;
    return makeModuleObject(type, callback, hostHandle);
}

} // namespace vl
