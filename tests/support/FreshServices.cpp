#include "tests/support/FreshServices.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/AirplaneMode.hpp"
#include "tests/support/TestChild.hpp"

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

// A death test's child (gtest starts the test program again for it) runs
// the test up to the statement that should end it; should it hang instead,
// its alarm ends it, and the test fails rather than the whole run waiting.
class BoundDeathTestChildren : public ::testing::Environment {
  public:
    void SetUp() override {
        if (!GTEST_FLAG_GET(internal_run_death_test).empty())
            ::alarm(60);
    }
};

[[maybe_unused]] ::testing::Environment* const bound =
    ::testing::AddGlobalTestEnvironment(new BoundDeathTestChildren);

}  // namespace

void FreshServices::SetUp() {
    // A child playing a part of the test works on the test's own home.
    if (std::optional<std::string> parent = TestChild::parentHome()) {
        home_ = *parent;
        ownsHome_ = false;
        platform::resetServices({home_});
        return;
    }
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
    if (ownsHome_)
        std::filesystem::remove_all(home_, ec);
}

}  // namespace testsupport
