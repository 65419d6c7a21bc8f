#include "entry/ModuleDescription.h"

#include "editor/WaveshaperEditor.h"
#include "processor/WaveshaperProcessor.h"

#include <new>

namespace vl {

namespace {
const char moduleName[] = "Waveshaper (vlm)";
const char moduleId[] = "Velarion Waveshaper";
const char moduleAbout[] = "Waveshaper: shape the transfer curve by dragging its eleven points";
} // namespace

std::int32_t describeModule(std::int32_t index, ModuleProperties* properties) {
    if (!properties) return 0;
    properties->libraryNumber = libraryNumber;
    if (index != 0) return 0;
    properties->name = moduleName;
    properties->id = moduleId;
    properties->about = moduleAbout;
    properties->flags = moduleFlags;
    return 1;
}

void* createModuleObject(std::int32_t index, std::int32_t type, HostCallback callback, Word hostHandle) {
    if (index != 0) return nullptr;
    switch (type) {
    case VL_MODULE_PROCESSOR: {
        auto* processor = new (std::nothrow) WaveshaperProcessor(callback, hostHandle);
        return processor ? processor->hostRecord() : nullptr;
    }
    case VL_MODULE_EDITOR: {
        auto* editor = new (std::nothrow) WaveshaperEditor(callback, hostHandle);
        return editor ? editor->hostRecord() : nullptr;
    }
    default: return nullptr;
    }
}

} // namespace vl
