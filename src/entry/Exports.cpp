// The only extern "C" of the module's entry side: each export forwards and lets no exception out.
#include "entry/Exports.h"

#include "entry/ModuleDescription.h"

#if defined(_WIN32)
#include <windows.h>
#endif

extern "C" {

std::int32_t VL_CDECL getModuleProperties(std::int32_t index, vl::ModuleProperties* properties) {
    try {
        return vl::describeModule(index, properties);
    } catch (...) {
        return 0;
    }
}

void* VL_CDECL makeModule(std::int32_t index, std::int32_t type, vl::HostCallback callback,
                          vl::Word hostHandle) {
    try {
        return vl::createModuleObject(index, type, callback, hostHandle);
    } catch (...) {
        return nullptr;
    }
}

#if defined(_WIN32)
// [loader] Every notification succeeds; all state is made per object by makeModule.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
#endif
}
