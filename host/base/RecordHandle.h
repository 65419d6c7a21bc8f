// What a host reads first from a record that a module object hands it: which kind of object it heads (its
// magic, word 0) and the hostHandle the host gave makeModule, which stands in a different word of each kind.
// Every callback of a host finds its own object through these two.
#pragma once

#include "vl/vl_editor.h"
#include "vl/vl_processor.h"

namespace vl::host {

enum class RecordKind { none, processor, editor };

// none for a null record or one whose word 0 is neither magic.
inline RecordKind recordKind(const void* record) {
    if (!record) return RecordKind::none;
    switch (*static_cast<const Word*>(record)) {
    case VL_PROCESSOR_MAGIC: return RecordKind::processor;
    case VL_EDITOR_MAGIC: return RecordKind::editor;
    default: return RecordKind::none;
    }
}

// The hostHandle word of a processor's or an editor's record; 0 for any other.
inline Word recordHandle(const void* record) {
    switch (recordKind(record)) {
    case RecordKind::processor: return static_cast<const ProcessorHostRecord*>(record)->hostHandle;
    case RecordKind::editor: return static_cast<const EditorHostRecord*>(record)->hostHandle;
    default: return 0;
    }
}

} // namespace vl::host
