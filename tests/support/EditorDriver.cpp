/*
 * Passes one editor call to the module's dispatch entry, with the call's pointer noted in the host
 * while it runs.
 */
#include "support/EditorDriver.h"

#include "support/ModuleDriver.h"

namespace vl::test {

SignedWord EditorDriver::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                  float opt) const {
    void* const outer = host->editorCallPointer;
    host->editorCallPointer = ptr;
    const SignedWord result = rec->dispatchEntry(rec, opcode, index, value, ptr, opt);
    // Restored, not cleared, so a call made within another leaves the outer one's pointer in
    // place.
    host->editorCallPointer = outer;
    if (opcode == VL_EDITOR_OP_CLOSE) host->closed(rec);
    return result;
}

} // namespace vl::test
