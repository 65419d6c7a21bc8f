// The native build's sound-file reading: any bytes as a file (in memory, through /proc/self/fd) opened by
// libsndfile, with the host's own look at a WAV file's damage beside it. It refuses with a reason or reads
// what it said it would, and ends.
#include "FuzzCheck.h"

#include "sound/SoundFiles.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const int fd = memfd_create("fuzz_sound_file", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    vl::fuzz::require(fd >= 0, "a file in memory can be made");
    vl::fuzz::require(ftruncate(fd, 0) == 0 && pwrite(fd, data, size, 0) == ssize_t(size),
                      "the bytes are written");

    std::unique_ptr<vl::host::SoundSource> source;
    try {
        source = vl::host::openSoundSource(path);
    } catch (const std::runtime_error&) {
        return 0; // refused with a reason
    }
    vl::fuzz::require(source->channels() > 0, "an opened file has channels");
    std::vector<float> buffer(std::size_t(64) * std::size_t(source->channels()));
    std::int64_t total = 0;
    try {
        for (std::int64_t n; (n = source->read(buffer.data(), 64)) > 0;) {
            vl::fuzz::require(n <= 64, "a read gives at most the frames asked for");
            total += n;
        }
    } catch (const std::runtime_error&) {
        return 0; // a read that fails says why
    }
    vl::fuzz::require(source->frames() < 0 || total <= source->frames(), "no more frames than it said");
    return 0;
}
