#include "tests/support/RunsAtOnce.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testsupport {

std::vector<int> runsAtOnce(int runs, const std::function<int(int run)>& body) {
    int start[2];
    if (::pipe(start) != 0)
        return std::vector<int>(static_cast<size_t>(runs), -1);
    std::vector<pid_t> children;
    for (int run = 0; run < runs; ++run) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(60);
            ::close(start[1]);
            char go;
            (void)!::read(start[0], &go, 1);  // returns when the parent closes its end
            std::_Exit(body(run));
        }
        children.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);  // lets them all go
    std::vector<int> statuses;
    for (pid_t pid : children) {
        int status = -1;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
            status = -1;
        statuses.push_back(status);
    }
    return statuses;
}

bool exitedWell(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
