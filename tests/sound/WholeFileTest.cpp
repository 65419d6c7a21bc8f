// Files written whole or not at all: the target changes only at commit, and a file never committed, or a
// write that fails, leaves the target as it was and nothing beside it.
#include "base/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vl::host {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Every test starts with a target that holds "old" and is alone in its folder, so a count of 1
// afterwards means that no temporary file stayed behind.
class WholeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::current_path() /
            ("whole_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the test body runs.
        std::ofstream(folder / "target.txt", std::ios::binary) << "old";
    }
    void TearDown() override { fs::remove_all(folder); }
    std::size_t filesInFolder() const {
        return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    std::string target() const { return (folder / "target.txt").string(); }
    fs::path folder;
};

TEST_F(WholeFileTest, TheTargetTakesTheNewBytesOnlyAtCommitWithEarlierBytesRewritten) {
    WholeFile file(target());
    file.write("xxxx new", 8);
    // Replaces the four x's and leaves the rest: "xxxx new" becomes "head new".
    file.writeAt(0, "head", 4);
    // Read while the new file is still open, to show that neither write reached the target.
    EXPECT_EQ(contents(folder / "target.txt"), "old");
    file.commit();
    EXPECT_EQ(contents(folder / "target.txt"), "head new");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(WholeFileTest, AFileNeverCommittedLeavesTheTargetAsItWasAndNothingBesideIt) {
    {
        WholeFile file(target());
        file.write("new", 3);
    }
    // The block above ended without commit(), so the destructor has already run.
    EXPECT_EQ(contents(folder / "target.txt"), "old");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(WholeFileTest, AFolderThatIsNotThereIsRefusedWithThePath) {
    const std::string path = (folder / "no_such_folder" / "x.txt").string();
    try {
        writeWholeFile(path, "x", 1);
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
        // Only the start of the message is compared; the reason after the colon is left open.
        EXPECT_EQ(std::string(e.what()).rfind("'" + path + "': cannot write: ", 0), 0u) << e.what();
    }
}

} // namespace
} // namespace vl::host
