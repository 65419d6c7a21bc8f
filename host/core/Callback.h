// The host's one callback for every module object: the record names the kind of object, and the handle the
// host passed to makeModule (in the record) names the Processor or Editor that answers.
#pragma once

#include "vl/vl_module.h"

#include <cstdint>

namespace vl::host {

// [module to host, the object's thread] Also before makeModule returns. Never lets an exception reach the
// module; an unknown record is answered 0.
SignedWord VL_CDECL hostCallback(void* record, std::int32_t opcode, SignedWord index, std::int32_t value,
                                 void* ptr, float opt);

} // namespace vl::host
