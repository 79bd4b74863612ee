#include "app/simulator/Simulator.hpp"

#include <cctype>
#include <filesystem>

#include "app/simulator/CommandLine.hpp"
#include "app/simulator/ViewFinder.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"

namespace simulator {

using Args = std::vector<std::string>;

struct Simulator::Command {
    std::string name;
    std::string usage;  // the arguments
    std::string help;
    size_t minArgs;
    size_t maxArgs;
    std::function<CommandResult(Simulator&, const Args&)> run;
};

namespace {

constexpr double kDefaultDragSeconds = 0.3;
constexpr double kDragStepSeconds = 1.0 / 60;
// A wait longer than this is almost certainly a slip in the script.
constexpr double kLongestWaitSeconds = 24 * 3600;

CommandResult failure(std::string message) {
    CommandResult r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

CommandResult success(std::vector<std::string> output = {}) {
    CommandResult r;
    r.output = std::move(output);
    return r;
}

const char* orientationName(platform::InterfaceOrientation o) {
    switch (o) {
        case platform::InterfaceOrientation::Portrait:
            return "portrait";
        case platform::InterfaceOrientation::PortraitUpsideDown:
            return "upside down";
        case platform::InterfaceOrientation::LandscapeLeft:
            return "landscape left";
        case platform::InterfaceOrientation::LandscapeRight:
            return "landscape right";
        default:
            return "unknown";
    }
}

// A screenshot's name becomes a file name: letters, digits, "-", "_" and
// "." only, so a script cannot write outside the screenshot folder.
bool isSafeFileName(const std::string& name) {
    if (name.empty() || name.front() == '.')
        return false;
    for (char c : name) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    }
    return true;
}

void settle() {
    platform::RunLoop::main().runUntilIdle();
}

}  // namespace

const std::vector<Simulator::Command>& Simulator::commands() {
    static const std::vector<Command> list = {
        {"tap", "TARGET",
         "tap a view: its outlet name, its visible title (in quotes when it has blanks), or X Y "
         "in points",
         1, 2, [](Simulator& s, const Args& a) { return s.tap(a, false); }},
        {"doubletap", "TARGET", "tap twice in quick succession (TARGET as for tap)", 1, 2,
         [](Simulator& s, const Args& a) { return s.tap(a, true); }},
        {"drag", "X1 Y1 X2 Y2 [SECONDS]",
         "put a finger down at X1 Y1, move it to X2 Y2 over SECONDS (0.3) and lift it", 4, 5,
         [](Simulator& s, const Args& a) { return s.drag(a); }},
        {"pan", "LATITUDE LONGITUDE", "drag the map until the coordinate is in its middle", 2, 2,
         [](Simulator& s, const Args& a) { return s.notYet(a, "the map"); }},
        {"zoom", "LEVEL", "pinch the map to the zoom level", 1, 1,
         [](Simulator& s, const Args& a) { return s.notYet(a, "the map"); }},
        {"type", "TEXT", "type the text into the field that has the focus", 1, 1,
         [](Simulator& s, const Args& a) { return s.type(a); }},
        {"menu", "ROW", "pick the row of the popup menu by its title or number", 1, 1,
         [](Simulator& s, const Args& a) { return s.notYet(a, "the popup menu"); }},
        {"answer", "BUTTON", "press the button of that title on the alert or sheet on top", 1, 1,
         [](Simulator& s, const Args& a) { return s.answer(a); }},
        {"rotate", "portrait|landscape|left|right|upsidedown",
         "turn the device; the app decides whether its interface turns (0.5 s pass)", 1, 1,
         [](Simulator& s, const Args& a) { return s.rotate(a); }},
        {"background", "", "send the app to the background", 0, 0,
         [](Simulator& s, const Args& a) { return s.background(a); }},
        {"foreground", "", "bring the app back from the background", 0, 0,
         [](Simulator& s, const Args& a) { return s.foreground(a); }},
        {"wait", "SECONDS", "let time pass and take in what the network answered", 1, 1,
         [](Simulator& s, const Args& a) { return s.wait(a); }},
        {"screenshot", "NAME", "write the screen to NAME.png in the screenshot folder", 1, 1,
         [](Simulator& s, const Args& a) { return s.screenshot(a); }},
        {"texts", "[OUTLET]", "print the texts on the screen, or inside one outlet's view", 0, 1,
         [](Simulator& s, const Args& a) { return s.texts(a); }},
        {"help", "", "this list", 0, 0,
         [](Simulator&, const Args&) { return success({helpText()}); }},
        {"quit", "", "end the session", 0, 0,
         [](Simulator&, const Args&) {
             CommandResult r;
             r.quit = true;
             return r;
         }},
    };
    return list;
}

std::string Simulator::helpText() {
    std::string text = "Commands (one a line; # starts a comment):\n";
    for (const auto& c : commands()) {
        std::string head = "  " + c.name + (c.usage.empty() ? "" : " " + c.usage);
        if (head.size() < 34)
            head.resize(34, ' ');
        else
            head += "\n" + std::string(34, ' ');
        text += head + c.help + "\n";
    }
    text.pop_back();
    return text;
}

Simulator::Simulator(Setup setup) : setup_(std::move(setup)) {}

Simulator::~Simulator() {
    shutdown();
}

bool Simulator::launch() {
    std::error_code ec;
    std::filesystem::create_directories(setup_.home, ec);
    std::filesystem::create_directories(setup_.shots, ec);
    platform::resetServices({setup_.home, setup_.clock});
    platform::DeviceProfile profile = setup_.profile;
    profile.orientation = setup_.landscape ? platform::InterfaceOrientation::LandscapeLeft
                                           : platform::InterfaceOrientation::Portrait;
    delegate_ = setup_.makeDelegate ? setup_.makeDelegate() : nullptr;
    bool result = platform::Application::shared().launch(delegate_, profile);
    launched_ = true;
    settle();
    return result;
}

void Simulator::shutdown() {
    if (!launched_)
        return;
    launched_ = false;
    platform::Application::shared().terminate();
    // Stops the run loop's workers and the network monitor before the app's
    // objects go.
    platform::resetServices({setup_.home, setup_.clock});
    delegate_.reset();
}

CommandResult Simulator::execute(const std::string& line) {
    SplitLine split = splitCommandLine(line);
    if (!split.error.empty())
        return failure(split.error);
    if (split.words.empty())
        return success();
    const std::string& name = split.words.front();
    Args args(split.words.begin() + 1, split.words.end());
    for (const auto& c : commands()) {
        if (c.name != name)
            continue;
        if (args.size() < c.minArgs || args.size() > c.maxArgs) {
            return failure(name + ": " +
                           (args.size() < c.minArgs ? "missing argument" : "too many arguments") +
                           "; usage: " + name + (c.usage.empty() ? "" : " " + c.usage));
        }
        CommandResult r = c.run(*this, args);
        settle();
        return r;
    }
    return failure("unknown command \"" + name + "\" (type help for the list)");
}

CommandResult Simulator::notYet(const Args& args, const std::string& what) {
    return failure(what + " is not available yet");
}

CommandResult Simulator::tap(const Args& args, bool twice) {
    const char* name = twice ? "doubletap" : "tap";
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return failure(std::string(name) + ": the app shows no window");
    platform::Point at;
    if (args.size() == 2) {
        auto x = parseNumber(args[0]), y = parseNumber(args[1]);
        if (!x || !y)
            return failure(std::string(name) + ": \"" + args[0] + " " + args[1] +
                           "\" is not a point (X Y in points)");
        at = {*x, *y};
    } else {
        auto view = findViewByOutlet(*window, args[0]);
        if (!view)
            view = findViewByTitle(*window, args[0]);
        if (!view)
            return failure(std::string(name) +
                           ": no view on the screen has the outlet or title \"" + args[0] + "\"");
        at = touchPointOf(*window, *view);
    }
    if (twice)
        fingers_.doubleTap(at);
    else
        fingers_.tap(at);
    return success();
}

CommandResult Simulator::drag(const Args& args) {
    double values[5] = {0, 0, 0, 0, kDefaultDragSeconds};
    for (size_t i = 0; i < args.size(); ++i) {
        auto v = parseNumber(args[i]);
        if (!v)
            return failure("drag: \"" + args[i] + "\" is not a number");
        values[i] = *v;
    }
    double seconds = values[4];
    if (seconds <= 0 || seconds > 60)
        return failure("drag: the time must be above 0 and at most 60 seconds");
    int steps = std::max(1, static_cast<int>(seconds / kDragStepSeconds + 0.5));
    std::vector<platform::Point> path;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        path.push_back(
            {values[0] + (values[2] - values[0]) * t, values[1] + (values[3] - values[1]) * t});
    }
    fingers_.drag(path, seconds / steps);
    return success();
}

