#include "editor/EditorEntry.h"

#include "editor/EditorModule.h"

namespace vl {

namespace {
EditorModule* editorOf(EditorHostRecord* record) {
    return static_cast<EditorModule*>(record->object);
}
} // namespace

// Internal linkage keeps the C name apart from the processor's entry of the same name.
extern "C" {
// [editor thread] reads word 4 and forwards; no exception leaves it (answers 0).
static SignedWord VL_CDECL dispatchEntry(EditorHostRecord* record, std::int32_t opcode, SignedWord index,
                                         std::int32_t value, void* ptr, float opt) {
    try {
        return editorOf(record)->dispatch(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}
}

EditorDispatchEntry editorDispatchEntry() {
    return &dispatchEntry;
}

} // namespace vl
