// The host's side of one editor object: its record, the panel it is shown on, mouse capture and the
// repaint mark. Pin texts go through the instance it belongs to.
#pragma once

#include "core/Request.h"
#include "vl/vl.h"

#include <cstdint>

namespace vl::host {

class InstanceServices;

class Editor {
  public:
    explicit Editor(InstanceServices& owner);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // makeModule type 2. The editor may call the host before makeModule returns. Throws
    // std::runtime_error when the module refuses or answers a record that is not an editor's.
    void create();
    // A record that another caller of makeModule got: checked as create checks it, and kept. Throws
    // std::runtime_error for a record that is not an editor's.
    void attach(EditorHostRecord* made);
    // A record whose object may still be under construction: kept for the answers, nothing checked.
    void adopt(EditorHostRecord* made) { record = made; }
    // The object is gone without this host closing it: the record is forgotten uncalled.
    void detach();
    void initialise(); // opcode 0 with index 1
    void close();      // opcode 1
    SignedWord dispatch(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt);

    // Until set, the panel has the size the editor asked for (request 3), else 100 x 100.
    void setPanelSize(std::int32_t width, std::int32_t height);
    const PanelInfo& panel() const { return info; }

    void mouseDown(std::int32_t x, std::int32_t y);
    void mouseMove(std::int32_t x, std::int32_t y);
    void mouseUp(std::int32_t x, std::int32_t y);
    void paint(SignedWord deviceContext); // clears the repaint mark

    bool captured() const { return capture; }
    // The host takes the mouse from the editor, or hands it one, on its own (a window losing the focus).
    void setCaptured(bool on) { capture = on; }
    bool repaintWanted() const { return repaint; }
    std::int32_t preferredWidth() const { return askedWidth; }
    std::int32_t preferredHeight() const { return askedHeight; }
    SignedWord options() const { return askedOptions; }

    Word recordWord(int word) const { return record ? reinterpret_cast<const Word*>(record)[word] : 0; }
    void* recordAddress() const { return record; }
    RequestLog& log() { return requests; }

    // [module to host] one request through the callback.
    SignedWord request(std::int32_t opcode, SignedWord index, std::int32_t value, void* ptr, float opt);

  private:
    InstanceServices& owner;
    EditorHostRecord* record = nullptr;
    PanelInfo info = {100, 100};
    bool sizeSet = false;
    bool capture = false;
    bool repaint = false;
    std::int32_t askedWidth = 0;
    std::int32_t askedHeight = 0;
    SignedWord askedOptions = 0;
    RequestLog requests;
};

} // namespace vl::host
