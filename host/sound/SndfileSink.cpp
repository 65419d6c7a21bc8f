/*
 * Writes interleaved floats through libsndfile into the descriptor of a WholeFile. The extension
 * picks the format, the limits table is checked before the target is made, and finish() closes
 * libsndfile's handle before it commits the target. A sink dropped earlier closes its handle and
 * never commits.
 */
#include "sound/SndfileSink.h"

#include "sound/FileExtension.h"

#include <sndfile.h>

#include <stdexcept>

namespace vl::host {
namespace {

SNDFILE* handle(void* file) {
    return static_cast<SNDFILE*>(file);
}

// What each written format can hold; libsndfile's own answer for a format beyond them is only "Format not
// recognised", and for Ogg Vorbis it comes at the first write.
struct FormatLimits {
    int format;
    const char* name;
    std::int32_t channels;
    std::int32_t rate;
};
// One row for each container that formatFor can answer; a format without a row here would pass
// holdable unchecked.
constexpr FormatLimits limits[] = {{SF_FORMAT_WAV, "WAV", 1024, 2147483647},
                                   {SF_FORMAT_AIFF, "AIFF", 1024, 2147483647},
                                   {SF_FORMAT_AU, "AU", 1024, 2147483647},
                                   {SF_FORMAT_FLAC, "FLAC", 8, 655350},
                                   {SF_FORMAT_OGG, "Ogg Vorbis", 255, 200000}};

// The path, once its format can hold the rate and channels: refused before a file is made.
const std::string& holdable(const std::string& path, std::int32_t rate, std::int32_t channels) {
    const int format = SndfileSink::formatFor(path);
    if (!format) throw std::runtime_error("'" + path + "': unknown sound file type");
    for (const FormatLimits& limit : limits) {
        // The mask drops the sample encoding, so that WAV with float samples still matches the
        // plain WAV row.
        if ((format & SF_FORMAT_TYPEMASK) != limit.format) continue;
        if (channels > limit.channels)
            throw std::runtime_error("'" + path + "': " + limit.name + " holds at most " +
                                     std::to_string(limit.channels) + " channels, not " +
                                     std::to_string(channels));
        if (rate > limit.rate)
            throw std::runtime_error("'" + path + "': " + limit.name + " holds sample rates up to " +
                                     std::to_string(limit.rate) + " Hz, not " + std::to_string(rate));
    }
    return path;
}

} // namespace

int SndfileSink::formatFor(const std::string& path) {
    std::string ext = fileExtension(path);
    if (ext == "wav") return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    if (ext == "aiff" || ext == "aif") return SF_FORMAT_AIFF | SF_FORMAT_FLOAT;
    if (ext == "au") return SF_FORMAT_AU | SF_FORMAT_FLOAT;
    if (ext == "flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    if (ext == "ogg") return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    return 0;
}

// The checks run inside the initializer of target, so a refusal is thrown before the WholeFile is
// constructed.
SndfileSink::SndfileSink(const std::string& path, std::int32_t sampleRate, std::int32_t channels)
    : target(holdable(path, sampleRate, channels)) {
    SF_INFO info = {};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = formatFor(path);
    // libsndfile writes and seeks through the descriptor; the WholeFile closes it and gives it its name.
    file = sf_open_fd(target.descriptor(), SFM_WRITE, &info, SF_FALSE);
    // There is no handle to ask, so libsndfile's reason for the failed open comes from the null
    // one.
    if (!file) fail(sf_strerror(nullptr));
    // Matters for FLAC, which is stored as 24-bit integers: samples beyond full scale are held at
    // the limit instead of wrapping round.
    sf_command(handle(file), SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

SndfileSink::~SndfileSink() {
    if (file) sf_close(handle(file));
}

void SndfileSink::fail(const std::string& why) const {
    throw std::runtime_error("'" + target.path() + "': cannot write sound file (" + why + ")");
}

void SndfileSink::write(const float* interleaved, std::int64_t count) {
    // A short count is a failure even when libsndfile reports no error.
    if (sf_writef_float(handle(file), interleaved, count) != count || sf_error(handle(file)))
        fail(sf_strerror(handle(file)));
}

void SndfileSink::finish() {
    SNDFILE* closing = handle(file);
    // Cleared first, so that the destructor does not close the handle a second time if anything
    // below throws.
    file = nullptr;
    sf_write_sync(closing);
    int error = sf_error(closing);
    // The text is copied while the handle is still open, and an error found here takes precedence
    // over one from closing.
    std::string why = error ? sf_strerror(closing) : std::string();
    if (sf_close(closing) != 0 && !error) why = "the file could not be closed";
    if (!why.empty()) fail(why);
    // Reached only when both the sync and the close went well; fail() throws before it otherwise.
    target.commit();
}

} // namespace vl::host
