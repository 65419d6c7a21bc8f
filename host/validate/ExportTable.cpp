/*
 * Lists the functions a module library exports by reading its binary format directly, with one
 * implementation for each platform. On Windows the library is loaded and its export directory is
 * walked in memory; elsewhere the file is read whole, its ELF class picks the header, section and
 * symbol layouts, and one template walks the dynamic symbol table. A failed read gives nothing and
 * puts the reason in why, if the caller passed one, while an empty list means the library was read
 * and has no such exports.
 */
#include "validate/ExportTable.h"
#include "base/Utf8Path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#endif

namespace vl::host::validate {

#if defined(_WIN32)

std::optional<std::vector<std::string>> exportedNames(const std::string& path, std::string* why) {
    // Loaded once more (the count goes up and down again), so the image is the one in use.
    HMODULE module = LoadLibraryW(widen(path).c_str());
    if (!module) {
        if (why) *why = "cannot load it again to read its export directory";
        return std::nullopt;
    }
    // A module handle is the address the image is mapped at, so the relative addresses below
    // become pointers by adding base.
    const auto* base = reinterpret_cast<const unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    std::vector<std::string> names;
    // An image without exports has an empty directory entry and gives an empty list, not a
    // failure.
    if (directory.VirtualAddress && directory.Size) {
        const auto* exports =
            reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
        const auto* nameTable = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i)
            names.emplace_back(reinterpret_cast<const char*>(base + nameTable[i]));
        // Entries exported by ordinal only have no name; count them as nameless exports.
        for (DWORD i = exports->NumberOfNames; i < exports->NumberOfFunctions; ++i)
            names.emplace_back("(by ordinal)");
    }
    // The names were copied into strings, so nothing in the result points into the image after
    // this.
    FreeLibrary(module);
    return names;
}

#else

namespace {

template <typename Header, typename Section, typename Symbol>
std::optional<std::vector<std::string>> dynamicFunctions(const std::vector<char>& file, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<std::vector<std::string>> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // Subtracts instead of adding, since offset + size could wrap around with values read from the
    // file. In a file of 100 bytes, offset 90 and size 20 give 20 <= 10, which is false.
    auto inside = [&](std::size_t offset, std::size_t size) {
        return offset <= file.size() && size <= file.size() - offset;
    };
    Header header;
    if (!inside(0, sizeof header)) return fail("too short for an ELF header");
    std::memcpy(&header, file.data(), sizeof header);
    if (!inside(header.e_shoff, std::size_t(header.e_shnum) * sizeof(Section)))
        return fail("section table outside the file");
    std::vector<Section> sections(header.e_shnum);
    // Copied, not cast, because the table's offset in the buffer need not suit the alignment of
    // Section.
    std::memcpy(sections.data(), file.data() + header.e_shoff, sections.size() * sizeof(Section));
    std::vector<std::string> names;
    for (const Section& table : sections) {
        if (table.sh_type != SHT_DYNSYM) continue;
        if (table.sh_link >= sections.size()) return fail("dynamic symbols without their string table");
        const Section& strings = sections[table.sh_link];
        if (!inside(table.sh_offset, table.sh_size) || !inside(strings.sh_offset, strings.sh_size))
            return fail("dynamic symbols outside the file");
        // A partial entry at the end is left out: with 24-byte symbols and a size of 50, only
        // offsets 0 and 24 are read.
        for (std::size_t at = 0; at + sizeof(Symbol) <= table.sh_size; at += sizeof(Symbol)) {
            Symbol symbol;
            std::memcpy(&symbol, file.data() + table.sh_offset + at, sizeof symbol);
            // The high four bits hold the binding and the low four the type: 0x12 is binding 1
            // (global) and type 2 (function).
            const unsigned binding = symbol.st_info >> 4;
            const unsigned type = symbol.st_info & 15;
            // Weak symbols are the standard library's template instantiations, which some compilers leave
            // visible; the module's own exports are strong.
            const bool global = binding == STB_GLOBAL;
            const bool function = type == STT_FUNC || type == STT_GNU_IFUNC;
            if (!global || !function || symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size)
                continue;
            const char* name = file.data() + strings.sh_offset + symbol.st_name;
            // The length is bounded by the rest of the string table, so a name without its final
            // zero cannot run past it.
            names.emplace_back(name, strnlen(name, strings.sh_size - symbol.st_name));
        }
    }
    return names;
}

} // namespace

std::optional<std::vector<std::string>> exportedNames(const std::string& path, std::string* why) {
    std::ifstream stream(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the vector empty and ends here too; the size test also
    // covers the read of EI_CLASS below.
    if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) {
        if (why) *why = "not an ELF file";
        return std::nullopt;
    }
    if (file[EI_CLASS] == ELFCLASS64) return dynamicFunctions<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(file, why);
    return dynamicFunctions<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(file, why);
}

#endif

} // namespace vl::host::validate
