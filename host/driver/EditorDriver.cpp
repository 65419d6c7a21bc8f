/*
 * Brackets each editor call with editorCallPointer, restoring the outer value because a request
 * may start a nested call.
 */
#include "driver/EditorDriver.h"

#include "driver/ModuleDriver.h"

namespace vl::host {

SignedWord EditorDriver::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr,
                                  float opt) const {
    if (!rec->dispatchEntry) return 0; // a record without its entry: nothing to call
    void* const outer = host->editorCallPointer;
    host->editorCallPointer = ptr;
    const SignedWord result = rec->dispatchEntry(rec, opcode, index, value, ptr, opt);
    host->editorCallPointer = outer;
    // The host forgets the record here, so its destructor does not close the editor twice.
    if (opcode == VL_EDITOR_OP_CLOSE) host->closed(rec);
    return result;
}

} // namespace vl::host
