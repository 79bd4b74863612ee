#include "tests/support/ShellCommand.hpp"

#include <cstdio>

namespace testsupport {

CommandResult runCommand(const std::string& command, unsigned seconds) {
    // The command as one quoted word for sh -c: each ' closes the quote,
    // adds a ' escaped, and opens it again.
    std::string quoted = "'";
    for (char c : command)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    // timeout runs the command in its own process group and signals all of
    // it: a polite TERM, then KILL five seconds later.
    const std::string line =
        "timeout -k 5 " + std::to_string(seconds) + " sh -c " + quoted + " 2>&1";
    CommandResult result;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    result.status = ::pclose(pipe);
    return result;
}

}  // namespace testsupport
