#pragma once
// A command line run by sh for a test (a validator over a written file, say),
// bounded so that a tool that hangs fails its test instead of holding the
// run.

#include <string>

namespace testsupport {

struct CommandResult {
    int status = -1;     // the wait status; 0 when the command succeeded
    std::string output;  // standard output and standard error
};

// Runs `command` with sh; past `seconds` it and what it started are ended.
CommandResult runCommand(const std::string& command, unsigned seconds = 60);

}  // namespace testsupport
