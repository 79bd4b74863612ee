#pragma once
// The simulator's command set: it launches the app on a simulated device and
// carries out the commands a person gives, one line at a time. The program
// (Program.hpp) and the tests drive the app through this one class.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/DeviceProfile.hpp"
#include "platform/ui/TouchDriver.hpp"

namespace simulator {

using DelegateFactory = std::function<std::shared_ptr<platform::ApplicationDelegate>()>;

struct Setup {
    platform::DeviceProfile profile = platform::DeviceProfile::defaultPhone();
    bool landscape = false;
    std::string home;   // the app home, made when missing
    std::string shots;  // the screenshot folder, made when missing
    platform::ClockMode clock = platform::ClockMode::Virtual;
    DelegateFactory makeDelegate;
};

struct CommandResult {
    bool ok = true;
    bool quit = false;
    std::vector<std::string> output;  // lines for the person
    std::string error;                // what went wrong, when not ok
};

class Simulator {
  public:
    explicit Simulator(Setup setup);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Fresh platform services in the app home, then the app's launch on the
    // device. Answers what the launch answered.
    bool launch();
    // Ends the app and stops the services' threads.
    void shutdown();

    // Carries out one line (a command, a comment or nothing).
    CommandResult execute(const std::string& line);

    // The commands, one per line, for `help`.
    static std::string helpText();

    // Two fingers spreading (levels above 0) or closing (below 0) on the map
    // about a point of the window, as the window's Ctrl + wheel does: the
    // place under the point stays under it. Fails when no map is there.
    CommandResult pinch(platform::Point at, double levels);

    const Setup& setup() const { return setup_; }
    // The app is in the background: the commands that touch, read, turn or
    // picture its screen are refused until `foreground`.
    static bool inBackground();
    std::shared_ptr<platform::ApplicationDelegate> delegate() const { return delegate_; }

  private:
    struct Command;
    static const std::vector<Command>& commands();

    CommandResult tap(const std::vector<std::string>& args, bool twice);
    CommandResult drag(const std::vector<std::string>& args);
    CommandResult pan(const std::vector<std::string>& args);
    CommandResult zoom(const std::vector<std::string>& args);
    CommandResult type(const std::vector<std::string>& args);
    CommandResult clearField(const std::vector<std::string>& args);
    CommandResult pressReturn(const std::vector<std::string>& args);
    CommandResult place(const std::vector<std::string>& args);
    CommandResult locate(const std::vector<std::string>& args);
    CommandResult menu(const std::vector<std::string>& args);
    CommandResult answer(const std::vector<std::string>& args);
    CommandResult rotate(const std::vector<std::string>& args);
    CommandResult background(const std::vector<std::string>& args);
    CommandResult foreground(const std::vector<std::string>& args);
    CommandResult wait(const std::vector<std::string>& args);
    CommandResult screenshot(const std::vector<std::string>& args);
    CommandResult texts(const std::vector<std::string>& args);

    Setup setup_;
    std::shared_ptr<platform::ApplicationDelegate> delegate_;
    platform::TouchDriver fingers_;
    bool launched_ = false;
};

}  // namespace simulator
