// The global operator new and delete of the executables that count allocations, counting while
// AllocationCounter says so. Visible to the libraries they load, so that their allocations come here too.
#include "testkit/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#define VLHOST_REPLACED
#else
#define VLHOST_REPLACED __attribute__((visibility("default")))
#endif

namespace vl::host {
namespace {

bool counting = false;
AllocationCount count;

void* allocate(std::size_t size) noexcept {
    if (counting) ++count.allocations;
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

void release(void* block) noexcept {
    if (counting && block) ++count.releases;
    std::free(block);
}

} // namespace

void startCountingAllocations() {
    count = AllocationCount{};
    counting = true;
}

AllocationCount stopCountingAllocations() {
    counting = false;
    return count;
}

} // namespace vl::host

using vl::host::allocate;
using vl::host::allocateOrThrow;
using vl::host::release;

// The aligned forms keep their own pairing of allocation and release.
VLHOST_REPLACED void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
VLHOST_REPLACED void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
VLHOST_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
VLHOST_REPLACED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
VLHOST_REPLACED void operator delete(void* block) noexcept {
    release(block);
}
VLHOST_REPLACED void operator delete[](void* block) noexcept {
    release(block);
}
VLHOST_REPLACED void operator delete(void* block, std::size_t) noexcept {
    release(block);
}
VLHOST_REPLACED void operator delete[](void* block, std::size_t) noexcept {
    release(block);
}
VLHOST_REPLACED void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
VLHOST_REPLACED void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
