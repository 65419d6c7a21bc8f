#include "sound/SoundSource.h"

namespace vl::host {

const std::string SoundSource::noDamage;

std::vector<float> readAll(SoundSource& source) {
    const std::size_t width = std::size_t(source.channels());
    constexpr std::int64_t step = 65536; // frames per read: a pipe says no length, so grow as it comes
    std::vector<float> samples;
    if (source.frames() > 0) samples.reserve(std::size_t(source.frames()) * width);
    for (;;) {
        std::size_t at = samples.size();
        samples.resize(at + std::size_t(step) * width);
        std::int64_t got = source.read(samples.data() + at, step);
        samples.resize(at + std::size_t(got) * width);
        if (got == 0) break;
    }
    samples.shrink_to_fit();
    return samples;
}

} // namespace vl::host
