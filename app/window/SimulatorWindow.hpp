#pragma once
// The simulator's window on the desktop (SDL2): the simulated device's screen
// at its size in points, made smaller when the desktop is too small for it,
// drawn at the display's pixel density so that it stays sharp on a HiDPI
// display. The run loop's real clock drives it: every 1/60 s it takes in the
// person's input and shows a new picture when the screen has changed.
//
// The mouse is one finger (press, move, release); Ctrl + wheel pinches the
// map about the pointer; typing, Backspace and Return go to the text field
// that has the focus; Ctrl+Left and Ctrl+Right turn the device, Ctrl+H is the
// home button and Ctrl+S takes a screenshot.

#include <memory>
#include <string>
#include <vector>

#include "app/simulator/LiveWindow.hpp"
#include "app/window/WindowFrame.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/TouchDriver.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace simulator {

class SimulatorWindow : public LiveWindow {
  public:
    // Opens the desktop's display (X11 or Wayland, or the video driver that
    // SDL_VIDEODRIVER names). None, with the reason, when there is none.
    static std::unique_ptr<SimulatorWindow> open(std::string& error);
    ~SimulatorWindow() override;
    SimulatorWindow(const SimulatorWindow&) = delete;
    SimulatorWindow& operator=(const SimulatorWindow&) = delete;

    bool show(Simulator& sim, std::string& error) override;
    void pumpEvents() override;
    bool isClosed() const override { return closed_; }
    bool hasCommands() const override { return !commands_.empty(); }
    std::vector<std::string> takeCommands() override;

    // One turn of the window: the input that has arrived, then a new picture
    // if the screen may have changed.
    void frame();
    // Draws the screen and hands the picture to the display when it differs
    // from the one shown. True when it did.
    bool drawFrame();

    // Pictures handed to the display since the window showed.
    long presentedFrames() const { return presented_; }
    // Window units per point of the screen (below 1 when the desktop is too
    // small for the device), and pixels per point.
    double fit() const { return fit_; }
    double pixelScale() const;

  private:
    SimulatorWindow() = default;

    void handle(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void fitToScreen();
    void updateTitle();
    // A window position in points of the device's screen, held on the glass.
    platform::Point toScreen(int x, int y) const;
    bool appIsInBackground() const;
    void present();

    Simulator* sim_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;

    WindowFrame picture_;
    platform::TouchDriver finger_;
    platform::TimerHandle timer_;
    std::vector<std::string> commands_;
    std::string title_;
    platform::Size screenPoints_;
    double fit_ = 1;

    bool closed_ = false;
    bool inFrame_ = false;
    bool fingerDown_ = false;
    bool inputSinceDraw_ = true;
    double lastChange_ = 0;
    double lastDraw_ = 0;
    long presented_ = 0;
};

// The opener the program hands to runProgram.
std::unique_ptr<LiveWindow> openSimulatorWindow(std::string& error);

}  // namespace simulator
