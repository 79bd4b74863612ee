/*
 * Drives a launched app from text commands. `execute` splits a line into words and looks up the
 * first word in the command table. It checks the argument count, and it refuses commands marked
 * OnScreen while the app is in the background. Then it runs the handler and drains the main run
 * loop, so each command's effects land before the next one is read. Handlers act through
 * `fingers_` for touches, through the focused responder for typing, and through the location
 * source, geocoder answers and presented sheet for the rest. `launch` must come before any
 * command; `shutdown` tears the app down once and also runs from the destructor.
 */
#include "app/simulator/Simulator.hpp"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>

#include "app/simulator/CommandLine.hpp"
#include "app/simulator/ViewFinder.hpp"
#include "kit/PopMenu.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/map/Geocoder.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/LocationManager.hpp"
#include "platform/map/MapView.hpp"
#include "platform/net/NetworkActivity.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"

namespace simulator {

using Args = std::vector<std::string>;

// Whether a command needs the app on the screen. In the background a
// person sees the home screen, not the app: nothing of it can be touched,
// read, turned or pictured until it is brought back.
enum class Reach { OnScreen, Anywhere };

// One row of the command table: a name, the text shown by help, the argument bounds that `execute`
// checks before calling `run`, and where the command may run.
struct Simulator::Command {
    std::string name;
    std::string usage;  // the arguments
    std::string help;
    // Inclusive bounds on the number of words after the command's name; a count outside them fails
    // with the usage line before `run` is called.
    size_t minArgs;
    size_t maxArgs;
    std::function<CommandResult(Simulator&, const Args&)> run;
    // Only rows marked Anywhere run while the app is in the background; every other row is refused
    // by `execute` until foreground.
    Reach reach = Reach::OnScreen;
};

namespace {

// Used when drag gets four arguments; with the 1/60 s step below, 0.3 s gives 18 steps, a path of
// 19 points.
constexpr double kDefaultDragSeconds = 0.3;
constexpr double kDragStepSeconds = 1.0 / 60;
// A wait longer than this is almost certainly a slip in the script.
constexpr double kLongestWaitSeconds = 24 * 3600;
// Panning the map: the finger keeps this far from the map's edges, the map's
// centre must come this close to the coordinate, and a coordinate that takes
// more strokes than this is given up on.
constexpr double kEdgePoints = 20;
// Pan stops once the target's point lies within half a point of the map view's centre, measured in
// window points.
constexpr double kPanTolerancePoints = 0.5;
// Caps the strokes of one pan command, so a target the strokes cannot reach ends in a failure
// instead of an endless loop.
constexpr int kMostPanDrags = 60;
// A stroke shorter than twice this distance cannot start a pan on its own, so fingerPath sends it
// on a sideways detour first.
constexpr double kPanSlopPoints = platform::PanGestureRecognizer::kMinimumMovement;
// The Mercator map ends here.
constexpr double kMaximumMapLatitude = 85.05;

// The only way a handler reports an error; `ok` is cleared and the message is left for the caller
// to print.
CommandResult failure(std::string message) {
    CommandResult r;
    r.ok = false;
    r.error = std::move(message);
    return r;
}

// Leaves `ok` at CommandResult's default and carries the lines a command prints, if any.
CommandResult success(std::vector<std::string> output = {}) {
    CommandResult r;
    r.output = std::move(output);
    return r;
}

// Names used only inside messages; any orientation not listed here prints as "unknown".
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
    // A leading dot rules out "." and "..", and hidden files. Since "/" never passes the loop, no
    // name can point into another folder.
    if (name.empty() || name.front() == '.')
        return false;
    for (char c : name) {
        // The cast keeps bytes above 127 from reaching isalnum as negative values, which the C
        // library does not accept.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return false;
    }
    return true;
}

// Runs the work a command posted to the main run loop until nothing is left, so results are
// visible to the next command.
void settle() {
    platform::RunLoop::main().runUntilIdle();
}

// A finger can only touch the glass: a point off the screen (1e308, -5) is
// a slip in the script, and fed to the views it would move a map to NaN.
std::optional<std::string> offScreen(const char* command, double x, double y) {
    // The edges count as on the screen, so x equal to the screen's width is accepted. NaN fails
    // every comparison and is refused as well.
    platform::Size size = platform::Screen::main().bounds().size;
    if (x >= 0 && x <= size.width && y >= 0 && y <= size.height)
        return std::nullopt;
    return platform::format("%@: the point %g %g is off the screen (0 0 to %g %g)", command, x, y,
                            size.width, size.height);
}

}  // namespace

