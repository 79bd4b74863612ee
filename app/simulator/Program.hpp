#pragma once
// The `velmorant` program: options, the launch, then the commands of a
// session script (stopping at the first error) or of an interactive prompt.

#include <iosfwd>
#include <string>
#include <vector>

#include "app/simulator/LiveWindow.hpp"
#include "app/simulator/Simulator.hpp"

namespace simulator {

struct ProgramIO {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool inIsTerminal = false;  // prompt for commands when no script is given
};

// `args` are the arguments after the program's name. Answers the exit code:
// 0 when every command ran, 1 when a command of a script failed, 2 when the
// options or the script file cannot be used (a folder, unreadable, or a read
// error part-way), the app home or screenshot folder is a file or cannot be
// made or written in, or `--window` finds no display (`openWindow` opens it;
// a program without one refuses `--window`). The app's log goes to
// velmorant.log in the app home while the program runs.
int runProgram(const std::vector<std::string>& args, const DelegateFactory& makeDelegate,
               ProgramIO io, const WindowOpener& openWindow = {});

}  // namespace simulator
