// Measuring modules other than the waveshaper: the audio pins come from the module's pin table, a curve goes
// only to a module with a curve pin, and the transfer curve is read only from a module without memory.
#include "AnalysisFixture.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace vl::host::analyze::test {
namespace {

std::unique_ptr<ModuleLibrary> otherModule(const char* kind) {
    char path[512];
    std::snprintf(path, sizeof path, VL_OTHER_MODULE_PATTERN, kind);
    return ModuleLibrary::load(path);
}

std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

TEST(MeasuredPins, AreTheWaveshapersThreePins) {
    MeasuredPins pins = findMeasuredPins(loadedModule());
    EXPECT_EQ(pins.curve, 0);
    EXPECT_EQ(pins.input, 1);
    EXPECT_EQ(pins.output, 2);
}

TEST(MeasuredPins, AreFoundWhereverTheModuleHasThemAndATextPinOfAnotherNameIsNoCurve) {
    MeasuredPins pins = findMeasuredPins(*otherModule("halfGain"));
    EXPECT_EQ(pins.output, 0);
    EXPECT_EQ(pins.input, 1);
    EXPECT_EQ(pins.curve, -1);
}

TEST(MeasuredPins, RefuseAModuleWithTwoAudioInputs) {
    auto mixer = otherModule("twoInputs");
    EXPECT_EQ(failure([&] { findMeasuredPins(*mixer); }),
              "'Mixer' has 2 audio inputs and 1 audio output: only a module with one audio input and one "
              "audio output can be measured");
}

TEST(OtherModule, IsMeasuredThroughItsOwnPins) {
    auto library = otherModule("halfGain");
    ModuleCurve module(*library, std::nullopt);
    Figures f = measureLevel(module, defaultSine(), -6.0);
    // Halving is exact in floats: the output is the input sine at half its amplitude.
    EXPECT_TRUE(f.fundamentalFound);
    EXPECT_NEAR(f.gainDb(), 20.0 * std::log10(0.5), 1e-6);
    EXPECT_NEAR(f.peakDbfs(), -6.0 + 20.0 * std::log10(0.5), 1e-4);
    EXPECT_LT(toDb(f.thd), -120.0);
    TransferCurve transfer = readTransferCurve(module, 48000.0);
    EXPECT_TRUE(transfer.memoryless);
    for (std::size_t i = 0; i < transfer.input.size(); ++i)
        ASSERT_EQ(transfer.output[i], 0.5f * transfer.input[i]) << i;
}

TEST(OtherModule, TakesNoCurve) {
    auto library = otherModule("halfGain");
    EXPECT_EQ(failure([&] { ModuleCurve(*library, std::string("(0,0)")); }),
              "'Half Gain' takes no curve: it has no text pin 'shape'");
}

TEST(TransferCurve, IsReadOnlyFromAModuleWithoutMemory) {
    auto library = otherModule("delay");
    ModuleCurve delay(*library, std::nullopt);
    EXPECT_FALSE(readTransferCurve(delay, 48000.0).memoryless);
    ModuleCurve waveshaper(loadedModule(), sourcePresets().shape("staircase"));
    EXPECT_TRUE(readTransferCurve(waveshaper, 48000.0).memoryless);
}

} // namespace
} // namespace vl::host::analyze::test
