#include "validate/DrawingObjects.h"

#if defined(_WIN32)
#include "validate/ImportRoute.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#else
#include "gdi/WinGdi.h"
#endif

namespace vl::host::validate {

#if defined(_WIN32)
namespace {

std::atomic<bool> watching{false};
std::atomic<long> madeByModule{0}; // objects the module made less those it deleted

using MakePen = HPEN(WINAPI*)(int, int, COLORREF);
using MakeBrush = HBRUSH(WINAPI*)(COLORREF);
using MakeFont = HFONT(WINAPI*)(const LOGFONTA*);
using Delete = BOOL(WINAPI*)(HGDIOBJ);

MakePen realCreatePen = nullptr;
MakeBrush realCreateSolidBrush = nullptr;
MakeFont realCreateFontIndirectA = nullptr;
Delete realDeleteObject = nullptr;

template <typename Handle> Handle counted(Handle made) {
    if (made) ++madeByModule;
    return made;
}

HPEN WINAPI countedCreatePen(int style, int width, COLORREF colour) {
    return counted(realCreatePen(style, width, colour));
}
HBRUSH WINAPI countedCreateSolidBrush(COLORREF colour) {
    return counted(realCreateSolidBrush(colour));
}
HFONT WINAPI countedCreateFontIndirectA(const LOGFONTA* font) {
    return counted(realCreateFontIndirectA(font));
}
BOOL WINAPI countedDeleteObject(HGDIOBJ object) {
    // Stock objects are never made, and deleting one does nothing.
    bool stock = false;
    for (int k = WHITE_BRUSH; k <= DC_PEN && !stock; ++k)
        stock = object == GetStockObject(k);
    const BOOL deleted = realDeleteObject(object);
    if (deleted && !stock) --madeByModule;
    return deleted;
}

template <typename Function> void route(void* image, const char* name, Function countedOne, Function& real) {
    void* before = routeImport(image, "gdi32", name, reinterpret_cast<void*>(countedOne));
    if (before && before != reinterpret_cast<void*>(countedOne)) real = reinterpret_cast<Function>(before);
}

} // namespace

void watchDrawingObjects(const ModuleLibrary& library) {
    if (GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0) return; // the system counts
    static std::mutex once;
    std::lock_guard<std::mutex> hold(once);
    void* image = loadedImage(library);
    route(image, "CreatePen", &countedCreatePen, realCreatePen);
    route(image, "CreateSolidBrush", &countedCreateSolidBrush, realCreateSolidBrush);
    route(image, "CreateFontIndirectA", &countedCreateFontIndirectA, realCreateFontIndirectA);
    route(image, "DeleteObject", &countedDeleteObject, realDeleteObject);
    // Only a module that deletes through the table can be counted; one that makes objects otherwise is
    // counted by what it deletes alone, which never shows a leak: then there is no count.
    watching = realDeleteObject && (realCreatePen || realCreateSolidBrush || realCreateFontIndirectA);
}

std::optional<long> liveDrawingObjects() {
    // A process with a device context open holds at least one object; 0 means the count is not kept.
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count != 0) return long(count);
    if (watching) return madeByModule.load();
    return std::nullopt;
}

#else

void watchDrawingObjects(const ModuleLibrary&) {}

std::optional<long> liveDrawingObjects() {
    return long(vlLiveObjectCount());
}

#endif

Selection selectedObjects(std::intptr_t deviceContext) {
    HDC dc = reinterpret_cast<HDC>(deviceContext);
    return {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH), GetCurrentObject(dc, OBJ_FONT)};
}

} // namespace vl::host::validate
