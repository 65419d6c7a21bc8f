/*
 * Swaps one function pointer in the import table of a loaded Windows module and hands back the old
 * one. A caller first gets the image from loadedImage, then gives it to routeImport, which finds
 * the DLL by prefix and the function by exact name. The image stays loaded because its extra
 * reference is not released here. On other systems both functions answer null.
 */
#include "validate/ImportRoute.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstring>
#endif

namespace vl::host::validate {

#if defined(_WIN32)

void* loadedImage(const ModuleLibrary& library) {
    // Loaded once more: the same image, its count of users one higher for good.
    return LoadLibraryA(library.path().c_str());
}

void* routeImport(void* image, const char* dll, const char* function, void* replacement) {
    if (!image) return nullptr;
    auto* base = static_cast<unsigned char*>(image);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!directory.VirtualAddress) return nullptr;
    const std::size_t prefix = std::strlen(dll);
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         import->Name; ++import) {
        // Only the length of `dll` is compared, so "msvcrt" matches "msvcrt.dll" and "MSVCRT.dll"
        // alike.
        if (_strnicmp(reinterpret_cast<const char*>(base + import->Name), dll, prefix) != 0) continue;
        if (!import->OriginalFirstThunk) continue; // without the names no entry can be told from another
        // Two parallel arrays: the first still holds the names, the second the addresses the
        // loader filled in. They must advance together, or the wrong function would be replaced.
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++entries) {
            // An import by ordinal carries a number where the others carry the offset of a name,
            // so it must not be followed.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            void** slot = reinterpret_cast<void**>(&entries->u1.Function);
            DWORD was = 0;
            // The table may lie in a read-only page, so it is made writable for the one store. If
            // that fails, the entry is still unchanged and null is answered.
            if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was)) return nullptr;
            void* before = *slot;
            *slot = replacement;
            // The call needs somewhere to put the protection it replaces; `was` can take it, as
            // its old value is no longer needed.
            VirtualProtect(slot, sizeof *slot, was, &was);
            return before;
        }
    }
    return nullptr;
}

#else

void* loadedImage(const ModuleLibrary&) {
    return nullptr;
}

void* routeImport(void*, const char*, const char*, void*) {
    return nullptr;
}

#endif

} // namespace vl::host::validate
