#include "core/Instance.h"

#include "core/Callback.h"
#include "core/ModuleLibrary.h"

#include <algorithm>

namespace vl::host {
namespace {

// A pin write reported back to the editor may make the editor write again; beyond this depth the
// text is still stored and passed to the processors, but no longer reported back.
constexpr int maxReportDepth = 8;

} // namespace

Instance::Instance(const ModuleLibrary& library, SharedArrays& shared, std::uint32_t number,
                   BlockArena* blocks)
    : lib(library), shared(shared), id(number), blocks(blocks) {}

Instance::~Instance() {
    closeEditor();
    while (!list.empty())
        removeProcessor(*list.back());
}

void* Instance::makeModule(std::int32_t type, Word handle) {
    return lib.makeModule(0, type, &hostCallback, handle);
}

Processor& Instance::createProcessor(std::int32_t blockSize) {
    list.push_back(std::make_unique<Processor>(*this));
    try {
        list.back()->create(blockSize);
    } catch (...) {
        list.pop_back();
        throw;
    }
    return *list.back();
}

Processor& Instance::addProcessor(float sampleRate, std::int32_t blockSize) {
    Processor& processor = createProcessor(blockSize);
    processor.setSampleRate(sampleRate);
    processor.setBlockSize(blockSize);
    processor.open();
    for (const PinInfo& pin : processor.pins())
        if (pin.isText()) processor.reportPin(pin.index, VL_PLUG_CHANGED);
    return processor;
}

void Instance::removeProcessor(Processor& processor) {
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &processor; });
    if (found == list.end()) return;
    std::unique_ptr<Processor> closing = std::move(*found);
    list.erase(found);
    closing->close();
}

Editor& Instance::createEditor() {
    closeEditor();
    currentEditor = std::make_unique<Editor>(*this);
    try {
        currentEditor->create();
    } catch (...) {
        currentEditor.reset();
        throw;
    }
    return *currentEditor;
}

Editor& Instance::openEditor() {
    Editor& editor = createEditor();
    editor.initialise();
    return editor;
}

void Instance::closeEditor() {
    if (!currentEditor) return;
    std::unique_ptr<Editor> closing = std::move(currentEditor);
    closing->close();
}

void Instance::writePinText(std::int32_t pin, const std::string& text) {
    store.setText(pin, text);
    // The old text is gone: no processor may keep its address, even for the length of the report.
    for (auto& processor : list)
        processor->pointTextPin(pin);
    if (currentEditor && reportDepth < maxReportDepth) {
        ++reportDepth;
        currentEditor->dispatch(VL_EDITOR_OP_PIN_CHANGED, pin, 0, nullptr, 0.0f);
        --reportDepth;
    }
    // The report may have written again: point at the text as it stands now, then tell the processors.
    for (auto& processor : list)
        if (processor->pointTextPin(pin, store.text(pin).c_str())) processor->reportPin(pin, VL_PLUG_CHANGED);
}

void Instance::setStreaming(bool streaming) {
    for (auto& processor : list) {
        for (const PinInfo& pin : processor->pins())
            if (pin.isAudio() && pin.direction == VL_PIN_IN)
                processor->reportPin(pin.index, streaming ? VL_PLUG_STREAMING : VL_PLUG_STEADY);
    }
}

void Instance::run(std::int32_t count) {
    for (auto& processor : list)
        processor->run(count, frames);
    frames += std::uint64_t(count > 0 ? count : 0);
}

} // namespace vl::host
