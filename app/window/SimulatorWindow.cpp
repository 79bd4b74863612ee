#include "app/window/SimulatorWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/simulator/Simulator.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"

namespace simulator {
namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// A screen that has not changed for this long is looked at less often, so an
// idle window costs little; the first change after that shows within
// kIdleLookSeconds, and input always shows at once.
constexpr double kIdleAfterSeconds = 0.5;
constexpr double kIdleLookSeconds = 1.0 / 15;
// Room the desktop keeps around a window for its title bar and edges.
constexpr int kDesktopMarginWidth = 16;
constexpr int kDesktopMarginHeight = 64;
// The mouse is finger 1, so that it and a session script's finger (0) can
// be on the glass at the same time without one lifting the other.
constexpr int kMouseFinger = 1;
// How much one notch of the wheel zooms, in zoom levels.
constexpr double kZoomLevelsPerNotch = 0.25;

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

const char* orientationWord(platform::InterfaceOrientation o) {
    switch (o) {
        case platform::InterfaceOrientation::PortraitUpsideDown:
            return "upside down";
        case platform::InterfaceOrientation::LandscapeLeft:
        case platform::InterfaceOrientation::LandscapeRight:
            return "landscape";
        default:
            return "portrait";
    }
}

// The orientation a quarter turn of the device away, and the rotate
// command's word for it. Turning a device clockwise brings the interface to
// landscape left (the top of the screen goes to the right).
const char* quarterTurn(platform::InterfaceOrientation o, bool clockwise) {
    using platform::InterfaceOrientation;
    static const InterfaceOrientation order[] = {
        InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
        InterfaceOrientation::PortraitUpsideDown, InterfaceOrientation::LandscapeRight};
    static const char* const words[] = {"portrait", "left", "upsidedown", "right"};
    int at = 0;
    for (int i = 0; i < 4; ++i) {
        if (order[i] == o)
            at = i;
    }
    return words[(at + (clockwise ? 1 : 3)) % 4];
}

}  // namespace

std::unique_ptr<SimulatorWindow> SimulatorWindow::open(std::string& error) {
    // Without a display SDL would fall back to drivers that show nothing (or
    // take over the console), so only the desktop's own are tried, unless
    // the person names a driver.
    std::vector<const char*> drivers;
    if (set("SDL_VIDEODRIVER")) {
        drivers.push_back(nullptr);
    } else {
        if (set("DISPLAY"))
            drivers.push_back("x11");
        if (set("WAYLAND_DISPLAY"))
            drivers.push_back("wayland");
    }
    if (drivers.empty()) {
        error =
            "there is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
            "set); leave out --window to run without one";
        return nullptr;
    }
    // A simulator on the desktop is no video player: the screen saver may
    // come on as usual.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window's pixels go to the display as they are, with no graphics
    // driver in between (see show()).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::string why;
    for (const char* driver : drivers) {
        if (driver)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            return std::unique_ptr<SimulatorWindow>(new SimulatorWindow());
        why = SDL_GetError();
    }
    error = "cannot open the display (" + why + ")";
    return nullptr;
}

SimulatorWindow::~SimulatorWindow() {
    timer_.cancel();
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

bool SimulatorWindow::show(Simulator& sim, std::string& error) {
    sim_ = &sim;
    screenPoints_ = platform::Screen::main().bounds().size;
    // A click that brings the window forward is a touch as well.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    window_ = SDL_CreateWindow("Velmorant", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, static_cast<int>(std::lround(screenPoints_.width))),
                               std::max(1, static_cast<int>(std::lround(screenPoints_.height))),
                               SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window_) {
        error = std::string("cannot make a window (") + SDL_GetError() + ")";
        return false;
    }
    // Each picture is drawn at the window's own pixel size and copied one
    // to one, so the software renderer does all there is to do, without a
    // graphics driver. Where a window unit holds more than one pixel (a
    // HiDPI desktop that scales windows), only the driver's renderer is sure
    // to draw into every pixel. No vertical sync: presenting must not hold
    // up the run loop, which carries the app as well.
    int units = 0, pixels = 0, ignored = 0;
    SDL_GetWindowSize(window_, &units, &ignored);
    SDL_GetWindowSizeInPixels(window_, &pixels, &ignored);
    if (pixels > units)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw into the window (") + SDL_GetError() + ")";
        return false;
    }
    screenPoints_ = {};  // so that fitToScreen sizes the window
    fitToScreen();
    updateTitle();
    drawFrame();
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    platform::RunLoop& loop = platform::RunLoop::main();
    lastChange_ = lastDraw_ = loop.now();
    timer_ = loop.every(kFrameSeconds, [this] { frame(); });
    return true;
}

