/*
 * Turns a path into a loaded module library, or throws. load settles the full path, opens that
 * file, looks up the two exports and then asks for module 0's description, each step using the
 * result of an earlier one. The same four helpers exist twice, for Windows and for systems with
 * dlopen, which keeps the loader calls out of load and the destructor. The object owns the handle
 * as soon as the library is open, so a throw in a later step unloads it again.
 */
#include "core/ModuleLibrary.h"
#include "base/Utf8Path.h"

#include "base/RegularFile.h"
#include "base/SystemError.h"
#include "core/LoadError.h"
#include "core/ModuleText.h"

#include <fstream>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#endif

namespace vl::host {
namespace {

#if defined(_WIN32)
// The file the name reaches from the current folder. Loading by full path is what keeps Windows from
// searching the executable's folder first, which would load another file of the same name.
std::string fullPathOf(const std::string& path) {
    const std::wstring wide = widen(path);
    std::vector<wchar_t> full(MAX_PATH + 1);
    DWORD n = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
    // A count below the buffer's size is the path's length without its NUL; a larger one is the
    // size needed, NUL included, and asks for a second call.
    if (n >= full.size()) {
        full.resize(n + 1);
        n = GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    // A count of 0 means failure; the path then stays as given, and opening it yields the error to
    // report.
    return n > 0 && n < full.size() ? narrow(std::wstring(full.data(), n)) : path;
}
void* openLibrary(const std::string& path, std::string& reason) {
    // The library's own dependencies are then looked for in its folder, not the executable's.
    HMODULE module = LoadLibraryExW(widen(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) reason = "not a loadable library (" + windowsErrorText(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}
void* findExport(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}
#else
std::string fullPathOf(const std::string& path) {
    char full[PATH_MAX];
    // realpath also resolves symbolic links, and fails for a file that does not exist; the path
    // then goes on unchanged.
    return realpath(path.c_str(), full) ? std::string(full) : path;
}
void* openLibrary(const std::string& path, std::string& reason) {
    // A name without a slash would be searched for on the library path instead of taken as a file.
    std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes an unresolved function fail here, with a reason, instead of at its first
    // call; RTLD_LOCAL keeps the module's symbols from serving libraries loaded later.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        reason = std::string("not a loadable library (") + (error ? error : "unknown reason") + ")";
    }
    return library;
}
void* findExport(void* library, const char* name) {
    return dlsym(library, name);
}
void closeLibrary(void* library) {
    dlclose(library);
}
#endif

template <typename F> F exportOf(void* library, const char* name, const std::string& path) {
    void* address = findExport(library, name);
    if (!address) throw LoadError(path, std::string("has no export '") + name + "'");
    return reinterpret_cast<F>(address);
}

} // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::load(const std::string& path) {
    if (std::string why = notRegularFile(path); !why.empty()) throw LoadError(path, why);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ModuleLibrary> library(new ModuleLibrary);
    library->file = fullPathOf(path);
    std::string reason;
    library->handle = openLibrary(library->file, reason);
    // Opening the file as a plain stream tells a missing or unreadable file from one that the
    // loader rejects, whose own reason is thrown below.
    if (!library->handle && !std::ifstream(pathOf(library->file), std::ios::binary))
        throw LoadError(path, "no such file, or not readable" +
                                  (library->file != path ? " (looked for " + library->file + ")" : ""));
    if (!library->handle) throw LoadError(path, reason);

    library->describeExport =
        exportOf<GetModulePropertiesFunction>(library->handle, VL_EXPORT_GET_MODULE_PROPERTIES, path);
    library->makeExport = exportOf<MakeModuleFunction>(library->handle, VL_EXPORT_MAKE_MODULE, path);

    // Zeroed first, so that a text address the module leaves unset reads as null and becomes an
    // empty string.
    ModuleProperties properties = {};
    if (!library->describeExport(0, &properties))
        throw LoadError(path, "refuses module 0 (getModuleProperties answered 0)");
    ModuleDescription& d = library->module0;
    d.name = textAt(Word(properties.name));
    d.id = textAt(Word(properties.id));
    d.about = textAt(Word(properties.about));
    d.hostWord = properties.reserved3;
    d.flags = properties.flags;
    d.libraryNumber = properties.libraryNumber;
    return library;
}

ModuleLibrary::~ModuleLibrary() {
    // The handle is null when load threw before or while opening the library.
    if (handle) closeLibrary(handle);
}

} // namespace vl::host
