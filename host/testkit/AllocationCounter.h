// Counts the calls of this executable's global operator new and delete while counting is on. The counting
// operators (CountingOperatorNew.cpp) replace the global ones only in the executables that link them: vlhost
// and the no-allocation test. A module library built for this system resolves its operator new to them; a
// Windows module library links its own runtime, so there the count sees the module only when the module is
// linked into the executable, as the tests link it.
#pragma once

namespace vl::host {

struct AllocationCount {
    long allocations = 0;
    long releases = 0;
};

void startCountingAllocations(); // resets both counts
AllocationCount stopCountingAllocations();

} // namespace vl::host