double SimulatorWindow::pixelScale() const {
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (SDL_GetRendererOutputSize(renderer_, &pixelWidth, &pixelHeight) != 0 || windowWidth <= 0)
        return fit_;
    // On a HiDPI display a window unit holds more than one pixel.
    return fit_ * static_cast<double>(pixelWidth) / windowWidth;
}

void SimulatorWindow::fitToScreen() {
    platform::Size points = platform::Screen::main().bounds().size;
    if (points == screenPoints_ || points.width <= 0 || points.height <= 0)
        return;
    screenPoints_ = points;
    fit_ = 1;
    SDL_Rect desk;
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &desk) == 0 && desk.w > 0 && desk.h > 0) {
        fit_ = std::min({1.0, (desk.w - kDesktopMarginWidth) / points.width,
                         (desk.h - kDesktopMarginHeight) / points.height});
        fit_ = std::max(fit_, 0.1);
    }
    SDL_SetWindowSize(window_, std::max(1, static_cast<int>(std::lround(points.width * fit_))),
                      std::max(1, static_cast<int>(std::lround(points.height * fit_))));
    // A window that changes its shape (the device turned) stays whole on
    // the desktop.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

bool SimulatorWindow::appIsInBackground() const {
    return platform::Application::shared().applicationState() ==
           platform::ApplicationState::Background;
}

void SimulatorWindow::updateTitle() {
    platform::Application& app = platform::Application::shared();
    std::string title = platform::format("Velmorant - %@, %g x %g, %s", sim_->setup().profile.name,
                                         screenPoints_.width, screenPoints_.height,
                                         orientationWord(app.interfaceOrientation()));
    if (appIsInBackground())
        title += " (in the background)";
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_, title_.c_str());
    }
}

std::vector<std::string> SimulatorWindow::takeCommands() {
    std::vector<std::string> taken;
    taken.swap(commands_);
    return taken;
}

platform::Point SimulatorWindow::toScreen(int x, int y) const {
    // The finger stays on the glass: a drag past the window's edge holds at
    // the edge of the screen.
    double px = std::clamp(x / fit_, 0.0, std::max(0.0, screenPoints_.width - 0.01));
    double py = std::clamp(y / fit_, 0.0, std::max(0.0, screenPoints_.height - 0.01));
    return {px, py};
}

void SimulatorWindow::pumpEvents() {
    if (inFrame_ || !window_)
        return;
    inFrame_ = true;
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event))
        handle(event);
    inFrame_ = false;
}

void SimulatorWindow::frame() {
    if (inFrame_ || closed_)
        return;
    pumpEvents();
    if (closed_)
        return;
    inFrame_ = true;
    fitToScreen();
    updateTitle();
    double now = platform::RunLoop::main().now();
    if (inputSinceDraw_ || now - lastChange_ < kIdleAfterSeconds ||
        now - lastDraw_ >= kIdleLookSeconds) {
        inputSinceDraw_ = false;
        lastDraw_ = now;
        if (drawFrame())
            lastChange_ = now;
    }
    inFrame_ = false;
}