// Built once on first use. Its order is both the order of the help list and the search order of
// `execute`, where the first row with the name wins.
const std::vector<Simulator::Command>& Simulator::commands() {
    static const std::vector<Command> list = {
        {"tap", "TARGET", "tap an outlet's view, a visible title (quoted if it has blanks) or X Y",
         1, 2, [](Simulator& s, const Args& a) { return s.tap(a, false); }},
        {"doubletap", "TARGET", "tap twice in quick succession (TARGET as for tap)", 1, 2,
         [](Simulator& s, const Args& a) { return s.tap(a, true); }},
        {"drag", "X1 Y1 X2 Y2 [SECONDS]", "a finger from X1 Y1 to X2 Y2 over SECONDS (0.3)", 4, 5,
         [](Simulator& s, const Args& a) { return s.drag(a); }},
        {"pan", "LATITUDE LONGITUDE", "drag the map until the coordinate is in its middle", 2, 2,
         [](Simulator& s, const Args& a) { return s.pan(a); }},
        {"zoom", "LEVEL", "pinch the map to the zoom level", 1, 1,
         [](Simulator& s, const Args& a) { return s.zoom(a); }},
        {"type", "TEXT", "type the text into the field that has the focus", 1, 1,
         [](Simulator& s, const Args& a) { return s.type(a); }},
        {"clear", "",
         "empty the field that has the focus (its clear button where it shows one, else select "
         "all and delete)",
         0, 0, [](Simulator& s, const Args& a) { return s.clearField(a); }},
        {"return", "", "press the return key of the field that has the focus", 0, 0,
         [](Simulator& s, const Args& a) { return s.pressReturn(a); }},
        {"place", "TEXT LATITUDE LONGITUDE", "the place search finds TEXT at the coordinate", 3, 3,
         [](Simulator& s, const Args& a) { return s.place(a); }, Reach::Anywhere},
        {"locate", "LATITUDE LONGITUDE|off|deny|fail",
         "the device is at the coordinate now (location services on again);\n"
         "off: location services off; deny: the app's question is answered no\n"
         "(or its permission taken back); fail: the next location request fails.\n"
         "A request made while the device has no position waits for one",
         1, 2, [](Simulator& s, const Args& a) { return s.locate(a); }, Reach::Anywhere},
        {"menu", "ROW", "tap a row of the popup menu: its title or number (1 at the top)", 1, 1,
         [](Simulator& s, const Args& a) { return s.menu(a); }},
        {"answer", "BUTTON",
         "press the button of that title on the alert or sheet on top; the colour picker also "
         "takes a colour (answer \"#FF5722\")",
         1, 1, [](Simulator& s, const Args& a) { return s.answer(a); }},
        {"rotate", "portrait|landscape|left|right|upsidedown",
         "turn the device; the app decides if its interface turns", 1, 1,
         [](Simulator& s, const Args& a) { return s.rotate(a); }},
        {"background", "",
         "send the app to the background (until foreground, only wait, place and locate work)", 0,
         0, [](Simulator& s, const Args& a) { return s.background(a); }, Reach::Anywhere},
        {"foreground", "", "bring the app back from the background", 0, 0,
         [](Simulator& s, const Args& a) { return s.foreground(a); }, Reach::Anywhere},
        {"wait", "SECONDS", "let time pass and take in what the network answered", 1, 1,
         [](Simulator& s, const Args& a) { return s.wait(a); }, Reach::Anywhere},
        {"screenshot", "NAME", "write the screen to NAME.png in the screenshot folder", 1, 1,
         [](Simulator& s, const Args& a) { return s.screenshot(a); }},
        {"texts", "[OUTLET]", "print the texts on the screen, or inside one outlet's view", 0, 1,
         [](Simulator& s, const Args& a) { return s.texts(a); }},
        {"help", "", "this list", 0, 0,
         [](Simulator&, const Args&) { return success({helpText()}); }, Reach::Anywhere},
        {"quit", "", "end the session", 0, 0,
         [](Simulator&, const Args&) {
             // Only the `quit` flag is set; ending the session is left to whoever reads the
             // result.
             CommandResult r;
             r.quit = true;
             return r;
         },
         Reach::Anywhere},
    };
    return list;
}

