/*
 * Routes a module object's call to the Processor or Editor behind it. The first word of the record
 * tells the kind, the handle in the record gives the object, and that object's request supplies
 * the answer. A null record, an unknown first word or a null handle answers 0.
 */
#include "host/Host.h"

namespace vl::host {

SignedWord VL_CDECL Host::callback(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                                   void* ptr, float opt) {
    if (!record) return 0;
    const Word* words = static_cast<const Word*>(record);
    try {
        // The handle we passed to makeModule stands in the record, also before makeModule returns.
        switch (words[0]) {
        case VL_PROCESSOR_MAGIC: {
            auto* processor =
                reinterpret_cast<Processor*>(words[VL_WORD_INDEX(ProcessorHostRecord, hostHandle)]);
            return processor ? processor->request(opcode, index, value, ptr, opt) : 0;
        }
        case VL_EDITOR_MAGIC: {
            auto* editor = reinterpret_cast<Editor*>(words[VL_WORD_INDEX(EditorHostRecord, hostHandle)]);
            return editor ? editor->request(opcode, index, value, ptr, opt) : 0;
        }
        default: return 0;
        }
    } catch (...) {
        return 0;
    }
}

} // namespace vl::host
