#include "host/validate/DrawingObjects.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/WinGdi.h"
#endif

namespace vl::host::validate {

std::optional<long> liveDrawingObjects() {
#if defined(_WIN32)
    // A process with a device context open holds at least one object; 0 means the count is not kept.
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count == 0) return std::nullopt;
    return long(count);
#else
    return long(vlLiveObjectCount());
#endif
}

Selection selectedObjects(std::intptr_t deviceContext) {
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT)};
}

} // namespace vl::host::validate
