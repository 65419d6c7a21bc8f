#include "sound/TestTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vl::host::test {
namespace {

// The tone's sample at frame n of channel c, as its description says.
double expected(std::int64_t n, std::int32_t c, std::int64_t frames) {
    double amplitude = 0.05 + 0.45 * double(n) / double(frames - 1);
    return amplitude * std::sin(6.283185307179586 * 110.0 * double(c + 1) * double(n) / 44100.0);
}

TEST(TestTone, ReadInOddBlocksItGivesEveryFrameOnceAndRisesToHalfAtTheEnd) {
    const std::int64_t frames = 1000;
    TestTone tone(3, frames, 44100.0);
    std::vector<float> block(7 * 3, -9.0f);
    std::int64_t at = 0;
    for (std::int64_t n; (n = tone.read(block.data(), 7)) > 0; at += n)
        for (std::int64_t f = 0; f < n; ++f)
            for (std::int32_t c = 0; c < 3; ++c)
                ASSERT_NEAR(block[std::size_t(f * 3 + c)], expected(at + f, c, frames), 1e-7) << at + f;
    EXPECT_EQ(at, frames);
    EXPECT_EQ(tone.read(block.data(), 7), 0);
}

TEST(TestTone, AToneLongerThanThirtyTwoBitSizesCountIsMadeAsItIsRead) {
    // 64 channels x 67 108 868 frames is more samples than a 32-bit size holds, and more memory than a
    // 32-bit process has: only the block asked for is made.
    const std::int64_t frames = std::int64_t(std::llround(1521.75 * 44100.0));
    TestTone tone(64, frames, 44100.0);
    EXPECT_EQ(tone.frames(), frames);
    std::vector<float> block(64 * 256);
    ASSERT_EQ(tone.read(block.data(), 256), 256);
    for (std::int64_t f = 0; f < 256; ++f)
        for (std::int32_t c = 0; c < 64; ++c)
            ASSERT_NEAR(block[std::size_t(f * 64 + c)], expected(f, c, frames), 1e-7) << f << ", " << c;
}

} // namespace
} // namespace vl::host::test
