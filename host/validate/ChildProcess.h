// One program run as a child process with two pipes: its standard output and standard error together on
// one, and on the other a channel of its own, for what it reports to its parent. The child is told the
// channel's number at the end of its command line (a descriptor, on Windows an inherited handle); module code
// in the child is never given it, so that nothing a module prints can be taken for a report. The child is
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
    std::string output;  // standard output and standard error, in the order they came
    std::string channel; // what came on the channel
    std::string why;
};

// Runs program with arguments, then channelOption and the channel's number. The time limit starts when
// started(channel so far) first answers true (checked after every read; the program's own start-up is not
// counted), and otherwise after startLimit seconds.
ChildEnd runChild(const std::string& program, std::vector<std::string> arguments,
                  const std::string& channelOption, double seconds,
                  const std::function<bool(const std::string&)>& started, double startLimit = 60.0);

// What the end was, in words: "exited with code 3", "ended by signal 11 (Segmentation fault)", ...
std::string describeEnd(const ChildEnd& end);

} // namespace vl::host::validate