bool SimulatorWindow::drawFrame() {
    if (!picture_.render(pixelScale()))
        return false;
    const platform::Image& image = picture_.image();
    platform::Image::PixelRows rows = image.pixelRows();
    if (!rows.data)
        return false;
    if (!texture_ || rows.width != textureWidth_ || rows.height != textureHeight_) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        // The renderer's pixels are Cairo's: 32-bit words 0xAARRGGBB.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, rows.width, rows.height);
        textureWidth_ = rows.width;
        textureHeight_ = rows.height;
        if (!texture_)
            return false;
    }
    SDL_UpdateTexture(texture_, nullptr, rows.data, rows.strideBytes);
    present();
    ++presented_;
    return true;
}

void SimulatorWindow::present() {
    if (!texture_)
        return;
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SimulatorWindow::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closed_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                present();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || appIsInBackground())
                break;
            inputSinceDraw_ = true;
            if (fingerDown_)
                finger_.up(toScreen(event.button.x, event.button.y), kMouseFinger);
            fingerDown_ = true;
            finger_.down(toScreen(event.button.x, event.button.y), kMouseFinger);
            break;
        case SDL_MOUSEMOTION:
            if (!fingerDown_)
                break;
            inputSinceDraw_ = true;
            finger_.move(toScreen(event.motion.x, event.motion.y), kMouseFinger);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !fingerDown_)
                break;
            inputSinceDraw_ = true;
            fingerDown_ = false;
            finger_.up(toScreen(event.button.x, event.button.y), kMouseFinger);
            break;
        case SDL_MOUSEWHEEL: {
            if (!(SDL_GetModState() & KMOD_CTRL) || appIsInBackground())
                break;
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            double notches = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
                notches = -notches;
            inputSinceDraw_ = true;
            // A wheel over the toolbar pinches nothing, as fingers there would.
            (void)sim_->pinch(toScreen(x, y), notches * kZoomLevelsPerNotch);
            break;
        }
        case SDL_TEXTINPUT: {
            if (appIsInBackground())
                break;
            inputSinceDraw_ = true;
            auto responder = platform::Responder::currentFirstResponder();
            if (auto field = std::dynamic_pointer_cast<platform::TextField>(responder))
                field->insertText(event.text.text);
            else if (auto view = std::dynamic_pointer_cast<platform::TextView>(responder))
                view->insertText(event.text.text);
            platform::RunLoop::main().runUntilIdle();
            break;
        }
        case SDL_KEYDOWN:
            handleKey(event);
            break;
        default:
            break;
    }
}

void SimulatorWindow::handleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
    inputSinceDraw_ = true;
    if (control) {
        if (event.key.repeat)
            return;
        platform::Application& app = platform::Application::shared();
        if (key == SDLK_LEFT || key == SDLK_RIGHT) {
            commands_.push_back(std::string("rotate ") +
                                quarterTurn(app.interfaceOrientation(), key == SDLK_RIGHT));
        } else if (key == SDLK_h) {
            commands_.push_back(appIsInBackground() ? "foreground" : "background");
        } else if (key == SDLK_s) {
            // The first free name, so that no earlier screenshot is lost.
            const std::filesystem::path folder = sim_->setup().shots;
            for (int n = 1;; ++n) {
                std::string name = "window-" + std::to_string(n);
                std::error_code ec;
                if (!std::filesystem::exists(folder / (name + ".png"), ec)) {
                    commands_.push_back("screenshot " + name);
                    break;
                }
            }
        }
        return;
    }
    if (appIsInBackground())
        return;
    auto responder = platform::Responder::currentFirstResponder();
    auto field = std::dynamic_pointer_cast<platform::TextField>(responder);
    auto view = std::dynamic_pointer_cast<platform::TextView>(responder);
    if (key == SDLK_BACKSPACE) {
        if (field)
            field->deleteBackward();
        else if (view)
            view->deleteBackward();
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        if (field)
            field->pressReturn();
        else if (view)
            view->insertText("\n");
    }
    platform::RunLoop::main().runUntilIdle();
}

std::unique_ptr<LiveWindow> openSimulatorWindow(std::string& error) {
    return SimulatorWindow::open(error);
}

}  // namespace simulator
