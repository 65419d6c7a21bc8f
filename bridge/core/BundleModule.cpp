/*
 * Finds the path of the library holding this code, derives the module's path from it and loads the
 * module. loadModuleIn takes its folder from the caller instead, and modulePins reads the pin
 * table through a short-lived instance of a loaded module.
 */
#include "bridgecore/BundleModule.h"

#include "core/Instance.h"
#include "core/SharedArrays.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vl::bridge {

std::string ownLibraryPath() {
#ifdef _WIN32
    HMODULE self = nullptr;
    // The function's own address picks out the library; with the refcount unchanged, there is no
    // handle to release.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownLibraryPath), &self))
        return {};
    wchar_t wide[32768];
    const DWORD length = GetModuleFileNameW(self, wide, DWORD(sizeof wide / sizeof wide[0]));
    // A length equal to the buffer's size means a truncated path, which counts as failure just
    // like 0.
    if (length == 0 || length >= sizeof wide / sizeof wide[0]) return {};
    // The first call only measures; as the length is passed explicitly, bytes includes no
    // terminating null.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
    std::string path(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, int(length), path.data(), bytes, nullptr, nullptr);
    return path;
#else
    Dl_info info = {};
    if (!dladdr(reinterpret_cast<void*>(&ownLibraryPath), &info) || !info.dli_fname) return {};
    return info.dli_fname;
#endif
}

std::string bundleModulePath(const std::string& bridgePath, const std::string& moduleFile) {
    // Off Windows, "/a/x.so" with file "m" gives "/a/module/m", and a bare "x.so" gives
    // "./module/m".
    const std::size_t slash = bridgePath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string(".") : bridgePath.substr(0, slash);
#ifdef _WIN32
    const char separator = '\\';
#else
    const char separator = '/';
#endif
    return folder + separator + "module" + separator + moduleFile;
}

std::unique_ptr<host::ModuleLibrary> loadBundleModule(const std::string& moduleFile) {
    const std::string self = ownLibraryPath();
    if (self.empty()) throw std::runtime_error("cannot tell where the bridge's own library lies");
    return host::ModuleLibrary::load(bundleModulePath(self, moduleFile));
}

std::unique_ptr<host::ModuleLibrary> loadModuleIn(const std::string& bundleFolder,
                                                  const std::string& moduleFile) {
    if (bundleFolder.empty()) return host::ModuleLibrary::load(moduleFile);
    const std::string separator = bundleFolder.back() == '/' ? "" : "/";
    return host::ModuleLibrary::load(bundleFolder + separator + moduleFile);
}

std::vector<host::PinInfo> modulePins(const host::ModuleLibrary& library) {
    // The block a probe processor is made with: its pins do not depend on it.
    constexpr std::int32_t probeBlock = 64;
    host::SharedArrays shared;
    // Declared after shared, so the probe is destroyed before the arrays it was handed.
    host::Instance probe(library, shared, 1);
    return probe.createProcessor(probeBlock).pins();
}

} // namespace vl::bridge
