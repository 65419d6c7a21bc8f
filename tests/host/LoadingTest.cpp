/*
 * Checks how module files are loaded and what a loaded module tells the host. Unusable files must
 * end in a LoadError whose message names file and reason. The remaining tests use the shared
 * loaded module and compare its description, its pins and the records handed to it with what the
 * host objects report.
 */
#include "LoadedModule.h"

#include "core/LoadError.h"

#include <fstream>

namespace vl::host::test {
namespace {

struct BadFile {
    const char* path;
    // Only a part of the expected message, searched for as a substring.
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadFile's namespace.
// Failures then show the path instead of raw bytes.
void PrintTo(const BadFile& bad, std::ostream* out) {
    *out << bad.path;
}

class UnusableLibrary : public ::testing::TestWithParam<BadFile> {};

TEST_P(UnusableLibrary, IsRefusedWithAMessageNamingTheFileAndTheReason) {
    {
        // The inner scope closes the stream, so the text is on disk before the load. It is written
        // for every parameter, which lets the text file's case run alone.
        std::ofstream text("vlhost_not_a_library.txt");
        text << "just some text\n";
    }
    const BadFile& bad = GetParam();
    try {
        ModuleLibrary::load(bad.path);
        FAIL() << bad.path << " loaded";
    } catch (const LoadError& e) {
        std::string message = e.what();
        EXPECT_NE(message.find(std::string("'") + bad.path + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
    }
}

// The cases fail at successive stages: no file, a file that is no library, a library lacking an
// export, and one that refuses module 0.
INSTANTIATE_TEST_SUITE_P(Files, UnusableLibrary,
                         ::testing::Values(BadFile{"vlhost_no_such_library.so", "no such file"},
                                           BadFile{"vlhost_not_a_library.txt", "not a loadable library"},
                                           BadFile{VL_DESCRIBE_ONLY_PATH, "has no export 'makeModule'"},
                                           BadFile{VL_REFUSES_MODULE_PATH, "refuses module 0"}));

TEST(ModuleLibraryLoading, ReadsTheDescriptionOfModuleZero) {
    const ModuleDescription& d = loadedModule().description();
    EXPECT_EQ(d.name, "Waveshaper (vlm)");
    EXPECT_EQ(d.id, "Velarion Waveshaper");
    // The copied texts hold every character the module's words point at.
    ModuleProperties properties = {};
    // Asserted rather than expected, because the comparisons below read pointers that stay null in
    // the zeroed struct unless the call fills them.
    ASSERT_EQ(loadedModule().getModuleProperties(0, &properties), 1);
    EXPECT_STREQ(d.name.c_str(), properties.name);
    EXPECT_STREQ(d.about.c_str(), properties.about);
    EXPECT_GT(d.about.size(), 16u);
    EXPECT_EQ(d.flags, 0x180u);
    EXPECT_EQ(d.libraryNumber, 2190u);
}

TEST_F(WithModule, ProcessorRecordCarriesOurHandleAndThePinsComeFromDispatchSix) {
    auto instance = host.newInstance();
    Processor& processor = instance->createProcessor(64);
    EXPECT_EQ(processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, magic)), VL_PROCESSOR_MAGIC);
    // The handle is the address of the Processor object itself, so it holds only while that object
    // stays where it is.
    EXPECT_EQ(processor.recordWord(VL_WORD_INDEX(ProcessorHostRecord, hostHandle)), Word(&processor));

    // Stops the test before the indexing below could run past a shorter list.
    ASSERT_EQ(processor.pins().size(), 3u);
    const PinInfo& shape = processor.pins()[0];
    EXPECT_EQ(shape.name, "shape");
    EXPECT_TRUE(shape.isText());
    EXPECT_EQ(processor.pins()[1].name, "Signal In");
    EXPECT_EQ(processor.pins()[2].name, "Signal Out");
    EXPECT_EQ(processor.pins()[2].direction, VL_PIN_OUT);
    EXPECT_EQ(processor.plugCount(), 3);
    for (const PinInfo& pin : processor.pins())
        EXPECT_EQ(pin.plug, pin.index);
}

TEST_F(WithModule, EditorRecordCarriesOurHandleAndItsSizeRequestSizesThePanel) {
    auto instance = host.newInstance();
    Editor& editor = instance->createEditor();
    EXPECT_EQ(editor.recordWord(VL_WORD_INDEX(EditorHostRecord, magic)), VL_EDITOR_MAGIC);
    EXPECT_EQ(editor.recordWord(VL_WORD_INDEX(EditorHostRecord, hostHandle)), Word(&editor));
    EXPECT_EQ(editor.preferredWidth(), 100);
    EXPECT_EQ(editor.preferredHeight(), 100);
    EXPECT_EQ(editor.options(), 1);
    // No size was set here, so the panel's 100x100 comes from the module's preferred size.
    EXPECT_EQ(editor.panel().width, 100);
    EXPECT_EQ(editor.panel().height, 100);
}

} // namespace
} // namespace vl::host::test
