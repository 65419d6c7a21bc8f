// The recording host on a loaded library, for the checks of the records and of the very first requests,
// below the reference host: objects made through the library's own makeModule.
#pragma once

#include "base/RecordHandle.h"
#include "core/Host.h"
#include "core/ModuleLibrary.h"
#include "driver/ModuleDriver.h"

namespace vl::host::validate {

class LibraryDriver : public ModuleDriver {
  public:
    // startTexts: what the pins hold from the start (the run's --pin texts), as the reference host's
    // instances hold them.
    explicit LibraryDriver(const ModuleLibrary& library, const PinTexts& startTexts = {})
        : ModuleDriver([&library](std::int32_t index, std::int32_t type, HostCallback callback, Word handle) {
              return library.makeModule(index, type, callback, handle);
          }) {
        for (const auto& [pin, text] : startTexts)
            setPinText(pin, text);
    }

    // Dispatch through whatever record it is, by its magic; 0 for a record of neither kind.
    SignedWord dispatch(void* record, std::int32_t opcode, SignedWord index = 0, std::int32_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f) {
        switch (recordKind(record)) {
        case RecordKind::processor:
            return processor(static_cast<ProcessorHostRecord*>(record))
                .dispatch(opcode, index, value, ptr, opt);
        case RecordKind::editor:
            return editor(static_cast<EditorHostRecord*>(record)).dispatch(opcode, index, value, ptr, opt);
        default: return 0;
        }
    }
    // Opcode 1 for whatever the record is; its answer.
    SignedWord close(void* record) { return dispatch(record, 1); }
};

// Whether the library's module 0 makes an editor at all (makeModule(0, 2) answers a record).
inline bool makesEditors(const ModuleLibrary& library) {
    LibraryDriver driver(library);
    return driver.makeEditor().record() != nullptr; // closed with the driver
}

} // namespace vl::host::validate