CommandResult Simulator::type(const Args& args) {
    auto responder = platform::Responder::currentFirstResponder();
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(responder)) {
        field->insertText(args[0]);
        return success();
    }
    if (auto view = std::dynamic_pointer_cast<platform::TextView>(responder)) {
        view->insertText(args[0]);
        return success();
    }
    return failure("type: no text field has the focus (tap one first)");
}

CommandResult Simulator::answer(const Args& args) {
    auto sheet = platform::SystemSheet::presented();
    if (!sheet)
        return failure("answer: no alert or sheet is on the screen");
    auto buttons = sheet->buttons();
    bool found = false;
    std::string titles;
    for (const auto& b : buttons) {
        found = found || b.title == args[0];
        titles += (titles.empty() ? "\"" : ", \"") + b.title + "\"";
    }
    if (!found)
        return failure("answer: the " + sheet->kind() + " has no button \"" + args[0] +
                       "\" (it has " + (titles.empty() ? "none" : titles) + ")");
    if (!sheet->answer(args[0]))
        return failure("answer: the " + sheet->kind() + " did not take \"" + args[0] + "\"");
    return success();
}

CommandResult Simulator::rotate(const Args& args) {
    using platform::InterfaceOrientation;
    const std::string& to = args[0];
    InterfaceOrientation target;
    if (to == "portrait")
        target = InterfaceOrientation::Portrait;
    else if (to == "landscape" || to == "left")
        target = InterfaceOrientation::LandscapeLeft;
    else if (to == "right")
        target = InterfaceOrientation::LandscapeRight;
    else if (to == "upsidedown")
        target = InterfaceOrientation::PortraitUpsideDown;
    else
        return failure("rotate: \"" + to +
                       "\" is not an orientation (portrait, landscape, left, right, upsidedown)");
    platform::Application& app = platform::Application::shared();
    InterfaceOrientation before = app.interfaceOrientation();
    if (before == target)
        return success({std::string("the device is already ") + orientationName(target)});
    if (!app.rotate(target)) {
        // The person turned the device; the app keeps its interface.
        return success({std::string("the interface stays ") + orientationName(before) +
                        ": the app does not turn to " + orientationName(target)});
    }
    // The interface turns in an animation; a script sees the end of it.
    fingers_.wait(0.5);
    platform::Size size = platform::Screen::main().bounds().size;
    return success({std::string("the interface turned to ") + orientationName(target) + " (" +
                    platform::format("%g x %g", size.width, size.height) + ")"});
}

