// How long run() takes against the time its block lasts, for the blocks hosts use (1 frame as lv2apply, 256
// as Ardour's nominal, 512 as lv2file, 8192 as Ardour's largest, split into the processor's blocks of 1024):
// the mean over many runs and the slowest run, with a text change every 16th run. Prints figures; asserts
// nothing.
#include "PluginRig.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main() {
    using clock = std::chrono::steady_clock;
    const std::string texts[] = {
        "(-5.0,-2.5)(-4.0,-2.5)(-3.0,-2.5)(-2.5,-2.5)(-1.0,-1.0)(0.0,0.0)(1.0,1.0)(2.5,2.5)(3.0,2.5)(4.0,2.5)(5.0,2.5)",
        "(-5.0,5.0)(-4.0,4.0)(-3.0,3.0)(-2.0,2.0)(-1.0,1.0)(0.0,0.0)(1.0,-1.0)(2.0,-2.0)(3.0,-3.0)(4.0,-4.0)(5.0,-5.0)"};
    std::printf("%8s %12s %12s %12s %8s\n", "frames", "block_us", "mean_run_us", "max_run_us", "load_%");
    const struct { std::uint32_t frames; } cases[] = {{1}, {256}, {512}, {8192}};
    for (const auto& c : cases) {
        vl::lv2::test::PluginRig rig(std::int32_t(c.frames));
        rig.bridge->activate();
        std::vector<float> samples(c.frames);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.7f * float(i % 200) / 100.0f - 0.7f;
        rig.connect(samples.data(), samples.data());
        const int runs = int(std::max<std::uint32_t>(2000, 2000000 / c.frames));
        double total = 0.0, slowest = 0.0;
        for (int k = 0; k < runs; ++k) {
            if (k % 16 == 0) rig.sendSet(texts[(k / 16) % 2]);
            rig.writeControl();
            rig.prepareNotify();
            const auto start = clock::now();
            rig.bridge->run(c.frames);
            const double us = std::chrono::duration<double, std::micro>(clock::now() - start).count();
            total += us;
            slowest = std::max(slowest, us);
        }
        const double blockUs = 1e6 * double(c.frames) / 48000.0;
        const double mean = total / runs;
        std::printf("%8u %12.2f %12.3f %12.3f %8.3f\n", c.frames, blockUs, mean, slowest,
                    100.0 * mean / blockUs);
    }
    return 0;
}
