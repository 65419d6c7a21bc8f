// The host: a loaded module library, the arrays shared by name across all its instances, and the numbers
// that tell instances apart.
#pragma once

#include "core/Instance.h"
#include "core/ModuleLibrary.h"
#include "core/SharedArrays.h"

#include <cstdint>
#include <memory>

namespace vl::host {

class Host {
  public:
    explicit Host(const ModuleLibrary& library) : lib(library) {}

    const ModuleLibrary& library() const { return lib; }
    SharedArrays& sharedArrays() { return shared; }

    // A new instance with a number of its own. The host outlives its instances.
    std::unique_ptr<Instance> newInstance() { return std::make_unique<Instance>(lib, shared, nextNumber++); }

  private:
    const ModuleLibrary& lib;
    SharedArrays shared;
    std::uint32_t nextNumber = 1;
};

} // namespace vl::host
