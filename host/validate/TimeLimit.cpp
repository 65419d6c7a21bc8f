/*
 * Runs a check on its own thread and gives up waiting after a set time. The waiting side and the
 * worker meet in one shared Attempt, where the worker stores the outcome under the lock and
 * signals it. An answer in time is joined and returned; otherwise the worker is detached and the
 * caller gets nothing.
 */
#include "validate/TimeLimit.h"

#include "validate/CrashGuard.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace vl::host::validate {
namespace {

// What the waiting thread and the check's thread share. Held by both, so that a thread left behind still
// writes into a live object when (if ever) its check returns.
struct Attempt {
    Attempt(const ModuleLibrary& library, std::uint32_t seed, const std::string& name)
        : context(library, seed, name) {}

    Context context;
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    Outcome outcome;
};

} // namespace

Outcome runHere(const Check& check, Context& context) {
    try {
        return check.run(context);
    } catch (const std::exception& e) {
        return fail(std::string("stopped by an exception: ") + e.what());
    } catch (...) {
        return fail("stopped by an exception of unknown type");
    }
}

std::optional<Outcome> runWithin(const Check& check, const ModuleLibrary& library, std::uint32_t seed,
                                 double seconds, bool expectsWaveshaper, const PinTexts& texts) {
    auto attempt = std::make_shared<Attempt>(library, seed, check.name);
    // Both settings go in before the thread starts, because the worker uses the context without
    // taking the lock.
    attempt->context.expectWaveshaper(expectsWaveshaper);
    attempt->context.setPinTexts(texts);
    std::thread worker([attempt, &check] {
        CrashGuard::guardThisThread();
        Outcome outcome = runHere(check, attempt->context);
        // Taken only after the check has returned, so the waiting side can time out while the
        // check still runs.
        std::lock_guard<std::mutex> hold(attempt->lock);
        attempt->outcome = std::move(outcome);
        attempt->done = true;
        attempt->answered.notify_one();
    });
    bool done;
    {
        std::unique_lock<std::mutex> hold(attempt->lock);
        // The predicate covers an answer given before the wait began and ignores spurious
        // wake-ups.
        done = attempt->answered.wait_for(hold, std::chrono::duration<double>(seconds),
                                          [&] { return attempt->done; });
    }
    if (!done) {
        worker.detach();
        return std::nullopt;
    }
    worker.join();
    return attempt->outcome;
}

} // namespace vl::host::validate
