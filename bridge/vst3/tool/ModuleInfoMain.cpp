// Writes a bundle's Contents/Resources/moduleinfo.json from the plug-in itself, as the SDK describes it (its
// factory and classes, read by loading the bundle), so that hosts can list it without loading it.
// Usage: vl_vst3_moduleinfo BUNDLE OUTPUT
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/moduleinfo/moduleinfocreator.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vl_vst3_moduleinfo BUNDLE OUTPUT\n";
        return 2;
    }
    std::string error;
    auto module = VST3::Hosting::Module::create(argv[1], error);
    if (!module) {
        std::cerr << "vl_vst3_moduleinfo: cannot load " << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ostringstream json;
    Steinberg::ModuleInfoLib::outputJson(Steinberg::ModuleInfoLib::createModuleInfo(*module, false), json);
    std::ofstream out(argv[2], std::ios::binary);
    out << json.str();
    if (!out) {
        std::cerr << "vl_vst3_moduleinfo: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
