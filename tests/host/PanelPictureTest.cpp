#include "host/PanelPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vl::host::test {
namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

const PanelPicture twoByOne{2, 1, {0x00112233u, 0x00FFFFFFu}};

TEST(PanelPicture, RawDumpHoldsLittleEndianWordsRowByRow) {
    ASSERT_TRUE(writeRaw("vlhost_picture.raw", twoByOne));
    EXPECT_EQ(contents("vlhost_picture.raw"), std::string("\x33\x22\x11\x00\xFF\xFF\xFF\x00", 8));
}

TEST(PanelPicture, PngStartsWithItsSignatureAndAnEmptyPictureIsRefused) {
    ASSERT_TRUE(writePng("vlhost_picture.png", twoByOne));
    EXPECT_EQ(contents("vlhost_picture.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(writePng("vlhost_empty.png", PanelPicture{}));
}

} // namespace
} // namespace vl::host::test
