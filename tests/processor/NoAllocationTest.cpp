// Neither process routine allocates. Every global operator new of this executable is replaced by one that
// counts while a routine runs; an executable of its own, so that no other test runs with the replacement.
#include "processor/WaveshaperFixture.h"

#include "vl/vl_processor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

namespace {

bool counting = false;
long allocations = 0;

void* allocate(std::size_t size) noexcept {
    if (counting) ++allocations;
    return std::malloc(size ? size : 1);
}

void* allocateOrThrow(std::size_t size) {
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

} // namespace

// The aligned forms keep their own pairing of allocation and release; nothing here asks for them.
void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace vl {
namespace {

using test::HostedWaveshaper;
using test::Stretch;
using test::WaveshaperHost;

long allocationsDuring(HostedWaveshaper& shaper, const Stretch& stretch, int stretches) {
    allocations = 0;
    counting = true;
    for (int k = 0; k < stretches; ++k)
        shaper.process(stretch.offset, stretch.count);
    counting = false;
    return allocations;
}

TEST(WaveshaperAllocation, TheCountingOperatorNewIsTheOneInUse) {
    allocations = 0;
    counting = true;
    int* volatile block = new int(7); // volatile, so that the pair cannot be optimised away
    counting = false;
    delete block;
    EXPECT_EQ(allocations, 1);
}

TEST(WaveshaperAllocation, NeitherProcessRoutineAllocates) {
    WaveshaperHost host;
    HostedWaveshaper shaper;
    shaper.open();
    shaper.setShapeText("");
    shaper.report(0, VL_PLUG_CHANGED); // countdown mode, with a table
    Stretch stretch(std::vector<float>(256, 0.3f));
    shaper.setBuffers(stretch.input.data(), stretch.output.data());

    // Request 10 reaches the recording host, whose log may grow. Let it grow first, then empty it: an emptied
    // log keeps its storage, so the host allocates nothing for the stretches counted below.
    for (int k = 0; k < 32; ++k)
        shaper.process(stretch.offset, stretch.count);
    host.recorder.clear();
    ASSERT_TRUE(shaper.countsDown());
    EXPECT_EQ(allocationsDuring(shaper, stretch, 16), 0) << "countdown routine";
    EXPECT_EQ(host.recorder.requests().size(), 16u) << "every stretch ended with request 10";

    shaper.report(1, VL_PLUG_STREAMING);
    ASSERT_TRUE(shaper.continuous());
    EXPECT_EQ(allocationsDuring(shaper, stretch, 16), 0) << "continuous routine";
}

} // namespace
} // namespace vl
