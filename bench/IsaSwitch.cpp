#include "bench/IsaSwitch.h"

#include "processor/SampleMapping.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vl::host {

int applyIsaSwitch() {
    const char* value = std::getenv(isaSwitchVariable);
    if (!value || !*value) return forceSampleMapper(-1);
    const int which = sampleMapperNamed(value);
    if (which < 0)
        throw std::invalid_argument(std::string(isaSwitchVariable) + "=" + value +
                                    ": the instruction sets are sse2, avx2 and avx512");
    return forceSampleMapper(which);
}

} // namespace vl::host
