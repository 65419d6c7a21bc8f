// Drive in the plug-in: a new gain ramps over the same 1024 frames whatever block the host says is its
// largest and whatever blocks it runs, as in vlhost at its default block, and not over the host's largest
// block (65536 frames would be 1.4 s at 48 kHz).
#include "PluginRig.h"

#include <gtest/gtest.h>

#include <vector>

namespace vl::lv2::test {
namespace {

TEST(DriveInTheBridge, ANewGainRampsOverOneProcessorBlockInEveryHost) {
    const struct {
        std::int32_t hostMax;
        std::uint32_t runLength;
    } hosts[] = {{65536, 65536}, {65536, 4096}, {8192, 512}, {64, 64}, {4096, 1}};
    for (const auto& host : hosts) {
        SCOPED_TRACE("host's largest block " + std::to_string(host.hostMax) + ", runs of " +
                     std::to_string(host.runLength));
        PluginRig rig(host.hostMax);
        rig.bridge->activate();
        rig.sendSet("0.0");
        std::vector<float> samples(host.runLength, 0.5f);
        rig.connect(samples.data(), samples.data());
        rig.run(host.runLength); // audio has sounded at 0 dB: from now on a new gain ramps
        rig.sendSet("-6.0");

        std::vector<float> heard;
        while (heard.size() < 4096) {
            std::fill(samples.begin(), samples.end(), 0.5f);
            rig.run(host.runLength);
            heard.insert(heard.end(), samples.begin(), samples.end());
        }
        const float settled = heard.back();
        EXPECT_NEAR(settled, 0.5f * 0.501187f, 1e-6f) << "-6 dB";
        EXPECT_LT(heard[0], 0.5f) << "the ramp starts with the first frame after the change";
        EXPECT_GT(heard[1022], settled) << "the ramp's 1023rd frame is not yet at the new gain";
        EXPECT_EQ(heard[1023], settled) << "its 1024th is";
        EXPECT_EQ(heard[4095], settled);
    }
}

} // namespace
} // namespace vl::lv2::test
