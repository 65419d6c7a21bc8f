// One request as a module object made it: the record it passed and the arguments of the callback. Pointers
// are as the module passed them and valid only during the request.
#pragma once

#include "vl/vl_base.h"

#include <cstdint>

namespace vl::host {

struct HostRequest {
    void* record;
    std::int32_t opcode;
    SignedWord index;
    std::int32_t value;
    void* ptr;
    float opt;
};

} // namespace vl::host
