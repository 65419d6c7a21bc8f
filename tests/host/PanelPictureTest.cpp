/*
 * Writes small pictures as raw dumps and PNG files in the working directory and reads the bytes
 * back. Failed writes must throw a std::runtime_error.
 */
#include "base/PanelPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vl::host::test {
namespace {

// Binary mode keeps line-end bytes, such as those in the PNG signature, from being translated. A
// file that cannot be opened yields an empty string.
std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const PanelPicture twoByOne{2, 1, {0x00112233u, 0x00FFFFFFu}};

TEST(PanelPicture, RawDumpHoldsLittleEndianWordsRowByRow) {
    writeRaw("vlhost_picture.raw", twoByOne);
    // The word 0x00112233 is stored as 33 22 11 00. The explicit length of 8 is needed because the
    // text would otherwise end at that first zero byte.
    EXPECT_EQ(contents("vlhost_picture.raw"), std::string("\x33\x22\x11\x00\xFF\xFF\xFF\x00", 8));
}

TEST(PanelPicture, PngStartsWithItsSignatureAndAnEmptyPictureIsRefused) {
    writePng("vlhost_picture.png", twoByOne);
    EXPECT_EQ(contents("vlhost_picture.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_THROW(writePng("vlhost_empty.png", PanelPicture{}), std::runtime_error);
    // The refusal must come without leaving a file behind; one left from an earlier run would fail
    // this too.
    EXPECT_FALSE(std::ifstream("vlhost_empty.png"));
}

TEST(PanelPicture, AFolderThatIsNotThereIsNamedAndNothingIsWritten) {
    try {
        writePng("vlhost_no_such_folder/picture.png", twoByOne);
        FAIL() << "wrote into a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'vlhost_no_such_folder/picture.png': cannot write"),
                  std::string::npos)
            << e.what();
    }
}

TEST(PanelPicture, ARewrittenFileIsReplacedWhole) {
    writeRaw("vlhost_picture_again.raw", PanelPicture{1, 1, {0x00ABCDEFu}});
    // The first dump is 4 bytes and this one 8, so appending would leave 12.
    writeRaw("vlhost_picture_again.raw", twoByOne);
    EXPECT_EQ(contents("vlhost_picture_again.raw"), std::string("\x33\x22\x11\x00\xFF\xFF\xFF\x00", 8));
}

} // namespace
} // namespace vl::host::test