// Pads each command head to column 34 and starts the help there. A head of 34 characters or more
// keeps its own line, and the help starts on the next line, indented 34. For example, "  tap
// TARGET" is 12 characters and is padded to 34, while "  locate LATITUDE LONGITUDE|off|deny|fail"
// is 41 characters and goes on a line of its own.
std::string Simulator::helpText() {
    std::string text = "Commands (one a line; # starts a comment):\n";
    for (const auto& c : commands()) {
        std::string head = "  " + c.name + (c.usage.empty() ? "" : " " + c.usage);
        if (head.size() < 34)
            head.resize(34, ' ');
        else
            head += "\n" + std::string(34, ' ');
        std::string help = c.help;
        // Indents each further line of a multi-line help text to column 34. The search resumes at
        // the first inserted blank, so the next newline found lies past this one.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
            help.insert(at + 1, std::string(34, ' '));
        text += head + help + "\n";
    }
    // Drops the newline after the last command; the table is never empty, so the text always ends
    // in one here.
    text.pop_back();
    return text;
}

// Only stores the setup; nothing is made or launched until `launch`.
Simulator::Simulator(Setup setup) : setup_(std::move(setup)) {}

Simulator::~Simulator() {
    shutdown();
}

bool Simulator::launch() {
    // Folder errors are gathered in `ec` and not checked, so a missing folder shows up later, for
    // example when a screenshot cannot be written.
    std::error_code ec;
    std::filesystem::create_directories(setup_.home, ec);
    std::filesystem::create_directories(setup_.shots, ec);
    platform::resetServices({setup_.home, setup_.clock});
    platform::DeviceProfile profile = setup_.profile;
    profile.orientation = setup_.landscape ? platform::InterfaceOrientation::LandscapeLeft
                                           : platform::InterfaceOrientation::Portrait;
    // With no factory the app launches with a null delegate.
    delegate_ = setup_.makeDelegate ? setup_.makeDelegate() : nullptr;
    bool result = platform::Application::shared().launch(delegate_, profile);
    // Set even when the launch answered false, so `shutdown` still terminates an app whose launch
    // failed.
    launched_ = true;
    settle();
    return result;
}

void Simulator::shutdown() {
    // Makes shutdown idempotent: a second call, or the destructor after an explicit shutdown, does
    // nothing.
    if (!launched_)
        return;
    launched_ = false;
    platform::Application::shared().terminate();
    // Stops the run loop's workers and the network monitor before the app's
    // objects go.
    platform::resetServices({setup_.home, setup_.clock});
    // The delegate is released last, after the app and the services have stopped using it.
    delegate_.reset();
}

CommandResult Simulator::execute(const std::string& line) {
    // A line the splitter rejects fails with its message, and a line with no words succeeds with
    // no output.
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
        // The argument count is checked before the background, so a usage error is reported even
        // while the app is in the background.
        if (args.size() < c.minArgs || args.size() > c.maxArgs) {
            return failure(name + ": " +
                           (args.size() < c.minArgs ? "missing argument" : "too many arguments") +
                           "; usage: " + name + (c.usage.empty() ? "" : " " + c.usage));
        }
        if (c.reach == Reach::OnScreen && inBackground())
            return failure(name +
                           ": the app is in the background, not on the screen (foreground "
                           "brings it back)");
        CommandResult r = c.run(*this, args);
        // Runs even after a failed command, so work the handler started before failing is still
        // drained.
        settle();
        return r;
    }
    // No row matched the first word.
    return failure("unknown command \"" + name + "\" (type help for the list)");
}

