#pragma once

#include <string>

namespace platform {

// Writes the message to the log and stops the program: for programmer errors
// that the platform also treats as fatal (a layout file that names a missing
// outlet, a table update whose row counts do not add up, a data source that
// gives no cell). Always on, whatever the build type.
[[noreturn]] void uiFatal(const std::string& message);

}  // namespace platform
