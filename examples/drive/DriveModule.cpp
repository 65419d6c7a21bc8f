// Drive as its library describes it, and the classes that makeModule creates.
#include "drive/DriveEditor.h"
#include "drive/DriveProcessor.h"
#include "entry/ModuleDescription.h"

namespace vl {

const ModuleDescription moduleDescription{
    "Drive (vlm)", "Velarion Drive", "Drive: a gain stage of -24 to +24 dB, to drive a waveshaper's curve",
    0x180, // bits 7 and 8, for the host
    2191};

void* makeModuleObject(std::int32_t type, HostCallback callback, Word hostHandle) {
    return makeObjectOf<DriveProcessor, DriveEditor>(type, callback, hostHandle);
}

} // namespace vl
