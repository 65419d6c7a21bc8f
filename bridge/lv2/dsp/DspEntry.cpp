// The plug-in library's only export, lv2_descriptor, and the LV2 entries: each turns the handle into the
// DspBridge and forwards. No exception leaves an entry.
#include "common/BundleIdentity.h"
#include "dsp/DspBridge.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

namespace vl::lv2 {
namespace {

// The handle is the pointer that instantiate released, so the cast back from void* must name
// exactly DspBridge.
DspBridge& bridgeOf(LV2_Handle handle) {
    return *static_cast<DspBridge*>(handle);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char* bundle,
                       const LV2_Feature* const* features) {
    try {
        // release() passes ownership to the host until cleanup. A null bundle path becomes an
        // empty string, since a std::string cannot be built from null.
        return DspBridge::create(rate, bundle ? bundle : "", features).release();
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    bridgeOf(handle).connect(port, data);
}

void activate(LV2_Handle handle) {
    // The entry returns nothing, so a failure ends here and the host does not learn of it.
    try {
        bridgeOf(handle).activate();
    } catch (...) {
    }
}

// [audio thread]
void run(LV2_Handle handle, uint32_t frames) {
    // No try block is needed: DspBridge::run is noexcept, so an exception inside it would end the
    // process before reaching this entry.
    bridgeOf(handle).run(frames);
}

void deactivate(LV2_Handle handle) {
    try {
        bridgeOf(handle).deactivate();
    } catch (...) {
    }
}

void cleanup(LV2_Handle handle) {
    // Takes back the ownership given away in instantiate; the handle is dead afterwards.
    delete static_cast<DspBridge*>(handle);
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
    try {
        return bridgeOf(handle).save(store, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                         uint32_t, const LV2_Feature* const*) {
    try {
        return bridgeOf(handle).restore(retrieve, state);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const LV2_State_Interface stateInterface = {save, restore};

const void* extensionData(const char* uri) {
    // The returned table is static, so it outlives every instance; an unknown or null URI gives
    // null.
    return uri && !std::strcmp(uri, LV2_STATE__interface) ? &stateInterface : nullptr;
}

const LV2_Descriptor descriptor = {bundlePluginUri, instantiate, connectPort,  activate, run,
                                   deactivate,      cleanup,     extensionData};

} // namespace
} // namespace vl::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    // Hosts count up from 0 until they get null, so index 1 ends the listing.
    return index == 0 ? &vl::lv2::descriptor : nullptr;
}
