#include "core/Callback.h"

#include "base/RecordHandle.h"
#include "core/Editor.h"
#include "core/Processor.h"

namespace vl::host {

SignedWord VL_CDECL hostCallback(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                                 void* ptr, float opt) {
    try {
        const Word handle = recordHandle(record);
        switch (recordKind(record)) {
        case RecordKind::processor: {
            auto* processor = reinterpret_cast<Processor*>(handle);
            return processor ? processor->request(opcode, index, value, ptr, opt) : 0;
        }
        case RecordKind::editor: {
            auto* editor = reinterpret_cast<Editor*>(handle);
            return editor ? editor->request(opcode, index, value, ptr, opt) : 0;
        }
        default: return 0;
        }
    } catch (...) {
        return 0;
    }
}

} // namespace vl::host
