// A processor called as a host calls it (the host's ProcessorDriver), as a type of the tests' own, so that
// the tests' helpers on it are found beside it.
#pragma once

#include "driver/ProcessorDriver.h"

namespace vl::test {

class ProcessorDriver : public host::ProcessorDriver {
  public:
    using host::ProcessorDriver::ProcessorDriver;
    ProcessorDriver(const host::ProcessorDriver& driver) : host::ProcessorDriver(driver) {}
};

} // namespace vl::test
