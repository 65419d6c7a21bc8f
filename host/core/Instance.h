// One module instance: the host's pin store, at most one editor and any number of processors (one per
// audio channel). All processors of an instance get the instance's number from request 18 and so share
// one table; the instance's sample clock advances as blocks run. It gives its processors and its editor the
// few services they ask for, and nothing else of the host.
#pragma once

#include "core/Editor.h"
#include "core/InstanceServices.h"
#include "core/PinStore.h"
#include "core/Processor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl::host {

class BlockArena;
class ModuleLibrary;
class SharedArrays;

class Instance final : public InstanceServices {
  public:
    // An instance of the module in library, sharing arrays by name through shared, its processors' sample
    // buffers taken from blocks (which outlives the instance) or, without it, each processor's own.
    Instance(const ModuleLibrary& library, SharedArrays& shared, std::uint32_t number,
             BlockArena* blocks = nullptr);
    ~Instance(); // closes the editor, then every processor
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    const ModuleLibrary& library() const { return lib; }
    void* makeModule(std::int32_t type, Word handle) override;
    PinStore& pins() override { return store; }
    SharedArrays& sharedArrays() override { return shared; }
    std::uint64_t clock() const override { return frames; }
    std::uint32_t number() const override { return id; }
    BlockArena* blockArena() override { return blocks; }

    // A processor made and given its buffers, not yet opened.
    Processor& createProcessor(std::int32_t blockSize);
    // A processor ready to run: made, told the rate and block size, opened, and told of every text pin.
    Processor& addProcessor(float sampleRate, std::int32_t blockSize);
    void removeProcessor(Processor& processor); // closes it
    const std::vector<std::unique_ptr<Processor>>& processors() const { return list; }

    // An editor made but not initialised, or made and initialised.
    Editor& createEditor();
    Editor& openEditor();
    Editor* editor() { return currentEditor.get(); }
    void closeEditor();

    // Stores a pin text and passes it on: reported back to the editor (dispatch 7, also during the
    // editor's own write), every processor's variable pointed at the new text, and a plug-state event
    // with state 1 for that pin's plug on every processor.
    void writePinText(std::int32_t pin, const std::string& text) override;

    // Every audio input of every processor set streaming (state 2) or steady (state 0): for a host whose
    // every input hears sound, as a plug-in host's connected ports do. A host that lays channels onto some
    // inputs only reports those (ChannelLayout::reportStreaming).
    void setStreaming(bool streaming);
    // Runs frames samples of every processor's current buffers; the clock then moves on by frames.
    void run(std::int32_t frames);
    // The same by each processor's short way where it has one (Processor::runQuiet): for a bridge's hot
    // path, inline there.
    void runQuiet(std::int32_t count) {
        for (auto& processor : list)
            if (!processor->runQuiet(count, frames)) processor->run(count, frames);
        frames += std::uint64_t(count > 0 ? count : 0);
    }

  private:
    const ModuleLibrary& lib;
    SharedArrays& shared;
    std::uint32_t id;
    BlockArena* blocks;
    std::uint64_t frames = 0;
    PinStore store;
    std::vector<std::unique_ptr<Processor>> list;
    std::unique_ptr<Editor> currentEditor;
    int reportDepth = 0;
};

} // namespace vl::host