namespace {

// The map on the screen, of either engine, as the fingers see it.
struct ShownMap {
    // The map view itself, as found in the window's tree.
    std::shared_ptr<platform::View> view;
    // Gives the coordinate's point in the map view's own coordinates; callers convert it to window
    // points.
    std::function<platform::Point(const platform::Coordinate&)> pointInView;
    std::function<platform::Coordinate()> centre;
    std::function<double()> zoomLevel;
    std::function<void(double)> zoomTo;  // animated
    // How long a `zoomTo` animation runs, so `zoom` knows how long to wait before reading the
    // level.
    double animationSeconds = 0;
};

// Finds the topmost view of either map class and wraps it in the engine-neutral calls above; the
// result is empty when neither is on the screen.
std::optional<ShownMap> mapOnScreen(platform::Window& window) {
    auto isMap = [](const platform::View& v) {
        return dynamic_cast<const platform::MapView*>(&v) ||
               dynamic_cast<const platform::KitMapView*>(&v);
    };
    // No map stands among a map's marks.
    auto view = findTopmostView(window, isMap, [&](const platform::View& v) { return !isMap(v); });
    if (auto map = std::dynamic_pointer_cast<platform::MapView>(view)) {
        return ShownMap{
            map,
            [map](const platform::Coordinate& c) { return map->pointForCoordinate(c, map.get()); },
            [map] { return map->centerCoordinate(); },
            [map] { return map->viewport().zoomLevel(); },
            [map](double level) {
                // zoomBy takes a scale, not a level, so one level is a factor of two: from level
                // 12 to 14 the factor is 2^2 = 4, and from 14 to 12 it is 0.25.
                map->zoomBy(std::exp2(level - map->viewport().zoomLevel()), true);
            },
            platform::MapView::kAnimationSeconds};
    }
    if (auto kit = std::dynamic_pointer_cast<platform::KitMapView>(view)) {
        return ShownMap{kit,
                        [kit](const platform::Coordinate& c) {
                            // This engine's projection answers in the kit view's own points, like
                            // the other engine's pointForCoordinate against its own view.
                            return kit->projection().pointForCoordinate(c);
                        },
                        [kit] { return kit->camera().target; },
                        [kit] { return static_cast<double>(kit->camera().zoom); },
                        [kit](double level) { kit->animateToZoom(static_cast<float>(level)); },
                        platform::KitMapView::kDefaultAnimationSeconds};
    }
    return std::nullopt;
}

// Euclidean length of a vector in points.
double length(platform::Point p) {
    return std::hypot(p.x, p.y);
}

// A finger's path from `from` to `to`. A pan begins only after the finger
// has moved a little; a shorter move goes out sideways and comes back, so
// the map still moves by exactly `to - from`.
std::vector<platform::Point> fingerPath(platform::Point from, platform::Point to) {
    // A long stroke is cut into straight steps of about 20 points, at least two; a 100-point
    // stroke gives 5 steps and 6 points, a 30-point stroke 2 steps.
    platform::Point d{to.x - from.x, to.y - from.y};
    double dist = length(d);
    std::vector<platform::Point> path{from};
    // The detour goes 2·slop perpendicular to the move, so the slop is passed before the finger
    // heads to `to`. A move of zero length detours along +x.
    if (dist < 2 * kPanSlopPoints) {
        platform::Point side =
            dist > 0 ? platform::Point{-d.y / dist, d.x / dist} : platform::Point{1, 0};
        path.push_back(
            {from.x + side.x * 2 * kPanSlopPoints, from.y + side.y * 2 * kPanSlopPoints});
        path.push_back(to);
        return path;
    }
    // The path starts with `from` and ends exactly on `to`.
    int steps = std::max(2, static_cast<int>(dist / 20));
    for (int i = 1; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        path.push_back({from.x + d.x * t, from.y + d.y * t});
    }
    return path;
}

}  // namespace

