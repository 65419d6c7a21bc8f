// The module driver of the tests, the benchmark and the fuzzers: the host's ModuleDriver making the objects
// of the module linked into the program, unless a test names another makeModule (a loaded library's).
#pragma once

#include "driver/ModuleDriver.h"
#include "entry/Exports.h"
#include "support/ProcessorDriver.h"

#include <utility>

namespace vl::test {

using host::blockSentinel;
using host::HostRequest;

class EditorDriver : public host::EditorDriver {
  public:
    using host::EditorDriver::EditorDriver;
    EditorDriver(const host::EditorDriver& driver) : host::EditorDriver(driver) {}
};

class ModuleDriver : public host::ModuleDriver {
  public:
    explicit ModuleDriver(MakeModule make = &::makeModule) : host::ModuleDriver(std::move(make)) {}

    ProcessorDriver makeProcessor() { return host::ModuleDriver::makeProcessor(); }
    EditorDriver makeEditor() { return host::ModuleDriver::makeEditor(); }
    ProcessorDriver processor(ProcessorHostRecord* record) { return host::ModuleDriver::processor(record); }
    EditorDriver editor(EditorHostRecord* record) { return host::ModuleDriver::editor(record); }
};

} // namespace vl::test
