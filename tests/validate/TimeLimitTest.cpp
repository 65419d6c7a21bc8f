// The time limit of vlhost validate, called directly: a check that answers gives its outcome, one that never
// answers is given up after the limit while the run goes on to its tally.
#include "validate/TimeLimit.h"
#include "validate/Runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vl::host::validate {
namespace {

const ModuleLibrary& loadedModule() {
    static std::unique_ptr<ModuleLibrary> library = ModuleLibrary::load(VL_MODULE_PATH);
    return *library;
}

// A check that waits until released, as a module that never answers would; it says when it has ended.
struct Stuck {
    std::atomic<bool> released{false};
    std::atomic<bool> ended{false};

    Check check(const std::string& name) {
        return {name, [this](Context&) {
                    while (!released)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    ended = true;
                    return pass();
                }};
    }
    // Lets the thread that was left behind end, so that the test ends with no thread inside it.
    void release() {
        released = true;
        while (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST(TimeLimit, ACheckThatAnswersInTimeGivesItsOutcome) {
    const Check check{"test.answers", [](Context&) { return fail("the reason"); }};
    std::optional<Outcome> outcome = runWithin(check, loadedModule(), 1, 10.0);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, Status::fail);
    EXPECT_EQ(outcome->reason, "the reason");
}

TEST(TimeLimit, ACheckThatThrowsFailsWithTheExceptionsText) {
    const Check check{"test.throws", [](Context&) -> Outcome { throw std::runtime_error("out of range"); }};
    std::optional<Outcome> outcome = runWithin(check, loadedModule(), 1, 10.0);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->status, Status::fail);
    EXPECT_EQ(outcome->reason, "stopped by an exception: out of range");
}

TEST(TimeLimit, ACheckWithoutAnAnswerIsGivenUp) {
    Stuck stuck;
    const Check check = stuck.check("test.stuck");
    EXPECT_FALSE(runWithin(check, loadedModule(), 1, 0.05));
    stuck.release();
}

TEST(TimeLimit, TheRunReportsTheCheckWithoutAnAnswerAndGoesOnToTheTally) {
    Stuck stuck;
    const std::vector<Check> checks = {{"test.first", [](Context&) { return pass(); }},
                                       stuck.check("test.stuck"),
                                       {"test.last", [](Context&) { return skip("nothing to do"); }}};
    std::ostringstream out;
    const RunResult result =
        runChecks(loadedModule(), {7, 0.25, false, {}, {}}, {&checks[0], &checks[1], &checks[2]}, out);
    stuck.release();
    EXPECT_EQ(out.str(), "seed 7\n"
                         "PASS test.first\n"
                         "FAIL test.stuck: no answer in 0.25 s\n"
                         "SKIP test.last: nothing to do\n"
                         "1 passed, 1 failed, 1 skipped\n");
    EXPECT_EQ(result.failed, 1);
    EXPECT_TRUE(result.threadLeftBehind);
}

TEST(TimeLimit, ARunWhoseChecksAllAnswerLeavesNoThreadBehind) {
    const std::vector<Check> checks = {{"test.only", [](Context&) { return pass(); }}};
    std::ostringstream out;
    const RunResult result = runChecks(loadedModule(), {7, 10.0, false, {}, {}}, {&checks[0]}, out);
    EXPECT_EQ(result.failed, 0);
    EXPECT_FALSE(result.threadLeftBehind);
}

} // namespace
} // namespace vl::host::validate
