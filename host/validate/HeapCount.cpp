#include "host/validate/HeapCount.h"

#if defined(_WIN32)
#include <windows.h>

#include <atomic>
#include <cstring>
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
        if (block) ++releases;
        if (size) ++allocations;
    }
    return realRealloc(block, size);
}
void __cdecl countedFree(void* block) {
    if (counting && block) ++releases;
    realFree(block);
}

struct Route {
    const char* name;
    void* counted;
    void** real;
};

// Rewrites the module's import entries for the heap functions of the C runtime DLLs it imports; answers how
// many entries were routed.
int routeImports(HMODULE module) {
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress) return 0;
    const Route routes[] = {
        {"malloc", reinterpret_cast<void*>(&countedMalloc), reinterpret_cast<void**>(&realMalloc)},
        {"calloc", reinterpret_cast<void*>(&countedCalloc), reinterpret_cast<void**>(&realCalloc)},
        {"realloc", reinterpret_cast<void*>(&countedRealloc), reinterpret_cast<void**>(&realRealloc)},
        {"free", reinterpret_cast<void*>(&countedFree), reinterpret_cast<void**>(&realFree)}};
    int routed = 0;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name; ++import) {
        const char* dll = reinterpret_cast<const char*>(base + import->Name);
        if (_stricmp(dll, "msvcrt.dll") != 0 && _strnicmp(dll, "api-ms-win-crt-heap", 19) != 0 &&
            _strnicmp(dll, "ucrtbase", 8) != 0)
            continue;
        if (!import->OriginalFirstThunk) continue; // names are needed to know which entry is which
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Route& route : routes) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), route.name) != 0) continue;
                void** slot = reinterpret_cast<void**>(&entries->u1.Function);
                DWORD was = 0;
                if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) continue;
                if (*slot != route.counted) {
                    if (!*route.real) *route.real = *slot;
                    *slot = route.counted;
                }
                VirtualProtect(slot, sizeof *slot, was, &was);
                ++routed;
            }
        }
    }
    return routed;
}

} // namespace

std::optional<std::string> countTheModuleHeap(const ModuleLibrary& library) {
    static std::mutex once;
    std::lock_guard<std::mutex> hold(once);
    // Loaded once more: the same image, kept while the process lives, as the routed entries must be.
    HMODULE module = LoadLibraryA(library.path().c_str());
    if (!module) return std::string("cannot reach the loaded library to read its import table");
    const int routed = routeImports(module);
    if (routed < 2 || !realMalloc || !realFree)
        return "the library imports no malloc and free of a C runtime DLL to count (" +
               std::to_string(routed) + " heap entries found)";
    return std::nullopt;
}

void startCountingHeap() {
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
