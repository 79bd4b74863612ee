#pragma once
// A test fixture that gives every test a fresh app home (a new temporary
// folder, removed afterwards) and fresh platform services with a virtual
// clock, so no test sees another's defaults, files, timers or observers.
//
// A test program that links this fixture runs in airplane mode from its
// start, whatever device a test installs: nothing it does leaves the
// machine, and only the test's own loopback servers can be reached.

#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/Services.hpp"

namespace testsupport {

class FreshServices : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the app again on the same home, as a second launch does: fresh
    // services, the same files.
    void relaunch();

    const std::string& home() const { return home_; }

  private:
    std::string home_;
    bool ownsHome_ = true;  // made for this test, and removed after it
};

}  // namespace testsupport
