// One host-side check of a module library: a name, and a run that answers pass, fail (with the reason) or
// skip (with the reason). Each run makes its own instances; nothing carries over from one check to the next.
#pragma once

#include "validate/Context.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vl::host::validate {

enum class Status { pass, fail, skip };

struct Outcome {
    Status status = Status::pass;
    std::string reason;
};

inline Outcome pass() {
    return {Status::pass, {}};
}
inline Outcome fail(std::string reason) {
    return {Status::fail, std::move(reason)};
}
inline Outcome skip(std::string reason) {
    return {Status::skip, std::move(reason)};
}

// What went wrong in one part of a check, or nothing.
using Problem = std::optional<std::string>;

inline Outcome outcomeOf(const Problem& problem) {
    return problem ? fail(*problem) : pass();
}

struct Check {
    std::string name; // group.check, e.g. "signals.blockSizes"
    std::function<Outcome(Context&)> run;
};

} // namespace vl::host::validate
