#pragma once
// Two or more runs of the app on one home at the same moment, played by
// child processes of the test that start together once all exist.
//
//     for (int status : testsupport::runsAtOnce(2, [&](int run) { ...; return 0; }))
//         EXPECT_TRUE(testsupport::exitedWell(status));

#include <functional>
#include <vector>

namespace testsupport {

// Forks `runs` children, lets them go at once, and answers each child's wait
// status in order. A child answers `body(run)` as its exit code; one that
// hangs is ended by an alarm after 60 s instead of holding the test.
std::vector<int> runsAtOnce(int runs, const std::function<int(int run)>& body);

// Whether a wait status is an exit with code 0.
bool exitedWell(int status);

}  // namespace testsupport
