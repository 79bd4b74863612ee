/*
 * Checks that removeTargets for one event drops that event from every target, while a target
 * registered for several events keeps firing for the others.
 */
#include "platform/ui/Control.hpp"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::Control;
using platform::ControlEvent;

TEST(ControlTest, RemovingTheTargetsOfAnEventKeepsTheOtherEvents) {
    auto control = std::make_shared<Control>();
    std::map<std::string, int> calls;
    // calls is captured by reference and name by value, since name is a parameter of the outer
    // lambda and would be gone when the action runs.
    auto count = [&](const std::string& name) {
        return [&calls, name](const std::shared_ptr<Control>&) { ++calls[name]; };
    };
    control->addTarget(ControlEvent::EditingChanged, count("first"));
    control->addTarget(ControlEvent::EditingChanged, count("second"));
    control->addTarget(ControlEvent::EditingChanged | ControlEvent::EditingDidEnd, count("both"));
    control->addTarget(ControlEvent::EditingDidEndOnExit, count("done"));

    control->removeTargets(ControlEvent::EditingChanged);
    control->sendActions(ControlEvent::EditingChanged);
    EXPECT_TRUE(calls.empty());

    control->sendActions(ControlEvent::EditingDidEnd);
    control->sendActions(ControlEvent::EditingDidEndOnExit);
    // "both" still fires for EditingDidEnd, so the removal stripped only its EditingChanged part.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"both", 1}, {"done", 1}}));

    control->addTarget(ControlEvent::EditingChanged, count("new"));
    control->sendActions(ControlEvent::EditingChanged);
    EXPECT_EQ(calls["new"], 1);
}

}  // namespace
