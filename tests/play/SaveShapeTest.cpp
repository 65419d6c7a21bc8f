// play's S key writes the shape text whole or not at all: under a file size limit of 0 the shape saved
// before stays as it was (it was truncated to 0 bytes while the message said the write failed).
#include "play/PlaySession.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vl::host::play {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(PlaySessionSave, AFailedSaveLeavesTheShapeSavedBeforeAsItWasAndALaterOneWritesItWhole) {
    const fs::path folder = fs::current_path() / ("save_shape_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path saved = folder / "saved.shape";
    const std::string before = "(-5.0,-5.0)(0.0,0.0)(5.0,5.0) earlier\n";
    std::ofstream(saved, std::ios::binary) << before;

    auto library = ModuleLibrary::load(VL_MODULE_PATH);
    PlaySettings settings;
    settings.audio.channels = 1;
    settings.input.assign(256, 0.0f);
    settings.saveShapePath = saved.string();
    PlaySession session(*library, settings);

    // As vlhost does: a file size limit then fails the write instead of ending the process.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit none = limit;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    session.saveShape();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(contents(saved), before);

    session.saveShape();
    EXPECT_EQ(contents(saved), session.shape() + "\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

} // namespace
} // namespace vl::host::play
