// The Turtle writer of a bundle: loads the module library, reads its description and pin table, and writes
// manifest.ttl, the plug-in's Turtle, presets.ttl, the bundle's identity source and what the build's check
// must find when it loads the bundle (BundleTurtle.h's loadFacts).
// Usage: vl_lv2_turtle MODULE BUNDLE_DIR IDENTITY_CPP NAME PRESET_DIR FACTS [MAKER]
//   NAME is the bundle's base name: NAME.ttl, NAME_dsp.so, NAME_ui.so and the module's own file name.
#include "common/BridgeNames.h"
#include "core/Instance.h"
#include "core/ModuleLibrary.h"
#include "core/SharedArrays.h"
#include "tool/BundleTurtle.h"
#include "tool/Utf8Text.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace {

// Written only when different, so that an unchanged identity does not rebuild the libraries.
void writeIfChanged(const std::filesystem::path& path, const std::string& text) {
    std::ifstream old(path, std::ios::binary);
    std::string current((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (old && current == text) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        std::cerr << "usage: vl_lv2_turtle MODULE BUNDLE_DIR IDENTITY_CPP NAME PRESET_DIR FACTS [MAKER]\n";
        return 2;
    }
    try {
        using namespace vl;
        const std::filesystem::path module = argv[1], bundleDir = argv[2], identity = argv[3];
        const std::string name = argv[4];
        auto library = host::ModuleLibrary::load(module.string());
        host::SharedArrays shared;
        host::Instance instance(*library, shared, 1);
        host::Processor& processor = instance.createProcessor(1);

        lv2::BundleDescription bundle;
        bundle.pluginUri = lv2::pluginUriFor(library->description().id);
        bundle.name = lv2::utf8FromModuleText(library->description().name);
        bundle.about = lv2::utf8FromModuleText(library->description().about);
        if (argc == 8) bundle.maker = lv2::utf8FromModuleText(argv[7]);
        bundle.dspBinary = name + "_dsp.so";
        bundle.uiBinary = name + "_ui.so";
        bundle.pluginTurtle = name + ".ttl";
        bundle.presetsTurtle = "presets.ttl";
        bundle.moduleFile = module.filename().string();
        for (const host::PresetEntry& entry : host::PresetLibrary::at(argv[5]).readAll()) {
            if (!entry.preset) throw std::runtime_error(entry.problem);
            host::Preset preset = *entry.preset;
            // The text goes to the module byte for byte: one that Turtle cannot carry unchanged is refused.
            if (!lv2::isUtf8(preset.shape))
                throw std::runtime_error("preset '" + preset.name + "': its text is not UTF-8");
            preset.name = lv2::utf8FromModuleText(preset.name);
            preset.description = lv2::utf8FromModuleText(preset.description);
            bundle.presets.push_back(preset);
        }
        bundle.layout = lv2::PortLayout::of(processor.pins(), bundle.pluginUri, bundle.presets.size());
        if (bundle.layout.texts.empty()) bundle.presets.clear(); // a preset is a text pin's state
        for (lv2::AudioPort& port : bundle.layout.audio)
            port.name = lv2::utf8FromModuleText(port.name);
        for (lv2::TextProperty& text : bundle.layout.texts)
            text.name = lv2::utf8FromModuleText(text.name);

        std::filesystem::create_directories(bundleDir);
        writeIfChanged(bundleDir / "manifest.ttl", lv2::manifestTurtle(bundle));
        writeIfChanged(bundleDir / bundle.pluginTurtle, lv2::pluginTurtle(bundle));
        writeIfChanged(bundleDir / bundle.presetsTurtle, lv2::presetsTurtle(bundle));
        writeIfChanged(identity, lv2::identitySource(bundle));
        writeIfChanged(argv[6], lv2::loadFacts(bundle));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vl_lv2_turtle: " << e.what() << "\n";
        return 1;
    }
}
