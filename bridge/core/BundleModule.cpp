#include "bridgecore/BundleModule.h"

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
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownLibraryPath), &self))
        return {};
    wchar_t wide[32768];
    const DWORD length = GetModuleFileNameW(self, wide, DWORD(sizeof wide / sizeof wide[0]));
    if (length == 0 || length >= sizeof wide / sizeof wide[0]) return {};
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

} // namespace vl::bridge
