// The host: a loaded module library, the arrays shared by name across all its instances, the arena of
// their processors' sample buffers, and the numbers that tell instances apart.
#pragma once

#include "core/BlockArena.h"
#include "core/Instance.h"
#include "core/ModuleLibrary.h"
#include "core/SharedArrays.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vl::host {

// Text pins by number, each with the text it holds.
using PinTexts = std::vector<std::pair<std::int32_t, std::string>>;

class Host {
  public:
    // startTexts: what the pins of every new instance hold before anything is made in it (the texts a user
    // asked every instance of a run to have); none leaves them empty.
    explicit Host(const ModuleLibrary& library, PinTexts startTexts = {})
        : lib(library), startTexts(std::move(startTexts)) {}

    const ModuleLibrary& library() const { return lib; }
    SharedArrays& sharedArrays() { return shared; }

    // A new instance with a number of its own. The host outlives its instances.
    std::unique_ptr<Instance> newInstance() {
        auto instance = std::make_unique<Instance>(lib, shared, nextNumber++, &blocks);
        for (const auto& [pin, text] : startTexts)
            instance->pins().setText(pin, text);
        return instance;
    }

  private:
    const ModuleLibrary& lib;
    SharedArrays shared;
    BlockArena blocks; // every instance's processors' sample buffers, side by side in the order made
    PinTexts startTexts;
    std::uint32_t nextNumber = 1;
};

} // namespace vl::host
