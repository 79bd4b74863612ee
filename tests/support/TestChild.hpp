#pragma once
// A part of a test played by another process: the test program started
// again for the running test, on the same app home. A forked copy of the
// test would inherit locks held by threads it does not have (Pango starts
// some at the first text), and could wait on them for ever; a fresh program
// has no such locks. Each child is ended by an alarm after `boundSeconds`,
// so one that hangs fails its test instead of holding the run.
//
// The child runs the test from its start (the fixture on the parent's home,
// then the test body) until it asks for its part, so that check comes before
// anything that writes:
//
//     TEST_F(StoreTest, KilledSave) {
//         if (auto id = testsupport::TestChild::partArgument("saver"))
//             saveForEver(*id);  // ends the child; fd 3 is the passed one
//         ...
//         testsupport::TestChild child("saver", "12", pipe[1]);
//         ...
//         child.kill(SIGKILL);
//         int status = child.wait();
//     }

#include <sys/types.h>

#include <optional>
#include <string>

namespace testsupport {

class TestChild {
  public:
    // Starts the test program again for the running test, in `part` with
    // `argument`. `passedFd` (when not -1) is the child's descriptor 3.
    TestChild(const std::string& part, const std::string& argument, int passedFd = -1,
              unsigned boundSeconds = 60);
    // Kills and waits for a child not yet waited for.
    ~TestChild();
    TestChild(const TestChild&) = delete;
    TestChild& operator=(const TestChild&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void kill(int signal);
    // The wait status (as waitpid gives it), -1 when the child never started.
    int wait();

    // In a child started for `part`: its argument; nothing in the test
    // itself or in a child of another part.
    static std::optional<std::string> partArgument(const std::string& part);
    // The child's end of `passedFd`.
    static constexpr int kPassedFd = 3;
    // The app home of the test that started this child, when it is one.
    static std::optional<std::string> parentHome();

  private:
    pid_t pid_ = -1;
    bool waited_ = false;
    int status_ = -1;
};

// Whether a wait status is an exit with code 0.
bool exitedWell(int status);

// A wait status in words, for a failed check: "exit 3", "signal 14".
std::string describeStatus(int status);

}  // namespace testsupport
