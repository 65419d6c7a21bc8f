// The UI library's only export, lv2ui_descriptor, and the UI entries: each turns the handle into the UiBridge
// and forwards. No exception leaves an entry.
#include "bridgecore/BridgeLog.h"
#include "common/BridgeNames.h"
#include "common/BundleIdentity.h"
#include "ui/UiBridge.h"

#include <lv2/ui/ui.h>

#include <cstring>
#include <exception>
#include <string>

namespace vl::lv2 {
namespace {

// Must stay defined above descriptor: objects in one source file are initialised in order, and
// descriptor stores the c_str() of this string.
const std::string uiUri = uiUriFor(bundlePluginUri);

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char*, const char* bundle, LV2UI_Write_Function write,
                         LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
    try {
        // A null bundle path is passed on as an empty string. The widget is written after
        // construction has succeeded, so a constructor that throws leaves the host's widget
        // untouched.
        auto* ui = new UiBridge(bundle ? bundle : "", write, controller, features);
        *widget = reinterpret_cast<LV2UI_Widget>(ui->window());
        return ui;
    } catch (const std::exception& e) {
        bridge::logLine("vl-lv2",
                        std::string("cannot open the panel of ") + bundlePluginUri + ": " + e.what());
        return nullptr;
    }
}

// Ends the ownership that instantiate gave to the host through the handle; the handle must not be
// used afterwards.
void cleanup(LV2UI_Handle handle) {
    delete static_cast<UiBridge*>(handle);
}

void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
    try {
        static_cast<UiBridge*>(handle)->portEvent(port, size, format, buffer);
    } catch (...) {
    }
}

int idle(LV2UI_Handle handle) {
    try {
        return static_cast<UiBridge*>(handle)->idle();
    } catch (...) {
        // In LV2 a non-zero result means that the UI is closed, so after an exception the host
        // stops calling idle.
        return 1;
    }
}

const LV2UI_Idle_Interface idleInterface = {idle};

// The host finds idle through this query. A null or unknown URI gets null, which means the
// extension is not offered.
const void* extensionData(const char* uri) {
    return uri && !std::strcmp(uri, LV2_UI__idleInterface) ? &idleInterface : nullptr;
}

const LV2UI_Descriptor descriptor = {uiUri.c_str(), instantiate, cleanup, portEvent, extensionData};

} // namespace
} // namespace vl::lv2

// LV2 hosts count index up from 0 until they get null, so the answer to 1 ends the list.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &vl::lv2::descriptor : nullptr;
}
