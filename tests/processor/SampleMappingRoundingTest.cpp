// Where the weight of the farther entry is small, the blend in double precision rounds twice, and the exact
// value rounded once (what a shorter way to it gives) can lie one unit away: found by a search for values
// that fall within a quarter of a unit of the double's last place beside a midpoint between two floats.
// Every mapper must give the double-precision blend's bits there, on every lane of a group and in the tail.
#include "waveshaper/SampleMapping.h"
#include "waveshaper/TransferTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vl {
namespace {

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The position t (0 < t < 1/2) between entries 256 (a) and 257 (b).
struct Case {
    float t, a, b;
};

// 2^-8 <= t < 2^-6, a and b within a factor of two of each other.
const Case cases[] = {
    {0x1.2db8e2p-7f, 0x1.70e9e4p-1f, 0x1.73b306p-1f},
    {0x1.4f3e62p-7f, 0x1.9ca5c6p-1f, 0x1.9a0d0ap-1f},
    {0x1.d57254p-8f, 0x1.1724bep-2f, 0x1.195fb2p-2f},
    {0x1.4b1996p-8f, 0x1.415328p-2f, 0x1.3f36b4p-2f},
};

// The blend from entry a, the nearer, by the weight t: (a + t b) - t a in double precision, then 32 bits.
float doubleBlend(const Case& c) {
    const double a = c.a, b = c.b, t = c.t;
    return float((a + t * b) - t * a);
}

TEST(SampleMappingRounding, EveryMapperGivesTheDoubleBlendWhereOneRoundingWouldDiffer) {
    std::vector<float> table(transferTableLength, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << ", a " << c.a << ", b " << c.b);
        const float once = float(double(c.a) + double(c.t) * double(c.b - c.a));
        ASSERT_NE(bitsOf(once), bitsOf(doubleBlend(c))) << "the case no longer tells the two apart";
        table[256] = c.a;
        table[257] = c.b;
        // The same sample throughout, so that a group holds no other lane that would send it another way.
        const std::vector<float> in(23, c.t / 512.0f);
        for (int which = 0; which < sampleMapperCount; ++which) {
            const SampleMapperChoice mapper = sampleMapper(which);
            if (!mapper.map) continue;
            SCOPED_TRACE(mapper.name);
            std::vector<float> out(in.size());
            mapper.map(in.data(), out.data(), std::int32_t(in.size()), table.data());
            for (std::size_t j = 0; j < out.size(); ++j)
                EXPECT_EQ(bitsOf(out[j]), bitsOf(doubleBlend(c))) << "sample " << j;
        }
    }
}

} // namespace
} // namespace vl
