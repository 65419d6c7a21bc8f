/*
 * Turns a module's plain C call into a request() on the host object that owns the record. The
 * record's first word selects its type, and the handle in it is that object's address, cast back
 * to a pointer. A null record or handle is answered 0.
 */
#include "core/Callback.h"

#include "core/Editor.h"
#include "core/Processor.h"
#include "vl/vl.h"

namespace vl::host {

SignedWord VL_CDECL hostCallback(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                                 void* ptr, float opt) {
    if (!record) return 0;
    try {
        // Both records begin with their magic; the handle stands in a different word of each.
        switch (*static_cast<const Word*>(record)) {
        case VL_PROCESSOR_MAGIC: {
            auto* processor =
                reinterpret_cast<Processor*>(static_cast<ProcessorHostRecord*>(record)->hostHandle);
            return processor ? processor->request(opcode, index, value, ptr, opt) : 0;
        }
        case VL_EDITOR_MAGIC: {
            auto* editor = reinterpret_cast<Editor*>(static_cast<EditorHostRecord*>(record)->hostHandle);
            return editor ? editor->request(opcode, index, value, ptr, opt) : 0;
        }
        default: return 0;
        }
    } catch (...) {
        // An exception must not unwind through the module's frames.
        return 0;
    }
}

} // namespace vl::host
