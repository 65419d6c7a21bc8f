// Where a bridge finds its module: the module library lies in the folder "module" beside the bridge's own
// library (for a VST 3 bundle, NAME.vst3/Contents/ARCH/module/FILE), so that each bundle brings its own copy
// and nothing is searched for elsewhere.
#pragma once

#include "core/ModuleLibrary.h"

#include <memory>
#include <string>

namespace vl::bridge {

// The full path of the library holding this code (the bridge's own), empty when the system cannot say.
std::string ownLibraryPath();

// The module file's path for a bridge library at bridgePath.
std::string bundleModulePath(const std::string& bridgePath, const std::string& moduleFile);

// The module loaded from beside this library; throws host::LoadError (or std::runtime_error) as
// ModuleLibrary::load does, naming the path tried.
std::unique_ptr<host::ModuleLibrary> loadBundleModule(const std::string& moduleFile);

} // namespace vl::bridge
