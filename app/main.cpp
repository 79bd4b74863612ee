// The program's entry: the simulator starts the platform application with
// the app's delegate on a simulated device.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/simulator/Program.hpp"
#include "app/window/SimulatorWindow.hpp"
#include "measure/VEDelegate.hpp"
#include "platform/foundation/FileManager.hpp"

int main(int argc, char** argv) {
    // Under a file-size limit a write past it fails like a full disk, which
    // the app reports, instead of ending the program.
    platform::FileManager::failWritesPastFileSizeLimit();
    std::vector<std::string> args(argv + 1, argv + argc);
    return simulator::runProgram(
        args, [] { return std::make_shared<VEDelegate>(); },
        {std::cin, std::cout, std::cerr, ::isatty(STDIN_FILENO) == 1},
        simulator::openSimulatorWindow);
}
