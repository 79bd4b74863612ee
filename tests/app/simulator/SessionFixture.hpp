#pragma once
// The app launched in the simulator on a test's fresh home, and script lines
// played on it as a person's session would, each failing the test at its line.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/simulator/Simulator.hpp"
#include "measure/VEDelegate.hpp"
#include "tests/support/FreshServices.hpp"

namespace simulatortest {

class SessionTest : public testsupport::FreshServices {
  protected:
    void TearDown() override {
        sim.reset();
        FreshServices::TearDown();
    }

    // Launches the app on the test's home, with `delegate` (a new one when
    // none is given); screenshots go to `shots`, the home's Screenshots
    // folder when none is given.
    void launchApp(const std::shared_ptr<VEDelegate>& delegate = nullptr,
                   const std::string& shots = "") {
        simulator::Setup setup;
        setup.home = home();
        setup.shots = shots.empty() ? home() + "/Screenshots" : shots;
        setup.makeDelegate = [delegate]() -> std::shared_ptr<platform::ApplicationDelegate> {
            return delegate ? delegate : std::make_shared<VEDelegate>();
        };
        sim = std::make_unique<simulator::Simulator>(setup);
        ASSERT_TRUE(sim->launch());
    }

    // The first-run guide's three tips, each closed by a tap, as a person
    // does.
    void closeFirstRunGuide() {
        run({"wait 1", "tap 195 600", "wait 0.5", "tap 195 600", "wait 0.5", "tap 195 600",
             "wait 0.5"});
    }

    void run(const std::vector<std::string>& lines) {
        for (const auto& line : lines) {
            simulator::CommandResult r = sim->execute(line);
            ASSERT_TRUE(r.ok) << line << ": " << r.error;
        }
    }

    std::unique_ptr<simulator::Simulator> sim;
};

}  // namespace simulatortest