// Drags the map in measured strokes until the coordinate sits under the map view's centre,
// re-measuring after each stroke instead of trusting that a stroke moved the map by its full
// length.
CommandResult Simulator::pan(const Args& args) {
    auto latitude = parseNumber(args[0]), longitude = parseNumber(args[1]);
    // The latitude limit is the Mercator edge above, not 90, since farther coordinates have no
    // point on the map.
    if (!latitude || !longitude || std::fabs(*latitude) > kMaximumMapLatitude ||
        std::fabs(*longitude) > 180)
        return failure("pan: \"" + args[0] + " " + args[1] +
                       "\" is not a coordinate on the map (latitude within 85, longitude within "
                       "180 degrees)");
    auto window = platform::Application::shared().keyWindow();
    auto shown = window ? mapOnScreen(*window) : std::nullopt;
    if (!shown)
        return failure("pan: no map is on the screen");
    const std::shared_ptr<platform::View>& map = shown->view;
    const platform::Coordinate target{*latitude, *longitude};

    // The finger stays on the part of the map that shows, away from its edges.
    platform::Rect visible =
        map->convertRectTo(map->bounds(), nullptr).intersection(window->bounds());
    platform::Rect reach(visible.minX() + kEdgePoints, visible.minY() + kEdgePoints,
                         visible.width() - 2 * kEdgePoints, visible.height() - 2 * kEdgePoints);
    // A visible map less than 40 points wide or high leaves no room once 20 points are kept off
    // each edge.
    if (reach.isEmpty())
        return failure("pan: the map is too small to put a finger on");
    platform::Point mid{reach.midX(), reach.midY()};
    auto inReach = [&](platform::Point p) {
        return p.x >= reach.minX() && p.x <= reach.maxX() && p.y >= reach.minY() &&
               p.y <= reach.maxY();
    };

    for (int drag = 0; drag < kMostPanDrags; ++drag) {
        platform::Size size = map->bounds().size;
        platform::Point centre = map->convertPointTo({size.width / 2, size.height / 2}, nullptr);
        platform::Point at = map->convertPointTo(shown->pointInView(target), nullptr);
        // Content follows the finger, so dragging by centre minus the target's point carries the
        // target to the centre. For example, a target at 300 500 with the centre at 200 400 needs
        // a stroke of -100 -100.
        platform::Point need{centre.x - at.x, centre.y - at.y};
        double remaining = length(need);
        if (remaining < kPanTolerancePoints) {
            platform::Coordinate c = shown->centre();
            return success(
                {platform::format("the map's centre is %.6f %.6f", c.latitude, c.longitude)});
        }
        // The longest stroke along `need` through the middle of the reach.
        platform::Point u{need.x / remaining, need.y / remaining};
        // Half the room the reach gives along `u` through its middle. For a 300 x 600 reach and u
        // = 0.6 0.8 this is min(150/0.6, 300/0.8) = 250, so a stroke may be up to 490 points long.
        double half = std::min(u.x != 0 ? reach.width() / 2 / std::fabs(u.x) : HUGE_VAL,
                               u.y != 0 ? reach.height() / 2 / std::fabs(u.y) : HUGE_VAL);
        // The 0.98 keeps both ends just inside the reach; a stroke longer than the remaining
        // distance is never made.
        double stroke = std::min(remaining, 2 * half * 0.98);
        std::optional<std::vector<platform::Point>> path;
        // The finger goes down on the map itself: beside the middle, with a
        // shorter stroke, when a point or bubble on the map is in the way.
        for (double offset : {0.0, 40.0, -40.0, 80.0, -80.0, 120.0, -120.0}) {
            platform::Point o{mid.x - u.y * offset, mid.y + u.x * offset};
            // Each try halves the stroke until both ends fit the reach and the point under `from`
            // is the map view itself, not a mark on it. Only the starting point is hit-tested.
            for (double len = stroke; len >= 1 && !path; len /= 2) {
                platform::Point from{o.x - u.x * len / 2, o.y - u.y * len / 2};
                platform::Point to{o.x + u.x * len / 2, o.y + u.y * len / 2};
                if (inReach(from) && inReach(to) && window->hitTest(from) == map)
                    path = fingerPath(from, to);
            }
            if (path)
                break;
        }
        if (!path)
            return failure("pan: no free place on the map to put a finger");
        fingers_.drag(*path);
        // Lets the drag's effects settle so the next measurement sees where the map really ended
        // up.
        fingers_.settle();
    }
    return failure(platform::format(
        "pan: %d strokes did not bring %@ %@ to the middle of the map (zoom out first)",
        kMostPanDrags, args[0], args[1]));
}

CommandResult Simulator::zoom(const Args& args) {
    auto level = parseNumber(args[0]);
    // Ranges from 0 to the map viewport's maximum level.
    if (!level || *level < 0 || *level > platform::MapViewport::kMaximumZoomLevel)
        return failure("zoom: \"" + args[0] + "\" is not a zoom level (0 to 21)");
    auto window = platform::Application::shared().keyWindow();
    auto shown = window ? mapOnScreen(*window) : std::nullopt;
    if (!shown)
        return failure("zoom: no map is on the screen");
    // Spreading or closing two fingers scales the map; the map keeps its
    // own limits (a small view cannot show the world smaller than itself).
    shown->zoomTo(*level);
    // The extra tenth of a second makes the printed level the one at the animation's end.
    fingers_.wait(shown->animationSeconds + 0.1);
    // The printed level can differ from the one asked for when the map clamps it.
    return success({platform::format("the map's zoom level is %.2f", shown->zoomLevel())});
}

