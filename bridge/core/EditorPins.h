// A bridge's editor side of the module instance: the pin texts as the plug-in last said them, and the
// module's editor. A text the editor writes is stored, reported back to the editor (as vlhost does, also
// during the write) and handed to send(), which takes it to the plug-in; a text from the plug-in is stored
// and reported. [the host's UI thread]
#pragma once

#include "core/Editor.h"
#include "core/InstanceServices.h"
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

    const host::ModuleLibrary& library() const override { return lib; }
    HostCallback callback() const override;
    host::PinStore& pins() override { return store; }
    host::SharedArrays& sharedArrays() override { return shared; }
    std::uint64_t clock() const override { return 0; }
    std::uint32_t number() const override { return 1; }
    // The editor's write: stored, reported back, sent once the editor has started.
    void writePinText(std::int32_t pin, const std::string& text) override;

    // A text from the plug-in: stored and reported to the editor.
    void receive(std::int32_t pin, const std::string& text);

    // makeModule type 2: the editor exists (and has asked for its size) but has not read a pin yet.
    host::Editor& createEditor();
    // The editor's initialise: it reads its pins, which hold the plug-in's texts by now.
    void startEditor();
    bool started() const { return editorStarted; }
    host::Editor* editor() { return panel.get(); }

  private:
    void report(std::int32_t pin);

    const host::ModuleLibrary& lib;
    Send send;
    host::PinStore store;
    host::SharedArrays shared;
    std::unique_ptr<host::Editor> panel;
    bool editorStarted = false;
    int reportDepth = 0;
};

} // namespace vl::bridge
