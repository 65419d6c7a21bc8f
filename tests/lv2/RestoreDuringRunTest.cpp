// Hosts may restore and save state while run() runs on the audio thread: a second thread here restores and
// saves texts without pause while the audio thread runs blocks with patch messages of its own. Built with
// ThreadSanitizer (tsan/), any data race fails the run; on every build the texts come through whole.
#include "PluginRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vl::lv2::test {
namespace {

// Eleven points whose y values all read digit d: every text the threads pass is one of ten, so that a torn
// text (half of one, half of another) shows.
std::string textOf(int d) {
    std::string text;
    for (int x = -5; x <= 5; ++x)
        text += "(" + std::to_string(x) + ".0," + std::to_string(d % 5) + "." + std::to_string(d) + ")";
    return text;
}

bool isOneOfTheTexts(const std::string& text) {
    for (int d = 0; d < 10; ++d)
        if (text == textOf(d)) return true;
    return text.empty();
}

TEST(DspBridgeThreads, RestoreAndSaveDuringRunPassWholeTextsWithoutARace) {
    PluginRig rig(64);
    rig.bridge->activate();
    std::vector<float> samples(200, 0.3f);
    rig.connect(samples.data(), samples.data());

    std::atomic<bool> done{false};
    std::vector<std::string> saved;
    std::thread state([&] {
        for (int k = 0; k < 2000; ++k) {
            rig.restore(textOf(k % 10));
            saved.push_back(rig.save());
        }
        done = true;
    });
    int blocks = 0;
    while (!done || blocks < 100) {
        if (blocks % 4 == 0) rig.sendSet(textOf(blocks % 10));
        rig.run(blocks % 2 ? 200 : 1);
        for (const std::string& text : rig.notified())
            EXPECT_TRUE(isOneOfTheTexts(text)) << text;
        ++blocks;
    }
    state.join();
    for (const std::string& text : saved)
        ASSERT_TRUE(isOneOfTheTexts(text)) << text;
    // After the last restore and a run, save tells the last text any side set.
    rig.restore(textOf(7));
    rig.run(16);
    EXPECT_EQ(rig.save(), textOf(7));
}

} // namespace
} // namespace vl::lv2::test
