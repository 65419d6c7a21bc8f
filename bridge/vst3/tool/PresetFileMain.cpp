// Writes a bundle's presets as preset files of the format, Contents/Resources/presets/NAME.vstpreset beside
// each NAME.shape: the component's state with the preset's text in the module's first text pin, as the
// plug-in itself saves it (the bundle is loaded, its component set to the text and asked for its state), in
// the SDK's preset container, so that hosts list them in their preset browsers. Usage: vl_vst3_presetfile
// BUNDLE
#include "bridgecore/StateChunk.h"

#include "base/source/fstring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

int fail(const std::string& why) {
    std::cerr << "vl_vst3_presetfile: " << why << "\n";
    return 1;
}

std::string bytesOf(MemoryStream& stream) {
    return std::string(stream.getData(), std::size_t(stream.getSize()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vl_vst3_presetfile BUNDLE\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(argv[1]) / "Contents" / "Resources" / "presets";
    std::string error;
    auto module = VST3::Hosting::Module::create(argv[1], error);
    if (!module) return fail(std::string("cannot load ") + argv[1] + ": " + error);
    IPtr<IComponent> component;
    VST3::UID classId;
    for (const auto& info : module->getFactory().classInfos())
        if (info.category() == kVstAudioEffectClass) {
            classId = info.ID();
            component = module->getFactory().createInstance<IComponent>(classId);
            break;
        }
    if (!component) return fail("the bundle offers no audio effect");
    IPtr<HostApplication> host = owned(new HostApplication);
    if (component->initialize(host) != kResultOk) return fail("the component does not initialise");

    // The texts as the component holds them, in pin order: a preset replaces the first.
    MemoryStream initial;
    vl::bridge::BridgeState state;
    std::string why;
    if (component->getState(&initial) != kResultOk ||
        !vl::bridge::decodeState(bytesOf(initial), state, &why) || state.texts.empty())
        return fail("the component gives no state with a text pin " + why);

    std::vector<fs::path> shapes;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".shape") shapes.push_back(entry.path());
    std::sort(shapes.begin(), shapes.end());
    int status = 0;
    for (const fs::path& shape : shapes) {
        std::ifstream in(shape);
        std::string description, text;
        if (!std::getline(in, description) || !std::getline(in, text)) continue;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        state.texts.front().text = text;
        const std::string chunk = vl::bridge::encodeState(state);
        MemoryStream set(const_cast<char*>(chunk.data()), TSize(chunk.size()));
        MemoryStream file;
        if (component->setState(&set) != kResultOk ||
            !PresetFile::savePreset(&file, FUID::fromTUID(classId.data()), component)) {
            status = fail("the component does not take or save " + shape.filename().string());
            continue;
        }
        fs::path out = shape;
        out.replace_extension(".vstpreset");
        std::ofstream written(out, std::ios::binary);
        const std::string bytes = bytesOf(file);
        written.write(bytes.data(), std::streamsize(bytes.size()));
        if (!written) status = fail("cannot write " + out.string());
    }
    component->terminate();
    return status;
}
