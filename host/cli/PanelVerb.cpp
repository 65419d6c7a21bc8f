#include "host/cli/PanelVerb.h"

#include "host/Host.h"
#include "host/PanelArguments.h"
#include "host/PanelCanvas.h"
#include "host/cli/PresetOption.h"

#include <iostream>

namespace vl::host::cli {

void PanelVerb::add(CLI::App& app) {
    CLI::App* verb =
        addCommand(app, "panel",
                   "Open the editor, apply drags, paint the panel into a PNG and print the final shape text");
    auto* text = verb->add_option("--shape", shape,
                                  "Shape text of pin 0 before the editor opens (default: the editor's own)");
    text->excludes(addPresetOption(verb, preset));
    verb->add_option("--size", size, "Panel size WxH in pixels (default: the size the editor asks for)")
        ->check([](const std::string& text) {
            return parsePanelSize(text) ? std::string() : "expected WxH, e.g. 200x100";
        });
    verb->add_option(
            "--drag", drags,
            "Press at the first point, move through the others, release at the last (X,Y:X,Y[:X,Y...]); "
            "repeatable")
        ->check([](const std::string& text) {
            return parseDragPath(text) ? std::string() : "expected X,Y:X,Y[:X,Y...], e.g. 100,50:110,45";
        });
    verb->add_flag("--hold", hold, "Do not release the last drag, so the coordinate read-out shows");
    verb->add_option("--out", pngPath, "PNG file to write")->capture_default_str();
    verb->add_option("--raw", rawPath,
                     "Also write the raw pixels: W x H little-endian words 0x00RRGGBB, rows top down");
}

int PanelVerb::run() {
    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    auto instance = host.newInstance();
    if (!preset.empty()) shape = presetShape(preset);
    if (!shape.empty()) instance->writePinText(0, shape);
    instance->addProcessor(44100.0f, 1024); // the processor that the editor's curve feeds

    Editor& editor = instance->createEditor();
    if (!size.empty()) {
        PanelSize panel = *parsePanelSize(size);
        editor.setPanelSize(panel.width, panel.height);
    }
    editor.initialise();

    for (std::size_t d = 0; d < drags.size(); ++d) {
        std::vector<PixelPoint> path = *parseDragPath(drags[d]);
        editor.mouseDown(path.front().x, path.front().y);
        for (std::size_t i = 1; i < path.size(); ++i)
            editor.mouseMove(path[i].x, path[i].y);
        if (!(hold && d + 1 == drags.size())) editor.mouseUp(path.back().x, path.back().y);
    }

    PanelPicture picture = paintPanel(editor);
    if (!writePng(pngPath, picture)) {
        std::cerr << "vlhost: '" << pngPath << "': cannot write PNG\n";
        return 1;
    }
    if (!rawPath.empty() && !writeRaw(rawPath, picture)) {
        std::cerr << "vlhost: '" << rawPath << "': cannot write raw pixels\n";
        return 1;
    }
    std::cerr << "vlhost: wrote " << pngPath << " (" << picture.width << " x " << picture.height << ")\n";
    std::cout << instance->pins().text(0) << "\n";
    return 0;
}

} // namespace vl::host::cli
