// The waveshaper as its library describes it, and the classes that makeModule creates.
#include "entry/ModuleDescription.h"
#include "waveshaper/WaveshaperEditor.h"
#include "waveshaper/WaveshaperProcessor.h"

namespace vl {

const ModuleDescription moduleDescription{
    "Waveshaper (vlm)", "Velarion Waveshaper",
    "Waveshaper: shape the transfer curve by dragging its eleven points",
    0x180, // bits 7 and 8, for the host
    2190};

void* makeModuleObject(std::int32_t type, HostCallback callback, Word hostHandle) {
    return makeObjectOf<WaveshaperProcessor, WaveshaperEditor>(type, callback, hostHandle);
}

} // namespace vl
