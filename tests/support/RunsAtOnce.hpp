#pragma once
// Two or more runs of the app on one home at the same moment, played by
// fresh runs of the test program (see TestChild.hpp) that start together
// once all exist.
//
//     for (int status : testsupport::runsAtOnce(2, [&](int run) { ...; return 0; }))
//         EXPECT_TRUE(testsupport::exitedWell(status));
//
// Each run goes through the test from its start on the test's home until it
// comes here, so what comes before must not write; then it plays `body(run)`
// and ends with its answer as the exit code.

#include <functional>
#include <vector>

#include "tests/support/TestChild.hpp"

namespace testsupport {

// Starts `runs` children, lets them go at once, and answers each child's
// wait status in order. One that hangs is ended by an alarm after 60 s
// instead of holding the test.
std::vector<int> runsAtOnce(int runs, const std::function<int(int run)>& body);

}  // namespace testsupport
