#include "cli/Verbs.h"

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

int runPanel(const PanelOptions& o) {
    if (!o.rawPath.empty() && sameFile(o.pngPath, o.rawPath)) {
        std::cerr << "vlhost: '" << o.rawPath << "': --out and --raw name the same file\n";
        return 2;
    }
    auto lib = ModuleLibrary::load(o.library);
    Host host(*lib);
    auto instance = host.newInstance();
    std::vector<PinText> texts; // the editor's own curve unless one is given
    const std::vector<PinInfo> pins = modulePins(host);
    if (!o.pins.resolve(pins, o.curve, false, texts)) return 2;
    for (const PinText& text : texts)
        instance->writePinText(text.pin, text.text);
    instance->addProcessor(44100.0f, 1024); // the processor that the editor's curve feeds

    Editor& editor = instance->createEditor();
    editor.log().enable(); // which text pins the editor writes, from its first call on
    if (!o.size.empty()) {
        PanelSize panel = *parsePanelSize(o.size);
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

    for (std::size_t d = 0; d < o.drags.size(); ++d) {
        std::vector<PixelPoint> path = *parseDragPath(o.drags[d]);
        editor.mouseDown(path.front().x, path.front().y);
        for (std::size_t i = 1; i < path.size(); ++i)
            editor.mouseMove(path[i].x, path[i].y);
        if (!(o.hold && d + 1 == o.drags.size())) editor.mouseUp(path.back().x, path.back().y);
    }

    try {
        PanelPicture picture = paintPanel(editor);
        writePng(o.pngPath, picture);
        if (!o.rawPath.empty()) writeRaw(o.rawPath, picture);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(pictureName + ": not enough memory to paint and encode");
    }
    std::cerr << "vlhost: wrote " << o.pngPath << " (" << width << " x " << height << ")\n";
    printTexts(pins, editor.log(), *instance);
    return 0;
}

} // namespace vl::host::cli
