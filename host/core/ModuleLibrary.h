// A module library loaded at run time: its two exports and the description of module 0.
#pragma once

#include "vl/vl.h"

#include <cstdint>

#include <memory>
#include <string>

namespace vl::host {

// The six words of module 0's description, with the texts copied.
struct ModuleDescription {
    std::string name;
    std::string id;
    std::string about;
    Word hostWord = 0;
    Word flags = 0;
    Word libraryNumber = 0;
};

class ModuleLibrary {
  public:
    // Loads the file that the path names from the current folder (never one found elsewhere by a search)
    // and reads module 0's description; throws LoadError when the file is missing, is not a loadable
    // library, lacks either export, or refuses module 0.
    static std::unique_ptr<ModuleLibrary> load(const std::string& path);

    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // The full path of the file loaded.
    const std::string& path() const { return file; }
    const ModuleDescription& description() const { return module0; }

    // The exports, called as they are.
    std::int32_t getModuleProperties(std::int32_t index, ModuleProperties* properties) const {
        return describeExport(index, properties);
    }
    void* makeModule(std::int32_t index, std::int32_t type, HostCallback callback, Word hostHandle) const {
        return makeExport(index, type, callback, hostHandle);
    }

  private:
    ModuleLibrary() = default;

    std::string file;
    void* handle = nullptr;
    GetModulePropertiesFunction describeExport = nullptr;
    MakeModuleFunction makeExport = nullptr;
    ModuleDescription module0;
};

} // namespace vl::host
