// libsndfile decodes MPEG audio through libmpg123, which writes its own notes on standard error for every
// damaged frame ("Note: Illegal Audio-MPEG-Header ...") unless a handle is told to be quiet, and libsndfile
// never tells it. This file defines mpg123_new, which the program's copy takes the place of for libsndfile:
// it makes the decoder as libmpg123 does and marks it quiet, so that the host's own one line is all a user
// reads about a file that cannot be read (and a fuzzer's log stays small).
#pragma once

namespace vl::host {

// Does nothing; a reader that opens files through libsndfile calls it so that the linker keeps this file's
// mpg123_new in every program that reads sound files.
void keepMpegDecoderQuiet();

} // namespace vl::host