// Pinch is not in the command table and so misses the background check in `execute`; it makes that
// check itself.
CommandResult Simulator::pinch(platform::Point at, double levels) {
    if (inBackground())
        return failure("pinch: the app is in the background, not on the screen");
    auto window = platform::Application::shared().keyWindow();
    auto shown = window ? mapOnScreen(*window) : std::nullopt;
    if (!shown)
        return failure("pinch: no map is on the screen");
    const std::shared_ptr<platform::View>& view = shown->view;
    auto touched = window->hitTest(at);
    // The point must hit the map or a view inside it.
    if (!touched || !(touched == view || touched->isDescendantOf(view.get())))
        return failure("pinch: the fingers are not on the map");
    // A zero or non-finite change leaves the map alone and still succeeds.
    if (!std::isfinite(levels) || levels == 0)
        return success();
    // The map scales about its middle; then it moves back by as much as the
    // place under the fingers went astray, the way the fingers hold it.
    platform::Point local = view->convertPointFrom(at, nullptr);
    platform::Size size = view->bounds().size;
    if (auto map = std::dynamic_pointer_cast<platform::MapView>(view)) {
        // Keeps the coordinate under the fingers in place. For example, in a 200 x 200 view with
        // the fingers at 150 100 and levels 1, that coordinate moves to 200 100 after the scale.
        // The centre then goes to the coordinate at 150 100, which carries it back under the
        // fingers.
        platform::Coordinate held = map->coordinateForPoint(local, map.get());
        map->zoomBy(std::exp2(levels), false);
        platform::Point now = map->pointForCoordinate(held, map.get());
        map->setCenterCoordinate(
            map->coordinateForPoint(
                {size.width / 2 + now.x - local.x, size.height / 2 + now.y - local.y}, map.get()),
            false);
    } else if (auto kit = std::dynamic_pointer_cast<platform::KitMapView>(view)) {
        platform::Coordinate held = kit->projection().coordinateForPoint(local);
        platform::KitCameraPosition camera = kit->camera();
        // This engine's camera takes levels directly, so the change is added rather than turned
        // into a scale.
        camera.zoom = static_cast<float>(camera.zoom + levels);
        kit->setCamera(camera);
        platform::Point now = kit->projection().pointForCoordinate(held);
        // Read again so the second set starts from the camera as it is after the zoom.
        camera = kit->camera();
        camera.target = kit->projection().coordinateForPoint(
            {size.width / 2 + now.x - local.x, size.height / 2 + now.y - local.y});
        kit->setCamera(camera);
    }
    settle();
    return success({platform::format("the map's zoom level is %.2f", shown->zoomLevel())});
}

CommandResult Simulator::tap(const Args& args, bool twice) {
    const char* name = twice ? "doubletap" : "tap";
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return failure(std::string(name) + ": the app shows no window");
    platform::Point at;
    // Two words are always a point; a title containing a blank must be quoted so it arrives as one
    // word.
    if (args.size() == 2) {
        auto x = parseNumber(args[0]), y = parseNumber(args[1]);
        if (!x || !y)
            return failure(std::string(name) + ": \"" + args[0] + " " + args[1] +
                           "\" is not a point (X Y in points)");
        if (auto error = offScreen(name, *x, *y))
            return failure(*error);
        at = {*x, *y};
    } else if (args[0].empty()) {
        return failure(std::string(name) +
                       ": the target is empty (give an outlet, a visible title, or X Y)");
    } else {
        // The outlet is tried first, so it wins over a visible title that has the same text.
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
    // The fifth slot holds the default time, which is kept when only four numbers are given.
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
    for (int end = 0; end < 2; ++end) {
        if (auto error = offScreen("drag", values[2 * end], values[2 * end + 1]))
            return failure(*error);
    }
    // Rounds to whole 1/60 s steps, at least one: 0.3 s gives 18 steps, while 0.001 s gives one
    // step of start and end only.
    int steps = std::max(1, static_cast<int>(seconds / kDragStepSeconds + 0.5));
    std::vector<platform::Point> path;
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        path.push_back(
            {values[0] + (values[2] - values[0]) * t, values[1] + (values[3] - values[1]) * t});
    }
    // Each step is given the same share of the time, so the whole drag lasts `seconds`.
    fingers_.drag(path, seconds / steps);
    return success();
}

