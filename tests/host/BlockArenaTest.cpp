// Where the host puts sample blocks: side by side in the order taken, on whole cache lines, and the pin
// buffers of processors made in turn next to one another without 4K aliasing between a processor's input
// and output.
#include "core/BlockArena.h"
#include "LoadedModule.h"
#include "core/PinBuffers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vl::host::test {
namespace {

std::uintptr_t address(const float* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(BlockArena, BlocksTakenInTurnLieSideBySideOnWholeLinesZeroedAndComeBackForTheSameLength) {
    BlockArena arena(4096);
    float* first = arena.take(514); // 33 lines
    float* second = arena.take(16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(address(first) % BlockArena::lineBytes, 0u);
    EXPECT_EQ(second, first + 528);
    for (int i = 0; i < 528; ++i)
        ASSERT_EQ(first[i], 0.0f) << i;
    first[7] = 3.0f;
    arena.give(first, 514);
    EXPECT_EQ(arena.take(520), first) << "the same whole lines";
    EXPECT_EQ(first[7], 0.0f);
    // Past a quarter of the chunk a block has an allocation of its own, returned when given back (the
    // sanitizer build would see a leak); the chunk goes on where it stood.
    float* own = arena.take(1025);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(address(own) % BlockArena::lineBytes, 0u);
    arena.give(own, 1025);
    EXPECT_EQ(arena.take(1), second + 16);
    EXPECT_EQ(arena.take(0), nullptr);
}

// The processors' buffers for one input and one output (the waveshaper's pins 1 and 2).
TEST_F(WithModule, ProcessorsMadeInTurnHaveBuffersSideBySideWithPaddingAndNoNearAliasing) {
    struct Case {
        std::int32_t block;
        std::size_t stride; // floats from a processor's input to its output
    };
    const Case cases[] = {{1, 32}, {64, 80}, {100, 128}, {496, 512}, {497, 1088}, {4096, 4160}};
    for (const Case& c : cases) {
        auto instance = host.newInstance();
        std::vector<Processor*> made;
        for (int k = 0; k < 3; ++k)
            made.push_back(&instance->addProcessor(44100.0f, c.block));
        EXPECT_EQ(PinBuffers::strideFor(c.block, 2), c.stride) << c.block;
        for (Processor* p : made) {
            const float* in = p->input();
            const float* out = p->output();
            EXPECT_EQ(address(in) % BlockArena::lineBytes, 0u) << c.block;
            EXPECT_EQ(out, in + c.stride) << c.block;
            EXPECT_GE(c.stride, std::size_t(c.block) + BlockArena::lineFloats) << "padding after each block";
            // The nearest input sample whose low 12 address bits equal an output sample's lies 64 samples
            // or the whole block away from it, never nearer.
            const std::size_t apart = (address(out) - address(in)) % 4096;
            const std::size_t nearest = std::min(apart, 4096 - apart) / sizeof(float);
            EXPECT_GE(nearest, std::min<std::size_t>(std::size_t(c.block), 64)) << c.block;
        }
        if (2 * c.stride * sizeof(float) <= 4096) {
            EXPECT_EQ(made[1]->input(), made[0]->input() + 2 * c.stride) << c.block << ": side by side";
            EXPECT_EQ(made[2]->input(), made[1]->input() + 2 * c.stride) << c.block;
        }
    }
}

} // namespace
} // namespace vl::host::test
