#include "sound/SndfileMpegDecoder.h"

#include <dlfcn.h>
#include <mpg123.h>

namespace vl::host {

void keepMpegDecoderQuiet() {}

} // namespace vl::host

// [any thread libsndfile opens a file on] libmpg123's own mpg123_new, then the quiet flag. Visible, so
// that the dynamic linker finds it first in the program.
extern "C" __attribute__((visibility("default"))) mpg123_handle* mpg123_new(const char* decoder, int* error) {
    using New = mpg123_handle* (*)(const char*, int*);
    static const New made = reinterpret_cast<New>(dlsym(RTLD_NEXT, "mpg123_new"));
    if (!made) {
        if (error) *error = MPG123_ERR;
        return nullptr;
    }
    mpg123_handle* handle = made(decoder, error);
    if (handle) mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    return handle;
}
