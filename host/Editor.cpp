/*
 * Drives one editor object of the module: calls go out through dispatch, and the module's own
 * calls come back through request. create has to succeed first, since dispatch answers 0 while
 * there is no record. request logs each call, then either works on the owner's pins or notes in a
 * field what the editor asked for. The destructor closes an editor that is still open.
 */
#include "host/Editor.h"

#include "host/Host.h"
#include "host/Instance.h"

#include <cstring>
#include <stdexcept>

namespace vl::host {

Editor::Editor(Instance& owner) : owner(owner) {}

Editor::~Editor() {
    if (record) close();
}

// The module gets this object's address as its handle and hands it back on every request, so the
// object must stay at one address while the record lives. record is stored only after the checks,
// so a throw here leaves dispatch answering 0.
void Editor::create() {
    void* made = owner.host().library().makeModule(0, moduleTypeEditor, &Host::callback, Word(this));
    if (!made) throw std::runtime_error("the module refuses to create an editor");
    Word* words = static_cast<Word*>(made);
    if (words[editor_record::magic] != editorMagic || !words[editor_record::dispatchEntry])
        throw std::runtime_error("makeModule type 2 answered a record that is not an editor's");
    record = words;
    dispatchEntry = reinterpret_cast<DispatchEntry>(words[editor_record::dispatchEntry]);
}

void Editor::initialise() {
    dispatch(editor_op::initialise, 1, 0, nullptr, 0.0f);
}

// The record is dropped after the dispatch, so requests the module makes while closing still find
// a live editor. A second call does nothing.
void Editor::close() {
    if (!record) return;
    dispatch(editor_op::close, 0, 0, nullptr, 0.0f);
    record = nullptr;
    capture = false;
}

SignedWord Editor::dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt) {
    return record ? dispatchEntry(record, opcode, index, value, ptr, opt) : 0;
}

void Editor::setPanelSize(std::int32_t width, std::int32_t height) {
    info.width = width;
    info.height = height;
    sizeSet = true;
}

void Editor::mouseDown(std::int32_t x, std::int32_t y) {
    dispatch(editor_op::mouseDown, x, y, &info, 0.0f);
}
void Editor::mouseMove(std::int32_t x, std::int32_t y) {
    dispatch(editor_op::mouseMove, x, y, &info, 0.0f);
}
void Editor::mouseUp(std::int32_t x, std::int32_t y) {
    dispatch(editor_op::mouseUp, x, y, &info, 0.0f);
}

// Cleared before the dispatch, so a repaint asked for during painting stays set.
void Editor::paint(SignedWord deviceContext) {
    repaint = false;
    dispatch(editor_op::paint, deviceContext, 0, &info, 0.0f);
}

SignedWord Editor::request(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt) {
    requests.add({opcode, index, value, ptr, opt});
    switch (opcode) {
    case editor_request::repaint: repaint = true; return 0;
    case editor_request::preferredSize:
        askedWidth = std::int32_t(index);
        askedHeight = value;
        // The editor's wish sets the size only until setPanelSize has been called; after that it
        // is merely noted.
        if (!sizeSet && askedWidth > 0 && askedHeight > 0) {
            info.width = askedWidth;
            info.height = askedHeight;
        }
        return 0;
    case editor_request::panelOptions: askedOptions = index; return 0;
    case editor_request::setPinText:
        owner.writePinText(std::int32_t(index), ptr ? static_cast<const char*>(ptr) : "");
        return 0;
    case editor_request::getPinText: return SignedWord(owner.pins().text(std::int32_t(index)).c_str());
    case editor_request::getPinValue:
        if (ptr) {
            std::uint32_t bits = owner.pins().value(std::int32_t(index));
            std::memcpy(ptr, &bits, sizeof bits);
        }
        return 0;
    case editor_request::setPinValue: {
        // An integer comes in value, a float in opt with value 0.
        std::uint32_t bits = std::uint32_t(value);
        // 1.0f with value 0 is stored as 0x3F800000. An opt of zero needs no copy, because 0.0f
        // and integer 0 have the same bits.
        if (value == 0 && opt != 0.0f) std::memcpy(&bits, &opt, sizeof bits);
        owner.pins().setValue(std::int32_t(index), bits);
        return 0;
    }
    case editor_request::setCapture: capture = true; return 0;
    case editor_request::releaseCapture: capture = false; return 0;
    case editor_request::hasCapture: return capture ? 1 : 0;
    default: return 0; // recorded only
    }
}

} // namespace vl::host
