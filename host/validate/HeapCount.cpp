#include "validate/HeapCount.h"

#include "validate/ImportRoute.h"
#include "vl/vl_base.h"

#include <atomic>
#include <cstddef>
#include <mutex>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace vl::host::validate {
namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

// The C runtime's calling convention, which the module's calls keep.
using Malloc = void*(VL_CDECL*)(std::size_t);
using Calloc = void*(VL_CDECL*)(std::size_t, std::size_t);
using Realloc = void*(VL_CDECL*)(void*, std::size_t);
using Free = void(VL_CDECL*)(void*);

// The C runtime's own functions, reached as the module reached them before its entries were routed.
Malloc realMalloc = nullptr;
Calloc realCalloc = nullptr;
Realloc realRealloc = nullptr;
Free realFree = nullptr;

void* VL_CDECL countedMalloc(std::size_t size) {
    if (counting) ++allocations;
    return realMalloc(size);
}
void* VL_CDECL countedCalloc(std::size_t count, std::size_t size) {
    if (counting) ++allocations;
    return realCalloc(count, size);
}
// A reallocation is a release and an allocation; of a null block only the latter, to size 0 only the former.
void* VL_CDECL countedRealloc(void* block, std::size_t size) {
    if (counting) {
        if (block) ++releases;
        if (size) ++allocations;
    }
    return realRealloc(block, size);
}
void VL_CDECL countedFree(void* block) {
    if (counting && block) ++releases;
    realFree(block);
}

// Routes one heap function of the module's C runtime; keeps the system's function the first time.
template <typename Function> bool route(void* image, const char* name, Function counted, Function& real) {
    void* before = nullptr;
#if defined(_WIN32)
    for (const char* dll : {"msvcrt", "ucrtbase", "api-ms-win-crt-heap"})
        if ((before = routeImport(image, dll, name, reinterpret_cast<void*>(counted)))) break;
    if (!before) return false;
    if (before != reinterpret_cast<void*>(counted)) real = reinterpret_cast<Function>(before);
#else
    // A slot not yet bound holds the lazy binder's stub, which would bind it anew on its first call: the
    // system's function is the one the process finds by name, known before the slot leads to its counter.
    if (!real) real = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
    if (!real || !(before = routeImport(image, "", name, reinterpret_cast<void*>(counted)))) return false;
#endif
    return true;
}

} // namespace

std::optional<std::string> countTheModuleHeap(const ModuleLibrary& library) {
    static std::mutex once;
    std::lock_guard<std::mutex> hold(once);
    void* image = loadedImage(library);
#if defined(_WIN32)
    if (!image) return std::string("cannot reach the loaded library to read its import table");
#endif
    // A module may allocate through any of the three (a C module often through calloc alone).
    const bool byMalloc = route(image, "malloc", &countedMalloc, realMalloc);
    const bool byCalloc = route(image, "calloc", &countedCalloc, realCalloc);
    const bool byRealloc = route(image, "realloc", &countedRealloc, realRealloc);
    const bool canRelease = route(image, "free", &countedFree, realFree);
#if defined(_WIN32)
    if (!(byMalloc || byCalloc || byRealloc) || !canRelease)
        return std::string(
            "the library imports neither malloc, calloc nor realloc, or no free, of a C runtime "
            "DLL");
#else
    // Natively the count sees the module's operator new as well (the host's replaces it for everyone), so a
    // module that calls the C heap directly is counted through its routed entries, and any other without.
    (void)byMalloc, (void)byCalloc, (void)byRealloc, (void)canRelease;
#endif
    return std::nullopt;
}

void startCountingHeap() {
    // Both counts are zeroed before the flag goes up, so no call counted in this run is wiped.
    allocations = 0;
    releases = 0;
    counting = true;
    startCountingAllocations();
}

AllocationCount stopCountingHeap() {
    AllocationCount count = stopCountingAllocations();
    counting = false;
    count.allocations += allocations;
    count.releases += releases;
    return count;
}

} // namespace vl::host::validate
