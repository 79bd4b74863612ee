#include "tests/support/FreshServices.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/AirplaneMode.hpp"

namespace testsupport {
namespace {

const bool airplane = [] {
    platform::AirplaneMode::holdOnForProcess();
    return true;
}();

std::string makeTemporaryHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmorant-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = ::mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

}  // namespace

void FreshServices::SetUp() {
    home_ = makeTemporaryHome();
    ASSERT_FALSE(home_.empty()) << "cannot make a temporary app home";
    platform::resetServices({home_});
}

void FreshServices::relaunch() {
    platform::resetServices({home_});
}

void FreshServices::TearDown() {
    // Fresh services with no timers or workers before the files go.
    platform::resetServices({home_});
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
}

}  // namespace testsupport
