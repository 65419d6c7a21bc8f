/*
 * Loops over a host's stream in both directions, since one call may move only part of the bytes.
 */
#include "StreamBytes.h"

namespace vl::vst3 {

bool readAll(Steinberg::IBStream& stream, std::string& bytes, std::size_t limit) {
    bytes.clear();
    char chunk[4096];
    for (;;) {
        Steinberg::int32 got = 0;
        // Some hosts' streams answer a read at the end with a failure rather than with no bytes.
        const bool read = stream.read(chunk, Steinberg::int32(sizeof chunk), &got) == Steinberg::kResultOk;
        if (got < 0 || std::size_t(got) > sizeof chunk) return false;
        // Tested before appending, so bytes never grows past limit; exactly limit bytes still
        // pass.
        if (bytes.size() + std::size_t(got) > limit) return false;
        bytes.append(chunk, std::size_t(got));
        // A short chunk counts as the end; a stream of exactly 4096 bytes needs a second read,
        // which brings none.
        if (!read || std::size_t(got) < sizeof chunk) return true;
    }
}

bool writeAll(Steinberg::IBStream& stream, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        Steinberg::int32 wrote = 0;
        // A write that reports success but no progress also fails, or the loop would not end.
        if (stream.write(const_cast<char*>(bytes.data() + done), Steinberg::int32(bytes.size() - done),
                         &wrote) != Steinberg::kResultOk ||
            wrote <= 0)
            return false;
        done += std::size_t(wrote);
    }
    return true;
}

} // namespace vl::vst3
