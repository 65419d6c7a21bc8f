// What a module library tells the host about its one module, and how the exports reach the module's own
// classes. Each module library defines `moduleDescription` and `makeModuleObject` once; the exports
// (entry/Exports.cpp) answer the host through describeModule and createModuleObject.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>
#include <new>

namespace vl {

// The module as the host lists it. The texts are constant storage that lives as long as the library; flags
// and the library number are the host's numbers, supplied as they are.
struct ModuleDescription {
    const char* name;  // display name
    const char* id;    // unique module identifier
    const char* about; // author credit
    Word flags;
    Word libraryNumber; // written on every describe call, a refused one too
};

// --- supplied by the module library -----------------------------------------------------------------------
extern const ModuleDescription moduleDescription;
// [any thread] A new processor (type 1) or editor (type 2) on the heap; its host record, or null.
void* makeModuleObject(std::int32_t type, HostCallback callback, Word hostHandle);

// --- what the exports do with them ------------------------------------------------------------------------
// Writes the library number first; answers 1 and fills words 0, 1, 2 and 4 for module 0 only; word 3 never.
std::int32_t describeModule(std::int32_t index, ModuleProperties* properties);
// Module 0 only: makeModuleObject; null for any other index.
void* createModuleObject(std::int32_t index, std::int32_t type, HostCallback callback, Word hostHandle);

// The usual makeModuleObject: a Processor for type 1, an Editor for type 2, each constructed with
// (callback, hostHandle); null for another type or when memory runs out.
template <class Processor, class Editor>
void* makeObjectOf(std::int32_t type, HostCallback callback, Word hostHandle) {
    switch (type) {
    case VL_MODULE_PROCESSOR: {
        auto* processor = new (std::nothrow) Processor(callback, hostHandle);
        return processor ? processor->hostRecord() : nullptr;
    }
    case VL_MODULE_EDITOR: {
        auto* editor = new (std::nothrow) Editor(callback, hostHandle);
        return editor ? editor->hostRecord() : nullptr;
    }
    default: return nullptr;
    }
}

} // namespace vl
