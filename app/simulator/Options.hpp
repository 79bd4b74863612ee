#pragma once
// The simulator's command-line options.

#include <string>
#include <vector>

namespace simulator {

struct Options {
    std::string device = "phone";  // a device profile's name
    bool landscape = false;
    std::string home = "velmorant-home";  // the app home
    std::string session;                  // a session script; empty: none
    std::string shots;                    // the screenshot folder; empty: <home>/Screenshots
    bool airplane = false;                // the device in airplane mode
    bool window = false;                  // show the device's screen in a window on the real clock
    bool help = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // set when the arguments cannot be used
};

// The arguments after the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// What `--help` prints.
std::string usageText();

}  // namespace simulator
