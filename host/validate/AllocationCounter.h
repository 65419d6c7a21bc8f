// Counts the calls of this executable's global operator new and delete while counting is on. The counting
// operators replace the global ones in vlhost only (CountingOperatorNew.cpp); a module library built for
// this system resolves its operator new to them. A Windows module links its own runtime, so there the count
// never sees the module.
#pragma once

namespace vl::host::validate {

struct AllocationCount {
    long allocations = 0;
    long releases = 0;
};

void startCountingAllocations(); // resets both counts
AllocationCount stopCountingAllocations();

} // namespace vl::host::validate
