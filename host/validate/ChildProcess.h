// One program run as a child process with its standard output and standard error read through a pipe, and
// given up (killed) when it takes too long. Both systems start the program by its path: there is no fork on
// Windows, and the child is a fresh process on both.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vl::host::validate {

struct ChildEnd {
    enum class How {
        exited,     // code holds the exit code
        signalled,  // ended by a signal (code) or, on Windows, an exception code it died of
        stopped,    // given up after the time limit and killed
        notStarted, // could not be started; why says so
    };
    How how = How::notStarted;
    long code = 0;
    std::string output; // standard output and standard error, in the order they came
    std::string why;
};

// Runs program with arguments. The time limit starts when started(output so far) first answers true
// (checked after every read; the program's own start-up is not counted), and otherwise after startLimit
// seconds.
ChildEnd runChild(const std::string& program, const std::vector<std::string>& arguments, double seconds,
                  const std::function<bool(const std::string&)>& started, double startLimit = 60.0);

// What the end was, in words: "exited with code 3", "ended by signal 11 (Segmentation fault)", ...
std::string describeEnd(const ChildEnd& end);

} // namespace vl::host::validate
