// The host: a loaded module library, the blocks shared by name across all instances, and the callback
// through which every module object reaches its Processor or Editor (found by the handle in its record).
#pragma once

#include "host/Instance.h"
#include "host/ModuleLibrary.h"
#include "host/SharedBlocks.h"
#include "vl/vl.h"

#include <cstdint>
#include <memory>

namespace vl::host {

class Host {
  public:
    explicit Host(const ModuleLibrary& library) : lib(library) {}

    const ModuleLibrary& library() const { return lib; }
    SharedBlocks& blocks() { return shared; }

    // A new instance with a number of its own.
    std::unique_ptr<Instance> newInstance() { return std::make_unique<Instance>(*this, nextNumber++); }

    // [module to host] every request of every object. Never lets an exception reach the module.
    static SignedWord VL_CDECL callback(void* record, std::int32_t opcode, SignedWord index,
                                        std::int32_t value, void* ptr, float opt);

  private:
    const ModuleLibrary& lib;
    SharedBlocks shared;
    std::uint32_t nextNumber = 1;
};

} // namespace vl::host
