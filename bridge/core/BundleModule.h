// Where a bridge finds its module: in its own bundle, so that each bundle brings its own copy and nothing is
// searched for elsewhere. A VST 3 bundle holds it in the folder "module" beside the bridge's own library
// (NAME.vst3/Contents/ARCH/module/FILE); an LV2 host names the bundle's folder, which holds it at its top.
#pragma once

#include "core/ModuleLibrary.h"
#include "core/PinInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace vl::bridge {

// The full path of the library holding this code (the bridge's own), empty when the system cannot say.
std::string ownLibraryPath();

// The module file's path for a bridge library at bridgePath.
std::string bundleModulePath(const std::string& bridgePath, const std::string& moduleFile);

// The module loaded from beside this library; throws host::LoadError (or std::runtime_error) as
// ModuleLibrary::load does, naming the path tried.
std::unique_ptr<host::ModuleLibrary> loadBundleModule(const std::string& moduleFile);

// The module loaded from the bundle folder a host names; throws as ModuleLibrary::load does.
std::unique_ptr<host::ModuleLibrary> loadModuleIn(const std::string& bundleFolder,
                                                  const std::string& moduleFile);

// The module's pin table, read from a processor that is made and closed again (it does not depend on the
// block size): what a bridge lays out before any audio runs.
std::vector<host::PinInfo> modulePins(const host::ModuleLibrary& library);

} // namespace vl::bridge
