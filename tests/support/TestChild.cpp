/*
 * Runs parts of a test in fresh copies of the test program. The constructor builds the arguments
 * (the program from /proc/self/exe and a gtest filter for the running test) and an environment
 * carrying the part, its argument and the app home, then forks and execs; the child reads them
 * back through partArgument and parentHome. wait reaps the child once and caches its status, which
 * exitedWell and describeStatus then read.
 */
#include "tests/support/TestChild.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Paths.hpp"

extern char** environ;

namespace testsupport {
namespace {

constexpr const char* kPartVariable = "VELMORANT_TEST_PART";
constexpr const char* kArgumentVariable = "VELMORANT_TEST_PART_ARGUMENT";
constexpr const char* kHomeVariable = "VELMORANT_TEST_HOME";

// Empty outside a running test, which makes the constructor start nothing.
std::string runningTestFilter() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return std::string();
    return std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
}

// Matching the name together with its "=" keeps VELMORANT_TEST_PART from matching an entry for
// VELMORANT_TEST_PART_ARGUMENT.
bool isOneOf(const std::string& entry, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string prefix = std::string(name) + "=";
        if (entry.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

}  // namespace

TestChild::TestChild(const std::string& part, const std::string& argument, int passedFd,
                     unsigned boundSeconds) {
    std::error_code ec;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const std::string filter = runningTestFilter();
    // pid_ stays -1, so started() is false and wait answers -1.
    if (ec || filter.empty())
        return;
    // Everything the child needs is made here: between fork and exec only
    // calls that take no lock may run.
    std::vector<std::string> args = {program, filter, "--gtest_brief=1"};
    std::vector<std::string> env;
    // Inherited values are dropped so that a child started from a child gets only the new part,
    // argument and home.
    for (char** e = environ; *e; ++e) {
        if (!isOneOf(*e, {kPartVariable, kArgumentVariable, kHomeVariable}))
            env.emplace_back(*e);
    }
    env.push_back(std::string(kPartVariable) + "=" + part);
    env.push_back(std::string(kArgumentVariable) + "=" + argument);
    env.push_back(std::string(kHomeVariable) + "=" + platform::appHomeDirectory());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();

    pid_ = ::fork();
    if (pid_ == 0) {
        // The alarm outlives the exec and bounds the whole child.
        ::alarm(boundSeconds);
        // Nor does a child outlive a test that was ended.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, the child has already been reparented and
        // would never get the signal, so it leaves.
        if (::getppid() != parent)
            ::_exit(127);
        if (passedFd >= 0) {
            // dup2 onto the same descriptor changes nothing and would leave close-on-exec set, so
            // the flag is cleared instead.
            if (passedFd == kPassedFd)
                ::fcntl(kPassedFd, F_SETFD, 0);  // keeps it across the exec
            else if (::dup2(passedFd, kPassedFd) != kPassedFd)
                ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

TestChild::~TestChild() {
    if (pid_ > 0 && !waited_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

void TestChild::kill(int signal) {
    if (pid_ > 0 && !waited_)
        ::kill(pid_, signal);
}

int TestChild::wait() {
    if (pid_ <= 0)
        return -1;
    if (!waited_) {
        int status = -1;
        pid_t got;
        do {
            got = ::waitpid(pid_, &status, 0);
        } while (got < 0 && errno == EINTR);
        status_ = got == pid_ ? status : -1;
        waited_ = true;
    }
    return status_;
}

std::optional<std::string> TestChild::partArgument(const std::string& part) {
    const char* asked = std::getenv(kPartVariable);
    const char* argument = std::getenv(kArgumentVariable);
    if (!asked || part != asked)
        return std::nullopt;
    return std::string(argument ? argument : "");
}

std::optional<std::string> TestChild::parentHome() {
    const char* home = std::getenv(kHomeVariable);
    if (!home || !*home)
        return std::nullopt;
    return std::string(home);
}

bool exitedWell(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Exit code 3 gives "exit 3", a kill by signal 9 gives "signal 9", and -1 gives "not started".
std::string describeStatus(int status) {
    if (status == -1)
        return "not started";
    if (WIFEXITED(status))
        return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

}  // namespace testsupport
