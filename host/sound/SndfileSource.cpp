/*
 * Reads a sound file through libsndfile as interleaved floats. The constructor opens it and keeps
 * its channels, rate and length; each read goes on from where the last one stopped, and the
 * destructor closes the handle.
 */
#include "sound/SndfileSource.h"

#include "sound/SndfileMpegDecoder.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <stdexcept>

namespace vl::host {
namespace {

SNDFILE* handle(void* file) {
    return static_cast<SNDFILE*>(file);
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

SndfileSource::SndfileSource(const std::string& path) : name(path) {
    keepMpegDecoderQuiet();
    const bool regular = isRegularFile(path);
    // libsndfile wants the format field zero when it opens a file to read.
    SF_INFO info = {};
    file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        throw std::runtime_error("'" + path + "': cannot read sound file (" + sf_strerror(nullptr) + ")");
    width = info.channels;
    rate = info.samplerate;
    // From a pipe libsndfile knows only what the header claims, which a reader cannot check.
    length = regular ? std::int64_t(info.frames) : -1;
}

SndfileSource::~SndfileSource() {
    sf_close(handle(file));
}

std::int64_t SndfileSource::read(float* interleaved, std::int64_t count) {
    sf_count_t n = sf_readf_float(handle(file), interleaved, count);
    // A short count alone is the end of the sound. With an error set it throws, and the frames
    // this call did read go unreported.
    if (n < count && sf_error(handle(file)) != SF_ERR_NO_ERROR)
        throw std::runtime_error("'" + name + "': cannot read sound file (" + sf_strerror(handle(file)) +
                                 ")");
    return n;
}

} // namespace vl::host