CommandResult Simulator::background(const Args&) {
    platform::Application::shared().enterBackground();
    return success();
}

CommandResult Simulator::foreground(const Args&) {
    platform::Application::shared().enterForeground();
    return success();
}

CommandResult Simulator::wait(const Args& args) {
    auto seconds = parseNumber(args[0]);
    if (!seconds || *seconds < 0 || *seconds > kLongestWaitSeconds)
        return failure("wait: \"" + args[0] + "\" is not a number of seconds (0 to 86400)");
    platform::RunLoop& loop = platform::RunLoop::main();
    loop.runUntilIdle();
    loop.advance(*seconds);
    loop.runUntilIdle();
    return success();
}

CommandResult Simulator::screenshot(const Args& args) {
    std::string name = args[0];
    if (!isSafeFileName(name))
        return failure("screenshot: \"" + name +
                       "\" is not a usable name (letters, digits, - _ and . only)");
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
        name += ".png";
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return failure("screenshot: the app shows no window");
    std::string path = (std::filesystem::path(setup_.shots) / name).string();
    if (!platform::writeViewPNG(*window, path))
        return failure("screenshot: cannot write " + path);
    return success({"screenshot " + path});
}

CommandResult Simulator::texts(const Args& args) {
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return failure("texts: the app shows no window");
    std::shared_ptr<platform::View> root = window;
    if (!args.empty()) {
        root = findViewByOutlet(*window, args[0]);
        if (!root)
            return failure("texts: no view on the screen has the outlet \"" + args[0] + "\"");
    }
    std::vector<std::string> lines;
    for (const auto& t : shownTexts(*window, *root))
        lines.push_back(t.outlet.empty() ? t.text : t.text + "  [" + t.outlet + "]");
    if (lines.empty())
        lines.push_back("(no text)");
    return success(lines);
}

}  // namespace simulator
