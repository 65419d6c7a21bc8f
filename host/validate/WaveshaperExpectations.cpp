/*
 * Holds the expected pin rows, indexed by pin number, and the functions that give the default
 * curve and recognise the module by its id.
 */
#include "validate/WaveshaperExpectations.h"

#include "testkit/ShapeTexts.h"

namespace vl::host::validate::waveshaper {

// 0x8500 includes both VL_PIN_NO_PLUG (0x0400) and VL_PIN_KEEP_PLUG (0x8000), so shape keeps its
// plug.
const ExpectedPin pins[pinCount] = {
    {"shape", VL_PIN_IN, VL_PIN_TEXT, Word(0x8500)},
    {"Signal In", VL_PIN_IN, VL_PIN_AUDIO, Word(1)},
    {"Signal Out", VL_PIN_OUT, VL_PIN_AUDIO, std::nullopt},
};

const char* defaultCurve() {
    return vl::testkit::identityShape;
}

bool isWaveshaper(const ModuleDescription& description) {
    return description.id == id;
}

} // namespace vl::host::validate::waveshaper
