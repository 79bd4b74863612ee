#pragma once
// A window on the desktop that shows the simulated device's screen while the
// app runs on the real clock, and turns the person's mouse and keyboard into
// touches, typing and the device's hardware keys. The program drives it
// through this interface so that the simulator library needs no window
// system; app/window provides the one implementation.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace simulator {

class Simulator;

class LiveWindow {
  public:
    virtual ~LiveWindow() = default;

    // Shows the app's key window and keeps it up to date from the main run
    // loop (the simulator has launched the app). False, with the reason in
    // `error`, when no window can be made.
    virtual bool show(Simulator& sim, std::string& error) = 0;

    // Takes in the person's input that has arrived, so that it acts before a
    // command from elsewhere does.
    virtual void pumpEvents() = 0;

    // The person closed the window.
    virtual bool isClosed() const = 0;

    // Simulator commands asked for by the hardware keys (rotate, background,
    // screenshot), oldest first; the program runs them between its other
    // commands, where they may let time pass.
    virtual bool hasCommands() const = 0;
    virtual std::vector<std::string> takeCommands() = 0;
};

// Opens the desktop's display. None, with the reason in `error`, when there
// is no display to open.
using WindowOpener = std::function<std::unique_ptr<LiveWindow>(std::string& error)>;

}  // namespace simulator