CommandResult Simulator::type(const Args& args) {
    auto responder = platform::Responder::currentFirstResponder();
    // A text field is tried before a text view; any other first responder, or none, fails.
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

CommandResult Simulator::clearField(const Args&) {
    auto responder = platform::Responder::currentFirstResponder();
    bool emptied = false;
    if (auto field = std::dynamic_pointer_cast<platform::TextField>(responder)) {
        // An empty field succeeds at once, without asking the field or its listeners anything.
        if (field->text().empty())
            return success();
        // The screen hears what a person's finger would do: the clear
        // button's question where it shows, else a change of the whole text.
        emptied = field->isClearButtonShown() ? field->clear()
                                              : field->replace({0, field->text().size()}, "");
        // Success needs both an accepted change and a field that is really empty afterwards, since
        // a change that is accepted may still leave text behind.
        emptied = emptied && field->text().empty();
    } else if (auto view = std::dynamic_pointer_cast<platform::TextView>(responder)) {
        if (view->text().empty())
            return success();
        emptied = view->replace({0, view->text().size()}, "") && view->text().empty();
    } else {
        return failure("clear: no text field has the focus (tap one first)");
    }
    if (!emptied)
        return failure("clear: the field kept its text (the screen did not take the change)");
    return success();
}

CommandResult Simulator::pressReturn(const Args&) {
    // Only a text field has a return key here; a focused text view fails.
    auto field = std::dynamic_pointer_cast<platform::TextField>(
        platform::Responder::currentFirstResponder());
    if (!field)
        return failure("return: no text field has the focus (tap one first)");
    field->pressReturn();
    return success();
}

CommandResult Simulator::place(const Args& args) {
    auto latitude = parseNumber(args[1]), longitude = parseNumber(args[2]);
    // Unlike pan, the full latitude range is allowed, since no map projection is involved.
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return failure("place: \"" + args[1] + " " + args[2] +
                       "\" is not a coordinate (latitude within 90, longitude within 180 degrees)");
    platform::Placemark found;
    found.name = args[0];
    found.coordinate = {*latitude, *longitude};
    // The placemark's region is centred on its coordinate, with a radius of 0.
    found.region = {found.coordinate, 0};
    // Keyed by the exact text, so a search has to use the same text to receive this placemark.
    platform::GeocoderAnswers::shared().setPlacemarks(args[0], {found});
    return success();
}

CommandResult Simulator::locate(const Args& args) {
    platform::LocationSource& source = platform::LocationSource::shared();
    // A single word is always one of the keywords, so "locate 10" fails as an unknown word rather
    // than as a half coordinate.
    if (args.size() == 1) {
        const std::string& what = args[0];
        if (what == "off") {
            source.setServicesEnabled(false);
        } else if (what == "deny") {
            // Answered no when the app asks; once asked, as if the person
            // then took the permission back in the device's settings.
            source.setAuthorizationAnswer(platform::AuthorizationStatus::Denied);
            // Once the app has asked, the status changes at once; before then only the future
            // answer is set.
            if (source.authorizationStatus() != platform::AuthorizationStatus::NotDetermined)
                source.setAuthorizationStatus(platform::AuthorizationStatus::Denied);
        } else if (what == "fail") {
            source.failNextRequest(
                {platform::LocationErrorCode::LocationUnknown, "no position can be had"});
        } else {
            return failure("locate: \"" + what +
                           "\" is none of off, deny and fail (or give LATITUDE LONGITUDE)");
        }
        return success();
    }
    auto latitude = parseNumber(args[0]), longitude = parseNumber(args[1]);
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return failure("locate: \"" + args[0] + " " + args[1] +
                       "\" is not a coordinate (latitude within 90, longitude within 180 degrees)");
    // A device that knows where it is has its location services on; a
    // permission refused stays refused.
    source.setServicesEnabled(true);
    source.moveTo(platform::Coordinate{*latitude, *longitude});
    return success();
}

CommandResult Simulator::menu(const Args& args) {
    auto window = platform::Application::shared().keyWindow();
    std::shared_ptr<PopMenu> menu;
    if (window) {
        menu =
            std::static_pointer_cast<PopMenu>(findTopmostView(*window, [](const platform::View& v) {
                auto m = dynamic_cast<const PopMenu*>(&v);
                return m && !m->isDismissing();
            }));
    }
    if (!menu || !menu->contentView)
        return failure("menu: no popup menu is on the screen");
    const auto& titles = menu->titles;
    long row = -1;
    // An exact title is tried first and the first match wins, so a row titled "2" is chosen by
    // title before any number is read.
    for (size_t i = 0; i < titles.size() && row < 0; ++i) {
        if (titles[i] == args[0])
            row = static_cast<long>(i);
    }
    if (row < 0) {
        auto number = parseNumber(args[0]);
        // A number must be a whole count from 1 to the number of rows: "2.5" and "0" match
        // nothing.
        if (number && *number >= 1 && *number <= static_cast<double>(titles.size()) &&
            *number == static_cast<long>(*number))
            row = static_cast<long>(*number) - 1;
    }
    if (row < 0) {
        std::string rows;
        for (const auto& t : titles)
            rows += (rows.empty() ? "\"" : ", \"") + t + "\"";
        return failure("menu: the menu has no row \"" + args[0] + "\" (it has " +
                       (rows.empty() ? "none" : rows) + ")");
    }
    auto& table = *menu->contentView;
    // A menu shorter than its rows scrolls; the row is brought into view.
    const platform::IndexPath path = platform::IndexPath::forRow(static_cast<int>(row), 0);
    // Scrolled without animation and laid out at once, so the row's rect is final before the tap
    // lands on its middle.
    table.scrollToRow(path, platform::TableViewScrollPosition::None, false);
    table.layoutIfNeeded();
    platform::Rect rect = table.rectForRow(path);
    platform::Rect inWindow = table.convertRectTo(rect, nullptr);
    fingers_.tap({inWindow.midX(), inWindow.midY()});
    return success();
}

CommandResult Simulator::answer(const Args& args) {
    auto sheet = platform::SystemSheet::presented();
    if (!sheet)
        return failure("answer: no alert or sheet is on the screen");
    auto buttons = sheet->buttons();
    bool found = false;
    std::string titles;
    for (const auto& b : buttons) {
        // Titles are collected even after a match; they are only used in the error message.
        found = found || b.title == args[0];
        titles += (titles.empty() ? "\"" : ", \"") + b.title + "\"";
    }
    const std::string others = sheet->otherAnswers();
    if (!found) {
        // A sheet may take more than its buttons: the colour picker a colour.
        if (!others.empty() && sheet->answerOther(args[0]))
            return success();
        return failure("answer: the " + sheet->kind() + " has no button \"" + args[0] +
                       "\" (it has " + (titles.empty() ? "none" : titles) +
                       (others.empty() ? "" : ", or takes " + others) + ")");
    }
    // The button exists, but the sheet can still refuse to take it.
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
    // Compared against the interface's orientation, not the device's; already there succeeds
    // without turning.
    if (before == target)
        return success({std::string("the device is already ") + orientationName(target)});
    // An app that refuses the turn is not a failure: the command still succeeds and reports the
    // orientation that stayed.
    if (!app.rotate(target)) {
        // The person turned the device; the app keeps its interface.
        return success({std::string("the interface stays ") + orientationName(before) +
                        ": the app does not turn to " + orientationName(target)});
    }
    // The interface turns in an animation; a script sees the end of it.
    fingers_.wait(0.5);
    // Read after the wait, so the size is the screen's size once it has turned.
    platform::Size size = platform::Screen::main().bounds().size;
    return success({std::string("the interface turned to ") + orientationName(target) + " (" +
                    platform::format("%g x %g", size.width, size.height) + ")"});
}

bool Simulator::inBackground() {
    return platform::Application::shared().applicationState() ==
           platform::ApplicationState::Background;
}

CommandResult Simulator::background(const Args&) {
    // Both background and foreground are idempotent: a repeat succeeds and says so.
    if (inBackground())
        return success({"the app is already in the background"});
    platform::Application::shared().enterBackground();
    return success();
}

CommandResult Simulator::foreground(const Args&) {
    if (!inBackground())
        return success({"the app is already on the screen"});
    platform::Application::shared().enterForeground();
    return success();
}

CommandResult Simulator::wait(const Args& args) {
    auto seconds = parseNumber(args[0]);
    // Zero is allowed and still takes in the network's answers.
    if (!seconds || *seconds < 0 || *seconds > kLongestWaitSeconds)
        return failure("wait: \"" + args[0] + "\" is not a number of seconds (0 to 86400)");
    // Requests in flight get real time to finish, so that a screenshot after
    // the wait shows what arrived on every run, however fast the network.
    platform::NetworkActivity::takeInAnswers();
    platform::RunLoop::main().advance(*seconds);
    // Taken in both before and after the clock moves, so answers that land during the advance are
    // handled before the command returns.
    platform::NetworkActivity::takeInAnswers();
    return success();
}

CommandResult Simulator::screenshot(const Args& args) {
    std::string name = args[0];
    if (!isSafeFileName(name))
        return failure("screenshot: \"" + name +
                       "\" is not a usable name (letters, digits, - _ and . only)");
    // The check is case-sensitive: "a" becomes "a.png", "a.png" is kept, and "a.PNG" becomes
    // "a.PNG.png".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0)
        name += ".png";
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return failure("screenshot: the app shows no window");
    // The checked name has no folder part, so the file lands directly in the screenshot folder.
    std::string path = (std::filesystem::path(setup_.shots) / name).string();
    if (!platform::writeViewPNG(*window, path))
        return failure("screenshot: cannot write " + path);
    return success({"screenshot " + path});
}

CommandResult Simulator::texts(const Args& args) {
    auto window = platform::Application::shared().keyWindow();
    if (!window)
        return failure("texts: the app shows no window");
    // With no argument the texts of the whole window are listed; an outlet narrows them to its
    // view.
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
