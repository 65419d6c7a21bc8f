/*
 * Counts heap calls while counting is on, adding on Windows those the module makes through its own
 * import table. There countTheModuleHeap swaps the module's entries for the counted functions,
 * which raise two shared atomics while a flag is set and then pass the call on to the runtime
 * function kept at the swap. It has to run before startCountingHeap for the module's calls to be
 * in the sum that stopCountingHeap returns. On other systems start and stop only forward to the
 * shared allocation counter.
 */
#include "validate/HeapCount.h"

#if defined(_WIN32)
#include <windows.h>

#include "validate/ImportRoute.h"

#include <atomic>
#include <mutex>
#endif

namespace vl::host::validate {

#if defined(_WIN32)
namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

using Malloc = void*(__cdecl*)(std::size_t);
using Calloc = void*(__cdecl*)(std::size_t, std::size_t);
using Realloc = void*(__cdecl*)(void*, std::size_t);
using Free = void(__cdecl*)(void*);

// The C runtime's own functions, as the module's import table named them before the entries were routed.
Malloc realMalloc = nullptr;
Calloc realCalloc = nullptr;
Realloc realRealloc = nullptr;
Free realFree = nullptr;

void* __cdecl countedMalloc(std::size_t size) {
    if (counting) ++allocations;
    return realMalloc(size);
}
void* __cdecl countedCalloc(std::size_t count, std::size_t size) {
    if (counting) ++allocations;
    return realCalloc(count, size);
}
// A reallocation is a release and an allocation; of a null block only the latter, to size 0 only the former.
void* __cdecl countedRealloc(void* block, std::size_t size) {
    if (counting) {
        // Growing a block from 16 to 32 bytes counts one release and one allocation.
        if (block) ++releases;
        if (size) ++allocations;
    }
    return realRealloc(block, size);
}
void __cdecl countedFree(void* block) {
    if (counting && block) ++releases;
    realFree(block);
}

// Routes one heap function of the module's C runtime; keeps the system's function the first time.
template <typename Function> bool route(void* image, const char* name, Function counted, Function& real) {
    void* before = nullptr;
    // The names are prefixes, tried in turn until the module turns out to import the function from
    // one of them.
    for (const char* dll : {"msvcrt", "ucrtbase", "api-ms-win-crt-heap"})
        if ((before = routeImport(image, dll, name, reinterpret_cast<void*>(counted)))) break;
    if (!before) return false;
    // On a repeated call the entry already holds the counted function. Keeping that as the real
    // one would make the counted function call itself without end.
    if (before != reinterpret_cast<void*>(counted)) real = reinterpret_cast<Function>(before);
    return true;
}

} // namespace

std::optional<std::string> countTheModuleHeap(const ModuleLibrary& library) {
    static std::mutex once;
    std::lock_guard<std::mutex> hold(once);
    void* image = loadedImage(library);
    if (!image) return std::string("cannot reach the loaded library to read its import table");
    const bool canAllocate = route(image, "malloc", &countedMalloc, realMalloc);
    const bool canRelease = route(image, "free", &countedFree, realFree);
    route(image, "calloc", &countedCalloc, realCalloc);
    route(image, "realloc", &countedRealloc, realRealloc);
    // calloc and realloc may be missing from the imports; without malloc and free the count would
    // say nothing about the module.
    if (!canAllocate || !canRelease)
        return std::string("the library imports no malloc and free of a C runtime DLL");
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

#else

std::optional<std::string> countTheModuleHeap(const ModuleLibrary&) {
    return std::nullopt;
}

void startCountingHeap() {
    startCountingAllocations();
}

AllocationCount stopCountingHeap() {
    return stopCountingAllocations();
}

#endif

} // namespace vl::host::validate
