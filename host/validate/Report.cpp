/*
 * Turns each check's outcome into one flushed line and counts it by status, so that the closing
 * tally is the sum of the add calls before it.
 */
#include "validate/Report.h"

namespace vl::host::validate {

std::string oneLine(const std::string& reason) {
    static const char digits[] = "0123456789abcdef";
    std::string line;
    for (unsigned char c : reason) {
        // A backslash is printable and stays as it is, so a reason that a child already escaped (a
        // line feed as \x0a) passes through here again unchanged.
        if (c >= 32 && c < 127) {
            line += char(c);
        } else {
            line += "\\x";
            line += digits[c >> 4];
            line += digits[c & 15];
        }
    }
    return line;
}

void Report::add(const std::string& name, const Outcome& outcome) {
    switch (outcome.status) {
    case Status::pass:
        ++passes;
        out << "PASS " << name << std::endl;
        break;
    case Status::fail:
        ++failures;
        out << "FAIL " << name << ": " << oneLine(outcome.reason) << std::endl;
        break;
    case Status::skip:
        ++skips;
        out << "SKIP " << name << ": " << oneLine(outcome.reason) << std::endl;
        break;
    }
}

void Report::close(int notRun) {
    out << passes << " passed, " << failures << " failed";
    if (skips) out << ", " << skips << " skipped";
    if (notRun) out << ", " << notRun << " not run";
    out << std::endl;
}

} // namespace vl::host::validate
