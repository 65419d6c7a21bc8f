// One module instance: the host's pin store, at most one editor and any number of processors (one per
// audio channel). All processors of an instance get the instance's number from request 18 and so share
// one table; the instance's sample clock advances as blocks run.
#pragma once

#include "host/Editor.h"
#include "host/PinStore.h"
#include "host/Processor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {

class Host;

class Instance {
  public:
    Instance(Host& host, std::uint32_t number);
    ~Instance(); // closes the editor, then every processor
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Host& host() { return owner; }
    std::uint32_t number() const { return id; }
    std::uint64_t clock() const { return frames; }
    PinStore& pins() { return store; }

    // A processor made and given its buffers, not yet opened.
    Processor& createProcessor(std::int32_t blockSize);
    // A processor ready to run: made, told the rate and block size, opened, and told of every text pin.
    Processor& addProcessor(float sampleRate, std::int32_t blockSize);
    void removeProcessor(Processor& processor); // closes it
    const std::vector<std::unique_ptr<Processor>>& processors() const { return list; }

    // An editor made but not initialised, or made and initialised.
    Editor& createEditor();
    Editor& openEditor();
    Editor* editor() { return panel.get(); }
    void closeEditor();

    // Stores a pin text and passes it on: reported back to the editor (dispatch 7, also during the
    // editor's own write), every processor's variable pointed at the new text, and a plug-state event
    // with state 1 for that pin's plug on every processor.
    void writePinText(std::int32_t pin, const std::string& text);

    // Every processor's first audio input plug set streaming (state 2) or steady (state 0).
    void setStreaming(bool streaming);
    // Runs frames samples of every processor's current buffers; the clock then moves on by frames.
    void run(std::int32_t frames);

  private:
    Host& owner;
    std::uint32_t id;
    std::uint64_t frames = 0;
    PinStore store;
    std::vector<std::unique_ptr<Processor>> list;
    std::unique_ptr<Editor> panel;
    int reportDepth = 0;
};

} // namespace vl::host
