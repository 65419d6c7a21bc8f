#include "cli/Verbs.h"

#include "cli/CommonOptions.h"
#include "cli/FileIdentity.h"
#include "cli/PanelArguments.h"
#include "core/Host.h"
#include "core/PanelCanvas.h"
#include "core/TextPinLines.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

namespace vl::host::cli {
namespace {

// What the editor left in the text pins, on standard output: a module with one text pin has its text
// printed bare; one with several has each pin the editor wrote printed as NAME=TEXT, the form --pin takes
// back.
void printTexts(const std::vector<PinInfo>& pins, const RequestLog& log, Instance& instance) {
    std::set<std::int32_t> written;
    for (const Request& request : log.all())
        if (request.opcode == VL_EDITOR_REQ_SET_PIN_TEXT) written.insert(std::int32_t(request.index));
    std::size_t textPins = 0;
    for (const PinInfo& pin : pins)
        textPins += pin.isText() ? 1 : 0;
    const std::string lines = textPinLines(pins, instance.pins(), &written);
    if (textPins == 1 || !lines.empty()) std::cout << lines << "\n";
}

} // namespace

void PanelVerb::add(CLI::App& app) {
    CLI::App* verb = addCommand(
        app, "panel",
        "Open the editor, apply drags, paint the panel into a PNG and print the texts the editor wrote");
    curveOptions.add(verb,
                     "The waveshaper's curve, its pin \"shape\", before the editor opens (default: the "
                     "editor's own; empty or blank text is the module's default, the straight line)",
                     false);
    pinOptions.add(verb);
    addSizeOption(verb, size, "Panel size WxH in pixels (default: the size the editor asks for)", "200x100");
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
    if (!rawPath.empty() && sameFile(pngPath, rawPath)) {
        std::cerr << "vlhost: '" << rawPath << "': --out and --raw name the same file\n";
        return 2;
    }
    auto lib = ModuleLibrary::load(library);
    Host host(*lib);
    auto instance = host.newInstance();
    std::vector<PinText> texts; // the editor's own curve unless one is given
    const std::vector<PinInfo> pins = modulePins(host);
    if (!pinOptions.resolve(pins, curveOptions, nullptr, texts)) return 2;
    for (const PinText& text : texts)
        instance->writePinText(text.pin, text.text);
    instance->addProcessor(44100.0f, 1024); // the processor that the editor's curve feeds

    Editor& editor = instance->createEditor();
    editor.log().enable(); // which text pins the editor writes, from its first call on
    if (!size.empty()) {
        PanelSize panel = *parsePanelSize(size);
        editor.setPanelSize(panel.width, panel.height);
    }
    editor.initialise();

    // What the picture needs is asked for up front, so that a size the memory cannot hold ends here with
    // the reason, not halfway through painting or encoding.
    const std::int32_t width = editor.panel().width, height = editor.panel().height;
    const std::string pictureName = "panel " + std::to_string(width) + " x " + std::to_string(height);
    const std::vector<std::uint64_t> blocks = panelMemoryBlocks(width, height);
    std::vector<std::unique_ptr<char[]>> held;
    for (std::uint64_t bytes : blocks) {
        char* block = bytes <= SIZE_MAX ? new (std::nothrow) char[std::size_t(bytes)] : nullptr;
        if (!block) {
            std::uint64_t need = 0;
            for (std::uint64_t b : blocks)
                need += b;
            throw std::runtime_error(pictureName + ": needs " + std::to_string(need >> 20) +
                                     " MB of memory to paint and encode, more than can be had");
        }
        held.emplace_back(block);
    }
    held.clear();

    for (std::size_t d = 0; d < drags.size(); ++d) {
        std::vector<PixelPoint> path = *parseDragPath(drags[d]);
        editor.mouseDown(path.front().x, path.front().y);
        for (std::size_t i = 1; i < path.size(); ++i)
            editor.mouseMove(path[i].x, path[i].y);
        if (!(hold && d + 1 == drags.size())) editor.mouseUp(path.back().x, path.back().y);
    }

    try {
        PanelPicture picture = paintPanel(editor);
        writePng(pngPath, picture);
        if (!rawPath.empty()) writeRaw(rawPath, picture);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(pictureName + ": not enough memory to paint and encode");
    }
    std::cerr << "vlhost: wrote " << pngPath << " (" << width << " x " << height << ")\n";
    printTexts(pins, editor.log(), *instance);
    return 0;
}

} // namespace vl::host::cli
