#include "validate/ImportRoute.h"
#include "base/Utf8Path.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace vl::host::validate {

#if defined(_WIN32)

void* loadedImage(const ModuleLibrary& library) {
    // Loaded once more: the same image, its count of users one higher for good.
    return LoadLibraryW(widen(library.path()).c_str());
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

void* loadedImage(const ModuleLibrary& library) {
    // Opened once more: the same object, its count of users one higher for good.
    return dlopen(library.path().c_str(), RTLD_NOW | RTLD_LOCAL);
}

namespace {

// An address of the dynamic section: the loader has relocated most of them in place; some systems leave
// them as the file has them, below the load address.
template <typename T> T* dynamicAddress(const link_map* map, ElfW(Addr) value) {
    return reinterpret_cast<T*>(value < map->l_addr ? map->l_addr + value : value);
}

} // namespace

void* routeImport(void* image, const char*, const char* function, void* replacement) {
#if !defined(__x86_64__)
    (void)image, (void)function, (void)replacement;
    return nullptr; // the relocation types below are x86-64's
#else
    link_map* map = nullptr;
    if (!image || dlinfo(image, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return nullptr;
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela) * tables[2] = {nullptr, nullptr};
    std::size_t sizes[2] = {0, 0};
    bool rela = true;
    for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
        switch (d->d_tag) {
        case DT_SYMTAB: symbols = dynamicAddress<const ElfW(Sym)>(map, d->d_un.d_ptr); break;
        case DT_STRTAB: names = dynamicAddress<const char>(map, d->d_un.d_ptr); break;
        case DT_JMPREL: tables[0] = dynamicAddress<const ElfW(Rela)>(map, d->d_un.d_ptr); break;
        case DT_PLTRELSZ: sizes[0] = d->d_un.d_val; break;
        case DT_RELA: tables[1] = dynamicAddress<const ElfW(Rela)>(map, d->d_un.d_ptr); break;
        case DT_RELASZ: sizes[1] = d->d_un.d_val; break;
        case DT_PLTREL: rela = d->d_un.d_val == DT_RELA; break;
        default: break;
        }
    }
    if (!symbols || !names || !rela) return nullptr; // relocations with addends only, as on x86-64
    void* before = nullptr;
    // The module calls a function of another object through its slot in the global offset table: the
    // procedure linkage table's relocations and, for code built without that table, the data relocations.
    for (int t = 0; t < 2; ++t) {
        for (std::size_t i = 0; tables[t] && i < sizes[t] / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& r = tables[t][i];
            const auto type = ELF64_R_TYPE(r.r_info);
            if (type != R_X86_64_JUMP_SLOT && type != R_X86_64_GLOB_DAT) continue;
            const ElfW(Sym)& symbol = symbols[ELF64_R_SYM(r.r_info)];
            if (symbol.st_shndx != SHN_UNDEF || std::strcmp(names + symbol.st_name, function) != 0) continue;
            void** slot = reinterpret_cast<void**>(map->l_addr + r.r_offset);
            // The slot may lie in a page made read-only after relocation; it stays writable from now on.
            const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
            void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(slot) & ~(page - 1));
            if (mprotect(start, page, PROT_READ | PROT_WRITE) != 0) return nullptr;
            if (!before) before = *slot;
            *slot = replacement;
        }
    }
    return before;
#endif
}

#endif

} // namespace vl::host::validate
