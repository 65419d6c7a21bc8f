// The driver's name for one request as a module object made it: the hosting core's Request.
#pragma once

#include "core/Request.h"

namespace vl::host {

using HostRequest = Request;

} // namespace vl::host
