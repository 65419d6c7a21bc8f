// A bridge's editor side of the module instance: the pin texts as the plug-in last said them, and the
// module's editor. A text the editor writes is stored, reported back to the editor (as vlhost does, also
// during the write) and, once the editor is live (it has heard every text of the plug-in), handed to send(),
// which takes it to the plug-in; a text from the plug-in is stored and reported to the editor. Both bridges'
// editors stand on it.
#pragma once

#include "core/Editor.h"
#include "core/InstanceServices.h"
#include "core/ModuleLibrary.h"
#include "core/PinStore.h"
#include "core/SharedArrays.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vl::bridge {

class EditorPins final : public host::InstanceServices {
  public:
    using Send = std::function<void(std::int32_t pin, const std::string& text)>;

    EditorPins(const host::ModuleLibrary& library, Send send);
    ~EditorPins(); // closes the editor

    void* makeModule(std::int32_t type, Word handle) override;
    host::PinStore& pins() override { return store; }
    host::SharedArrays& sharedArrays() override { return shared; }
    std::uint64_t clock() const override { return 0; }
    std::uint32_t number() const override { return 1; }
    // [UI thread] the editor's write: stored, reported back, sent once live.
    void writePinText(std::int32_t pin, const std::string& text) override;

    // [UI thread] a text from the plug-in: stored and reported to the editor.
    void receive(std::int32_t pin, const std::string& text);

    // makeModule type 2: the editor exists (and has asked for its size) but has not read a pin yet.
    host::Editor& createEditor();
    // The editor's initialise: it reads its pins, the module's own initial texts until the plug-in's arrive.
    void startEditor();
    bool started() const { return editorStarted; }
    // From now on what the editor writes goes to the plug-in: the pins hold the plug-in's texts.
    void goLive() { isLive = true; }
    bool live() const { return isLive; }
    host::Editor* editor() { return panel.get(); }

  private:
    void report(std::int32_t pin);

    const host::ModuleLibrary& lib;
    Send send;
    host::PinStore store;
    host::SharedArrays shared;
    std::unique_ptr<host::Editor> panel;
    bool editorStarted = false;
    bool isLive = false;
    int reportDepth = 0;
};

} // namespace vl::bridge
