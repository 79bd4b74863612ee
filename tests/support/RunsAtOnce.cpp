/*
 * Starts the given number of copies of the running test as TestChild children, each holding the
 * read end of one pipe as descriptor 3, and lets them all begin together once the parent closes
 * the write end.
 */
#include "tests/support/RunsAtOnce.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace testsupport {
namespace {
constexpr const char* kPart = "runs-at-once";
}

std::vector<int> runsAtOnce(int runs, const std::function<int(int run)>& body) {
    if (auto run = TestChild::partArgument(kPart)) {
        char go;
        // Returns when the parent closes its end: every run exists by then.
        while (::read(TestChild::kPassedFd, &go, 1) < 0 && errno == EINTR) {
        }
        ::close(TestChild::kPassedFd);
        std::_Exit(body(std::atoi(run->c_str())));
    }
    int start[2];
    // O_CLOEXEC keeps the write end out of the children, so closing the parent's copy is what
    // gives each blocked read its end of file.
    if (::pipe2(start, O_CLOEXEC) != 0)
        return std::vector<int>(static_cast<size_t>(runs), -1);
    std::vector<std::unique_ptr<TestChild>> children;
    for (int run = 0; run < runs; ++run)
        children.push_back(std::make_unique<TestChild>(kPart, std::to_string(run), start[0]));
    ::close(start[0]);
    ::close(start[1]);  // lets them all go
    std::vector<int> statuses;
    for (auto& child : children)
        statuses.push_back(child->wait());
    return statuses;
}

}  // namespace testsupport
