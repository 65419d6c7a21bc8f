// Editors driven from several threads at once, each editor by one thread at a time, as hosts with several
// editor threads do: every pin request arrives on the record of the editor that made it, for the pin it
// named. The editor's accessor is the library's; another thread's pin call must not redirect it.
#include "editor/EditorModule.h"
#include "editor/PinAccessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace vl {
namespace {

constexpr int editorCount = 256;
constexpr int threadCount = 8;
constexpr int roundsPerEditor = 400;

// The editor each thread is driving now, and the requests that reached another one.
thread_local const EditorHostRecord* drivenRecord = nullptr;
thread_local std::int32_t drivenPin = -1;
std::atomic<long> strayRequests{0};
std::atomic<long> allRequests{0};

SignedWord countingHost(void* record, std::int32_t opcode, SignedWord index, std::int32_t, void*, float) {
    if (opcode != VL_EDITOR_REQ_SET_PIN_TEXT && opcode != VL_EDITOR_REQ_GET_PIN_TEXT) return 0;
    allRequests.fetch_add(1, std::memory_order_relaxed);
    if (record != drivenRecord || index != drivenPin) strayRequests.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// Writes and reads back its own pin through the accessor, as an editor does after a drag step.
class PinWritingEditor : public EditorModule {
  public:
    PinWritingEditor(std::int32_t ownPin) : EditorModule(&countingHost, 0), ownPin(ownPin) {}

    void dragStep(const std::string& text) {
        drivenRecord = hostRecord();
        drivenPin = ownPin;
        PinAccessor& accessor = pin(ownPin);
        std::this_thread::yield(); // what formatting a text costs: another thread's pin call may come now
        accessor.setText(text);
        pin(ownPin).getText();
    }

  private:
    std::int32_t ownPin;
};

TEST(PinAccessorThreads, ManyEditorsOnSeveralThreadsEachRequestReachesItsOwnEditor) {
    std::vector<PinWritingEditor*> editors;
    for (int n = 0; n < editorCount; ++n)
        editors.push_back(new PinWritingEditor(n % 12));
    strayRequests = 0;
    allRequests = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back([&, t] {
            const std::string text = "(" + std::to_string(t) + ")";
            // Thread t drives editors t, t + 8, ...: each editor by one thread only.
            for (int round = 0; round < roundsPerEditor; ++round)
                for (int n = t; n < editorCount; n += threadCount)
                    editors[std::size_t(n)]->dragStep(text);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (PinWritingEditor* editor : editors)
        delete editor;
    EXPECT_EQ(allRequests.load(), 2L * editorCount * roundsPerEditor);
    EXPECT_EQ(strayRequests.load(), 0) << "requests on another editor's record or pin";
}

} // namespace
} // namespace vl
