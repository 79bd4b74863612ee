#include "platform/foundation/Services.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

int hookRuns = 0;
const bool hookAdded = platform::addServicesResetHook([] { ++hookRuns; });

class ServicesTest : public testsupport::FreshServices {};

TEST_F(ServicesTest, ResetLeavesNothingOfTheRunBefore) {
    ASSERT_TRUE(hookAdded);
    using namespace platform;
    bool timerRan = false, observerRan = false;
    RunLoop::main().after(1.0, [&] { timerRan = true; });
    RunLoop::main().async([&] { timerRan = true; });
    RunLoop::main().advance(0.5);
    timerRan = false;
    RunLoop::main().after(1.0, [&] { timerRan = true; });
    ObserverToken token = NotificationCenter::defaultCenter().addObserver(
        "n", nullptr, [&](const Notification&) { observerRan = true; });
    UserDefaults::standard().setInteger(3, "unitarea");  // not synchronised

    const std::string otherHome = home() + "/device2";
    int runsBefore = hookRuns;
    resetServices({otherHome});

    EXPECT_EQ(hookRuns, runsBefore + 1);
    EXPECT_EQ(appHomeDirectory(), otherHome);
    EXPECT_EQ(RunLoop::main().now(), 0.0);
    RunLoop::main().advance(5.0);
    NotificationCenter::defaultCenter().post("n");
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(observerRan);
    EXPECT_FALSE(UserDefaults::standard().hasValue("unitarea"));
    EXPECT_EQ(UserDefaults::standard().filePath().rfind(otherHome + "/Preferences/", 0), 0u);
}

}  // namespace
