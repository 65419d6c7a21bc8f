// The child's end of the channel on which a check's process (or the one that learns the library) reports to
// validate: the write end of a pipe, handed down by number on the command line and closed to any process
// the module may start. What the child says there is the only thing its parent reads as a report; the
// module's prints go to standard output and error, which the parent only shows. One message a line:
//   started                  the time limit starts now
//   doing [WHAT]             the stage now under way ("the loading of the library"; none: the check)
//   outcome pass|fail|skip [REASON]
//   fact NAME VALUE          what was learned of the library (LibraryFacts)
//   refused REASON           the library cannot be loaded (the message of the load's failure)
//   done                     everything, the library's unloading included, went through
// Texts are written on one line with control bytes and '%' as %XX (escaped, read back by unescaped).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vl::host::validate {

// The hidden option of vlhost validate that names the channel's number.
constexpr const char* channelOption = "--verdict-channel";

class VerdictChannel {
  public:
    // Takes the channel of the number given (false when it names none). Without one, messages go to
    // standard output, for a person who starts a child by hand.
    static bool open(const std::string& number);
    // One message, written whole by one call.
    static void say(const std::string& message);
    // The same from a signal or exception handler: no allocation.
    static void sayInHandler(const char* bytes, std::size_t size);
};

std::string escaped(const std::string& text);
std::string unescaped(const std::string& text);

// A message split into its first word and the rest.
struct Message {
    std::string word;
    std::string rest;
};
std::vector<Message> messagesOf(const std::string& channel);

} // namespace vl::host::validate
