/*
 * Drives the app, and small screens built for the tests, through the simulator's text commands,
 * and checks what each command does, what it refuses and the exact message it gives. `TestScreen`,
 * `TestDelegate` and `MapDelegate` are application delegates and screens that a `Setup` factory
 * hands to a `Simulator`. The test keeps its own pointer to the delegate, so after each command it
 * can read counters, fields and map cameras directly. `SimulatorTest` gives every `Simulator` the
 * fresh home and its Screenshots folder. `runProgram` calls the command-line entry with string
 * streams, so exit codes 0, 1 and 2 and the printed text can be checked. A `Simulator` must
 * `launch` before `execute`, and a test shuts one down before the next one launches.
 */
#include "app/simulator/Simulator.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/simulator/Options.hpp"
#include "app/simulator/Program.hpp"
#include "app/simulator/ViewFinder.hpp"
#include "core/AppGlobals.hpp"
#include "kit/PopMenu.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/AirplaneMode.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/MapView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/AlertController.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

using simulator::CommandResult;
using simulator::Simulator;

namespace {

// A screen of a title, three buttons (one without an outlet), a hidden button
// and a text field, loaded from a layout file; "Ask me" presents an alert and
// "Pick" shows a popup menu.
class TestScreen : public platform::ViewController, public PopMenuDelegate {
  public:
    // The layout file supplies the views. `registerOutlets` then binds them by name to the fields
    // below and wires the named actions to lambdas.
    TestScreen() { setLayoutPath(VELMORANT_TEST_DATA "/layouts/SimulatorTestScreen.json"); }

    // Filled by `registerOutlets` from the layout's outlet names. The hidden button and the "Ask
    // me" button (no outlet) let the tests check that finding views by outlet and by title skips
    // hidden views and copes with a missing outlet.
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Button> saveButton;
    std::shared_ptr<platform::Button> hiddenButton;
    std::shared_ptr<platform::Button> pickButton;
    std::shared_ptr<platform::TextField> nameField;
    // Counts each `savePressed` action. A double tap adds two, so the tests compare it with the
    // sum of the taps sent.
    int saves = 0;
    // The title of the alert button last chosen. It stays empty until an answer reaches the
    // alert's handler.
    std::string answered;
    // Menu rows in the order they were chosen, as zero-based indexes. The `menu` command takes
    // one-based numbers, so "menu 2" is recorded here as 1.
    std::vector<long> picked;

    // Called by the popup menu when a row is chosen. It only records the index, so the tests can
    // check which row the simulator picked.
    void popMenuDidSelectedAtIndex(long index, PopMenu&) override { picked.push_back(index); }

    // Each name must match an outlet or action in the layout file. A view whose outlet is not
    // bound here is still on screen, but `texts` prints it without a bracketed name.
    void registerOutlets(platform::OutletRegistry& r) override {
        r.outlet("titleLabel", titleLabel);
        r.outlet("saveButton", saveButton);
        r.outlet("hiddenButton", hiddenButton);
        r.outlet("pickButton", pickButton);
        r.outlet("nameField", nameField);
        r.action("pickPressed", [this](const auto&) {
            // The popup menu takes its delegate as a shared pointer. `shared_from_this` gives the
            // controller's own base type, so it is cast back to `TestScreen` to be passed as the
            // `PopMenuDelegate`.
            auto self = std::dynamic_pointer_cast<TestScreen>(shared_from_this());
            PopMenu::showPop(pickButton, {"Polygon", "Line", "Circle"}, {}, 160, std::nullopt, self,
                             1);
        });
        r.action("savePressed", [this](const auto&) { ++saves; });
        // Builds a two-button alert whose handlers both write `answered`. The `answer` command can
        // then be checked both for the button it pressed and for the error listing the two titles
        // when asked for another.
        r.action("askPressed", [this](const auto&) {
            auto alert = platform::AlertController::make("Leave?", "Nothing is saved yet.",
                                                         platform::AlertControllerStyle::Alert);
            for (const char* title : {"Keep", "Discard"}) {
                alert->addAction(platform::AlertAction::make(
                    title, platform::AlertActionStyle::Default,
                    [this](platform::AlertAction& a) { answered = a.title(); }));
            }
            present(alert, false);
        });
    }
};

class TestDelegate : public platform::ApplicationDelegate {
  public:
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<TestScreen> screen;

    // A bare window whose root is the test screen, with no navigation controller. Commands
    // therefore act straight on the layout's views.
    bool didFinishLaunching(platform::Application&) override {
        window = std::make_shared<platform::Window>();
        screen = std::make_shared<TestScreen>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
};

// A screen that is all map, of either engine, with a touchable view in its
// middle where a point would be.
class MapDelegate : public platform::ApplicationDelegate {
  public:
    // `kit_` picks the engine. Only the matching one of `map` and `kitMap` is ever created, so the
    // other stays null.
    explicit MapDelegate(bool kit) : kit_(kit) {}

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::MapView> map;
    std::shared_ptr<platform::KitMapView> kitMap;

    // Both engines start on the same centre. The map fills the window's bounds and is the screen's
    // whole view, so the `pan` and `zoom` commands find it as the map on the screen.
    bool didFinishLaunching(platform::Application&) override {
        window = std::make_shared<platform::Window>();
        auto screen = std::make_shared<platform::ViewController>();
        std::shared_ptr<platform::View> view;
        if (kit_) {
            kitMap = std::make_shared<platform::KitMapView>(
                window->bounds(), platform::KitCameraPosition({48.137, 11.575}, 12));
            view = kitMap;
        } else {
            map = std::make_shared<platform::MapView>(window->bounds());
            map->setRegion(platform::makeCoordinateRegion({48.137, 11.575}, 0.05, 0.05), false);
            view = map;
        }
        // A 40-point square centred at 195, 422, which is half of the 390 x 844 phone screen. It
        // sits over the map's middle so that a pinch on it tests fingers that land on a subview of
        // the map.
        view->addSubview(std::make_shared<platform::View>(platform::Rect(175, 402, 40, 40)));
        screen->setView(view);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }

    // Reads the zoom from whichever engine was built. The tests compare it with the level a
    // command reports or a pinch should reach.
    double zoomLevel() const { return kit_ ? kitMap->camera().zoom : map->viewport().zoomLevel(); }
    // Sets the camera's bearing or heading in degrees, so that pans and pinches are checked on a
    // turned map as well as a north-up one.
    void turn(double degrees) {
        if (kit_) {
            auto camera = kitMap->camera();
            camera.bearing = degrees;
            kitMap->setCamera(camera);
        } else {
            auto camera = map->camera();
            camera.heading = degrees;
            map->setCamera(camera);
        }
    }
    // Where the coordinate is, less the middle of the map.
    platform::Point offsetFromMiddle(const platform::Coordinate& c) const {
        // The two engines share only the `View` base, so the reference is taken through it to read
        // the bounds. The projection is then asked in each engine's own way.
        platform::View& view = kit_ ? static_cast<platform::View&>(*kitMap) : *map;
        platform::Point p = kit_ ? kitMap->projection().pointForCoordinate(c)
                                 : map->pointForCoordinate(c, map.get());
        // Subtracting half the width and height gives the offset from the middle. A coordinate
        // brought exactly to the middle yields 0, 0.
        return {p.x - view.bounds().width() / 2, p.y - view.bounds().height() / 2};
    }

  private:
    bool kit_;
};

class SimulatorTest : public testsupport::FreshServices {
  protected:
    // The base fixture's fresh home must exist before the service settings are written into it.
    // Hence the base `SetUp` runs first.
    void SetUp() override {
        FreshServices::SetUp();
        // The network monitor watches a closed loopback port, never a real host.
        testsupport::writeServiceSettings(
            R"({"monitor": {"scheme": "http", "host": "127.0.0.1:9"}})");
    }

    // Screenshots are written under the test's home, so each test starts with none and can check
    // that a named PNG exists or not.
    std::string shots() const { return home() + "/Screenshots"; }

    // Every simulator in these tests gets the same home and screenshot folder. The factory decides
    // which app delegate it launches.
    simulator::Setup setupWith(simulator::DelegateFactory factory) const {
        simulator::Setup s;
        s.home = home();
        s.shots = shots();
        s.makeDelegate = std::move(factory);
        return s;
    }

    // The screen the app launched on.
    static std::shared_ptr<VelmorantViewController> measuringScreenOf(const VEDelegate& delegate) {
        // Returns null when the root is not a navigation controller, or when its top screen is not
        // the measuring screen. Callers assert on the result before using it.
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
            delegate.window->rootViewController());
        return navigation ? std::dynamic_pointer_cast<VelmorantViewController>(
                                navigation->topViewController())
                          : nullptr;
    }

    // The first-run guide's three tips, each closed by a tap.
    static void closeTheGuide(Simulator& sim) {
        // One second for the guide to appear, then a tap low on the screen and a short wait for
        // each of the three tips. A failing line stops the helper with the line and its error.
        for (const char* line : {"wait 1", "tap 195 600", "wait 0.5", "tap 195 600", "wait 0.5",
                                 "tap 195 600", "wait 0.5"}) {
            CommandResult r = sim.execute(line);
            ASSERT_TRUE(r.ok) << line << ": " << r.error;
        }
    }

    // Always the same path, so each call replaces the previous script. A loop can write one case
    // after another.
    std::string writeScript(const std::string& text) const {
        std::string path = home() + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }

    struct Run {
        int code;
        std::string out, err;
    };
    // `terminal` tells the program whether its input is interactive. When false, piped input runs
    // as a script that stops at the first error; when true, a prompt reports errors and carries
    // on.
    Run runProgram(std::vector<std::string> args, const std::string& input = "",
                   bool terminal = false) {
        std::istringstream in(input);
        std::ostringstream out, err;
        // Each run gets a new app delegate from the factory. A run through the program never sees
        // a delegate left over from another run.
        int code = simulator::runProgram(args, [] { return std::make_shared<VEDelegate>(); },
                                         {in, out, err, terminal});
        return {code, out.str(), err.str()};
    }

    static bool contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(SimulatorTest, SessionScriptLaunchesTheAppAndWritesItsScreenshot) {
    // The comment line is skipped, and `quit` ends the session. The screenshot after it must never
    // be taken.
    std::string script = writeScript(
        "# launch, look, leave\n"
        "wait 1\n"
        "screenshot launched\n"
        "quit\n"
        "screenshot never\n");
    Run run = runProgram({"--home", home(), "--session", script});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "app home: " + home())) << run.out;
    EXPECT_TRUE(contains(run.out, "screenshot " + shots() + "/launched.png")) << run.out;

    // The phone's whole screen at its scale, showing the launched root screen.
    platform::Image shot = platform::Image::fromPNGFile(shots() + "/launched.png");
    ASSERT_FALSE(shot.isEmpty());
    // The phone profile is 390 x 844 points at scale 3, so the PNG is 1170 x 2532 pixels.
    EXPECT_EQ(shot.pixelWidth(), 390 * 3);
    EXPECT_EQ(shot.pixelHeight(), 844 * 3);
    // Under the captions of the measuring screen's white toolbar.
    EXPECT_EQ(shot.pixelColor(351, 2490), platform::Color::whiteColor());
    // Nothing after quit ran; the app's files are in the home.
    EXPECT_FALSE(platform::FileManager::fileExists(shots() + "/never.png"));
    // The app's database was made inside the given home, which shows the home option reached the
    // app's documents folder.
    EXPECT_TRUE(platform::FileManager::fileExists(home() + "/Documents/velmorant.db"));
}

TEST_F(SimulatorTest, FailingScriptStopsAtItsLineWithExitCodeOne) {
    struct Case {
        std::string script;
        std::string message;  // after "<file>:"
    };
    const Case cases[] = {
        {"wait 1\n\n# a comment\njump 3\nscreenshot after\n", "4: unknown command \"jump\""},
        {"tap\nscreenshot after\n", "1: tap: missing argument; usage: tap TARGET"},
        {"wait 0.1\nwait soon\nscreenshot after\n", "2: wait: \"soon\" is not a number"},
        {"tap \"Save\nscreenshot after\n", "1: a quote is not closed"},
        {"tap saveButton\nscreenshot after\n",
         "1: tap: no view on the screen has the outlet or title \"saveButton\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::string script = writeScript(c.script);
        Run run = runProgram({"--home", home(), "--session", script});
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(contains(run.err, script + ":" + c.message)) << run.err;
        // The failing line stops the script, so the screenshot on the next line is never written.
        EXPECT_FALSE(platform::FileManager::fileExists(shots() + "/after.png"));
    }
    // Commands from standard input that is not a terminal run as a script.
    Run piped = runProgram({"--home", home()}, "wait 1\nhop\n");
    EXPECT_EQ(piped.code, 1);
    EXPECT_TRUE(contains(piped.err, "<stdin>:2: unknown command \"hop\"")) << piped.err;
}

TEST_F(SimulatorTest, PromptReportsErrorsAndCarriesOn) {
    // As a terminal the prompt is printed. The error names only the line, not a file; the next
    // commands still run and `quit` ends with code 0.
    Run run = runProgram({"--home", home()}, "jump\nhelp\nscreenshot after\nquit\n", true);
    EXPECT_EQ(run.code, 0);
    EXPECT_TRUE(contains(run.err, "line 1: unknown command \"jump\"")) << run.err;
    EXPECT_TRUE(contains(run.out, "velmorant> ")) << run.out;
    EXPECT_TRUE(contains(run.out, "screenshot NAME")) << run.out;  // the help
    EXPECT_TRUE(platform::FileManager::fileExists(shots() + "/after.png"));
}

TEST_F(SimulatorTest, BadOptionsExitWithCodeTwo) {
    // Every option error exits with code 2 before any command runs. That includes a session path
    // that is a folder, which would otherwise read as an empty script and exit 0.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--device", "watch"}, "no device profile \"watch\""},
        {{"--device"}, "--device needs a value"},
        {{"--fast"}, "unknown option \"--fast\""},
        {{"--session", "/no/such/script.txt"}, "cannot read the session script"},
        // A folder read as nothing: no command ran, and the exit code was 0.
        {{"--home", home(), "--session", home()}, "is a folder"},
    };
    for (const auto& [args, message] : cases) {
        Run run = runProgram(args);
        EXPECT_EQ(run.code, 2) << message;
        EXPECT_TRUE(contains(run.err, message)) << run.err;
    }
    Run help = runProgram({"--help"});
    EXPECT_EQ(help.code, 0);
    // The help lists each device profile on its own line: two spaces, the name, then a
    // parenthesis.
    for (const char* device : {"phone", "phone-island", "phone-small", "tablet", "tablet-large"})
        EXPECT_TRUE(contains(help.out, std::string("  ") + device + " (")) << device;
}

TEST_F(SimulatorTest, CommandsFindViewsByOutletTitleAndPoint) {
    auto delegate = std::make_shared<TestDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    TestScreen& screen = *delegate->screen;

    // A target may be an outlet, a visible title, or an X Y point in screen points. A double tap
    // counts as two taps, so 1 + 1 + 1 + 2 gives 5 saves.
    for (const char* line : {"tap saveButton", "tap Save", "tap 95 142", "doubletap saveButton"})
        EXPECT_TRUE(sim.execute(line).ok) << line;
    EXPECT_EQ(screen.saves, 5);

    // A hidden button is not found by its outlet or its title.
    CommandResult hidden = sim.execute("tap hiddenButton");
    EXPECT_FALSE(hidden.ok);
    EXPECT_EQ(hidden.error, "tap: no view on the screen has the outlet or title \"hiddenButton\"");
    EXPECT_FALSE(sim.execute("tap Secret").ok);
    EXPECT_EQ(screen.saves, 5);

    // `texts` prints each visible text. Two spaces and the outlet in brackets follow when there is
    // one, so "Ask me" has no suffix and the hidden button is absent. With an argument, only that
    // outlet's view is printed.
    EXPECT_EQ(sim.execute("texts").output,
              (std::vector<std::string>{"Field survey  [titleLabel]", "Save  [saveButton]",
                                        "Ask me", "Pick  [pickButton]", "Name  [nameField]"}));
    EXPECT_EQ(sim.execute("texts saveButton").output,
              std::vector<std::string>{"Save  [saveButton]"});

    // Typing goes to the field that has the focus.
    CommandResult unfocused = sim.execute("type North");
    EXPECT_FALSE(unfocused.ok);
    EXPECT_EQ(unfocused.error, "type: no text field has the focus (tap one first)");
    ASSERT_TRUE(sim.execute("tap nameField").ok);
    // Inside a quoted argument, a backslash-escaped quote stands for a literal quote. The field
    // receives the text with its inner quotes.
    ASSERT_TRUE(sim.execute(R"(type "North \"field\" 2")").ok);
    EXPECT_EQ(screen.nameField->text(), "North \"field\" 2");

    // An alert is answered by a button's title.
    ASSERT_TRUE(sim.execute("tap \"Ask me\"").ok);
    // With the alert up, `texts` also prints the alert's lines, so the output grows past the
    // screen's five.
    EXPECT_TRUE(sim.execute("texts").output.size() > 5);
    // An unknown button title is refused and leaves the alert up. The error lists the titles in
    // the order they were added.
    CommandResult wrong = sim.execute("answer Maybe");
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.error,
              "answer: the alert has no button \"Maybe\" (it has \"Keep\", \"Discard\")");
    EXPECT_TRUE(sim.execute("answer Discard").ok);
    EXPECT_EQ(screen.answered, "Discard");
    // Answering dismisses the alert, so a second answer finds nothing to answer.
    EXPECT_EQ(sim.execute("answer Keep").error, "answer: no alert or sheet is on the screen");
}

TEST_F(SimulatorTest, MenuRowsArePickedByTitleOrNumber) {
    auto delegate = std::make_shared<TestDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    TestScreen& screen = *delegate->screen;
    // `menu` before any popup is shown is refused.
    EXPECT_EQ(sim.execute("menu Line").error, "menu: no popup menu is on the screen");

    // A row is given by title or by one-based number. Circle, 2 and 1 give indexes 2, 1 and 0.
    // Each round reopens the menu and waits, because choosing a row closes it.
    for (const char* row : {"Circle", "2", "1"}) {
        ASSERT_TRUE(sim.execute("tap Pick").ok);
        ASSERT_TRUE(sim.execute("wait 0.5").ok);
        CommandResult r = sim.execute(std::string("menu ") + row);
        EXPECT_TRUE(r.ok) << row << ": " << r.error;
        ASSERT_TRUE(sim.execute("wait 0.5").ok);
    }
    EXPECT_EQ(screen.picked, (std::vector<long>{2, 1, 0}));

    ASSERT_TRUE(sim.execute("tap Pick").ok);
    ASSERT_TRUE(sim.execute("wait 0.5").ok);
    // For three rows, 4 and 0 are out of range, 1.5 is not a whole number and Square is no title.
    // Each is refused with the list of rows, and nothing is recorded.
    for (const char* row : {"4", "0", "1.5", "Square"}) {
        EXPECT_EQ(sim.execute(std::string("menu ") + row).error,
                  std::string("menu: the menu has no row \"") + row +
                      "\" (it has \"Polygon\", \"Line\", \"Circle\")");
    }
    EXPECT_EQ(screen.picked.size(), 3u);
}

TEST_F(SimulatorTest, FingersPanAndZoomEitherMap) {
    for (bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "map view kit" : "platform map view");
        auto delegate = std::make_shared<MapDelegate>(kit);
        Simulator sim(setupWith([delegate] { return delegate; }));
        ASSERT_TRUE(sim.launch());

        // The reply gives the level with two decimals, and the map's own zoom must match it.
        CommandResult zoomed = sim.execute("zoom 15");
        ASSERT_TRUE(zoomed.ok) << zoomed.error;
        EXPECT_EQ(zoomed.output, std::vector<std::string>{"the map's zoom level is 15.00"});
        EXPECT_NEAR(delegate->zoomLevel(), 15, 1e-6);

        // Near and farther (several strokes), and on a turned map.
        const double headings[] = {0, 0, 30};
        const platform::Coordinate targets[] = {{48.14, 11.58}, {48.2, 11.45}, {48.1, 11.6}};
        for (int i = 0; i < 3; ++i) {
            delegate->turn(headings[i]);
            const platform::Coordinate& c = targets[i];
            CommandResult r =
                sim.execute(platform::format("pan %.6f %.6f", c.latitude, c.longitude));
            ASSERT_TRUE(r.ok) << r.error;
            platform::Point off = delegate->offsetFromMiddle(c);
            // After the pan the coordinate must be within half a point of the map's middle,
            // whatever the heading.
            EXPECT_LT(std::hypot(off.x, off.y), 0.5) << i;
            EXPECT_NEAR(delegate->zoomLevel(), 15, 1e-6);  // a pan keeps the scale
        }

        // A target too far away at zoom 15 is still not in the middle after 60 strokes. The pan
        // stops there and suggests zooming out.
        EXPECT_EQ(sim.execute("pan -33.86 151.21").error,
                  "pan: 60 strokes did not bring -33.86 151.21 to the middle of the map (zoom "
                  "out first)");
        // Latitude 86 is refused before any stroke, because the map accepts latitudes only within
        // 85 degrees. Zoom levels above 21 are refused in the same way.
        EXPECT_EQ(sim.execute("pan 86 0").error,
                  "pan: \"86 0\" is not a coordinate on the map (latitude within 85, longitude "
                  "within 180 degrees)");
        EXPECT_EQ(sim.execute("zoom 22").error, "zoom: \"22\" is not a zoom level (0 to 21)");
    }
}

// The window's Ctrl + wheel: the place under the pointer stays there while
// the map scales, as under two fingers.
TEST_F(SimulatorTest, APinchKeepsThePlaceUnderTheFingersOnEitherMap) {
    // `sim.pinch` stands in for the window's Ctrl + wheel. It takes a point and a change in zoom
    // levels.
    for (bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "map view kit" : "platform map view");
        auto delegate = std::make_shared<MapDelegate>(kit);
        Simulator sim(setupWith([delegate] { return delegate; }));
        ASSERT_TRUE(sim.launch());
        // These convert between screen points and coordinates for whichever engine is in use. With
        // a null view, the platform map's conversion works in window points.
        auto placeAt = [&](platform::Point p) {
            return kit ? delegate->kitMap->projection().coordinateForPoint(p)
                       : delegate->map->coordinateForPoint(p, nullptr);
        };
        auto pointOf = [&](const platform::Coordinate& c) {
            return kit ? delegate->kitMap->projection().pointForCoordinate(c)
                       : delegate->map->pointForCoordinate(c, nullptr);
        };
        // Off the middle, on a turned map, and on a view inside the map.
        const struct {
            double heading;
            platform::Point at;
            double levels;
        } pinches[] = {{0, {80, 200}, 1}, {30, {300, 650}, -0.75}, {30, {190, 420}, 0.5}};
        // The expected level adds up the pinches: the launch level, plus 1, minus 0.75, plus 0.5.
        double level = delegate->zoomLevel();
        for (const auto& p : pinches) {
            delegate->turn(p.heading);
            // The coordinate under the fingers is read before the pinch. Afterwards it must still
            // be within half a point of the same screen spot.
            platform::Coordinate held = placeAt(p.at);
            CommandResult r = sim.pinch(p.at, p.levels);
            ASSERT_TRUE(r.ok) << r.error;
            level += p.levels;
            EXPECT_NEAR(delegate->zoomLevel(), level, 1e-4);
            platform::Point now = pointOf(held);
            EXPECT_LT(std::hypot(now.x - p.at.x, now.y - p.at.y), 0.5)
                << p.at.x << " " << p.at.y << " went to " << now.x << " " << now.y;
        }
    }

    // Nothing to pinch: no map, or fingers on the measuring screen's add
    // button rather than its map.
    auto plain = std::make_shared<TestDelegate>();
    Simulator noMap(setupWith([plain] { return plain; }));
    ASSERT_TRUE(noMap.launch());
    // With no map on screen, the pinch is refused and names the cause.
    EXPECT_EQ(noMap.pinch({100, 100}, 1).error, "pinch: no map is on the screen");
    // The first simulator is shut down before the measuring app launches, so the key window read
    // next is the measuring app's.
    noMap.shutdown();
    auto app = std::make_shared<VEDelegate>();
    Simulator measuring(setupWith([app] { return app; }));
    ASSERT_TRUE(measuring.launch());
    auto window = platform::Application::shared().keyWindow();
    // Finds the add button in the measuring screen and pinches at its touch point in window
    // coordinates. The fingers land on the button, not the map, and the pinch is refused.
    auto button = simulator::findViewByOutlet(*window, "addMarkerBtn");
    ASSERT_TRUE(button);
    EXPECT_EQ(measuring.pinch(simulator::touchPointOf(*window, *button), 1).error,
              "pinch: the fingers are not on the map");
}

TEST_F(SimulatorTest, MalformedCommandsAreRefusedWithoutActing) {
    auto delegate = std::make_shared<TestDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    // Each line is refused before it acts. Points must lie within 0 0 to 390 844, so -1, 845, -0.5
    // and 1e308 fail. An empty target fails instead of tapping some view without an outlet.
    const std::pair<const char*, const char*> cases[] = {
        {"fly away", "unknown command \"fly\" (type help for the list)"},
        {"wait 1 2", "wait: too many arguments; usage: wait SECONDS"},
        {"wait -1", "wait: \"-1\" is not a number of seconds (0 to 86400)"},
        {"wait 0x10", "wait: \"0x10\" is not a number of seconds (0 to 86400)"},
        {"tap 10 north", "tap: \"10 north\" is not a point (X Y in points)"},
        {"drag 0 0 10 x", "drag: \"x\" is not a number"},
        {"rotate sideways",
         "rotate: \"sideways\" is not an orientation (portrait, landscape, left, right, "
         "upsidedown)"},
        {"screenshot ../outside",
         "screenshot: \"../outside\" is not a usable name (letters, "
         "digits, - _ and . only)"},
        {"pan 48.1 11.5", "pan: no map is on the screen"},
        {"zoom 15", "zoom: no map is on the screen"},
        {"return", "return: no text field has the focus (tap one first)"},
        {"place Nowhere 91 0",
         "place: \"91 0\" is not a coordinate (latitude within 90, longitude within 180 degrees)"},
        {"place Nowhere 0", "place: missing argument; usage: place TEXT LATITUDE LONGITUDE"},
        {"tool line", "unknown command \"tool\" (type help for the list)"},
        // These tapped some view without an outlet, and moved a map to NaN.
        {"tap \"\"", "tap: the target is empty (give an outlet, a visible title, or X Y)"},
        {"texts \"\"", "texts: no view on the screen has the outlet \"\""},
        {"tap -1 5", "tap: the point -1 5 is off the screen (0 0 to 390 844)"},
        {"doubletap 100 845", "doubletap: the point 100 845 is off the screen (0 0 to 390 844)"},
        {"drag 100 400 1e308 400", "drag: the point 1e+308 400 is off the screen (0 0 to 390 844)"},
        {"drag -0.5 400 100 400", "drag: the point -0.5 400 is off the screen (0 0 to 390 844)"},
    };
    for (const auto& [line, message] : cases) {
        CommandResult r = sim.execute(line);
        EXPECT_FALSE(r.ok) << line;
        EXPECT_EQ(r.error, message);
    }
    // The screenshot name with a path was refused, so nothing was written outside the folder. No
    // tap reached the save button either.
    EXPECT_FALSE(platform::FileManager::fileExists(home() + "/outside.png"));
    EXPECT_EQ(delegate->screen->saves, 0);
    // Blank lines and comments do nothing.
    EXPECT_TRUE(sim.execute("   # just a note").ok);
    EXPECT_TRUE(sim.execute("").ok);
}

TEST_F(SimulatorTest, AirplaneModeIsAnOptionAndASettingOfTheDevice) {
    // The option only sets a flag. With no options it is off, and the usage text names it.
    simulator::ParsedOptions parsed = simulator::parseOptions({"--airplane"});
    ASSERT_TRUE(parsed.error.empty());
    EXPECT_TRUE(parsed.options.airplane);
    EXPECT_FALSE(simulator::parseOptions({}).options.airplane);
    EXPECT_TRUE(contains(simulator::usageText(), "--airplane"));

    // The profile's airplane setting reaches both the device and its airplane switch. After
    // shutdown the switch is back to the default phone's value, off.
    for (bool airplane : {true, false}) {
        simulator::Setup setup = setupWith([] { return std::make_shared<TestDelegate>(); });
        setup.profile.airplaneMode = airplane;
        Simulator sim(setup);
        ASSERT_TRUE(sim.launch());
        EXPECT_EQ(platform::Device::current().profile().airplaneMode, airplane);
        EXPECT_EQ(platform::AirplaneMode::deviceSwitch(), airplane);
        sim.shutdown();
        EXPECT_FALSE(platform::AirplaneMode::deviceSwitch());  // the default phone again
    }
    // The program prints the profile, and airplane mode appears in its description.
    Run run = runProgram({"--home", home(), "--airplane", "--session", writeScript("wait 1\n")});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "(390 x 844, portrait, airplane mode)")) << run.out;
}

TEST_F(SimulatorTest, ASearchAndAToolChoiceOnTheMeasuringScreen) {
    auto delegate = std::make_shared<VEDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    auto screen = measuringScreenOf(*delegate);
    ASSERT_TRUE(screen);

    // The geocoder's answer, then the search typed and sent with return.
    for (const char* line : {"place \"Tempelhofer Feld\" 52.475 13.405", "tap topbarSearchField",
                             "type \"Tempelhofer Feld\"", "return", "wait 1"}) {
        CommandResult r = sim.execute(line);
        ASSERT_TRUE(r.ok) << line << ": " << r.error;
    }
    EXPECT_NEAR(screen->mapView->centerCoordinate().latitude, 52.475, 1e-9);
    EXPECT_NEAR(screen->mapView->centerCoordinate().longitude, 13.405, 1e-9);
    EXPECT_FALSE(screen->topbarSearchField->isFirstResponder());

    // The first-run guide's three tips, each closed by a tap anywhere.
    for (int tip = 0; tip < 3; ++tip) {
        ASSERT_TRUE(sim.execute("tap 195 600").ok);
        ASSERT_TRUE(sim.execute("wait 0.5").ok);
    }

    // The tool menu of the tool button: an empty shape takes the tool's
    // type; after a point, the tool starts the next shape. The choice is
    // kept for the next launch.
    for (const char* line : {"tap toolBtn", "wait 0.5", "menu Line", "wait 0.5"}) {
        CommandResult r = sim.execute(line);
        ASSERT_TRUE(r.ok) << line << ": " << r.error;
    }
    ASSERT_EQ(screen->nMeasureObj->shapesArray.size(), 1u);
    EXPECT_EQ(screen->nMeasureObj->shapesArray[0]->shapeType, ShapeTypeLine);
    // One point makes the current shape non-empty, so the next tool choice must start a second
    // shape.
    ASSERT_TRUE(sim.execute("tap addMarkerBtn").ok);
    EXPECT_EQ(screen->pointsArray->size(), 1u);
    // Row 4 of the tool menu gives a circle. It is a new second shape, and the choice is stored
    // both in the app's globals and in user defaults for the next launch.
    for (const char* line : {"tap toolBtn", "wait 0.5", "menu 4", "wait 0.5"}) {
        CommandResult r = sim.execute(line);
        ASSERT_TRUE(r.ok) << line << ": " << r.error;
    }
    ASSERT_EQ(screen->nMeasureObj->shapesArray.size(), 2u);
    EXPECT_EQ(screen->nMeasureObj->shapesArray[1]->shapeType, ShapeTypeCircle);
    EXPECT_EQ(screen->shapeSelectedIdx, 2);
    EXPECT_EQ(AppGlobals::shared().selectedToolIndex, ShapeTypeCircle);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("KEY_TOOL_SELECTED_IDX"),
              ShapeTypeCircle);
    // The screen's static label shows the chosen tool's name.
    EXPECT_EQ(screen->measureStaticLabel->text(), "CIRCLE");
}

TEST_F(SimulatorTest, AnEngineChoiceSwitchesTheMeasuringScreensMap) {
    auto delegate = std::make_shared<VEDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(
        delegate->window->rootViewController());
    auto screen =
        std::dynamic_pointer_cast<VelmorantViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    // The screen's root view is kept so the test can check which map view is inside it after each
    // switch.
    platform::View* root = screen->view().get();

    // Chosen in the unit settings with fingers: stored, in the app's state,
    // and the screen has switched its map when the settings close.
    auto run = [&sim](const std::string& line) {
        CommandResult r = sim.execute(line);
        EXPECT_TRUE(r.ok) << line << ": " << r.error;
    };
    // Goes through settings, Units and Map engine, taps the row, then goes back three screens to
    // the measuring screen. The switch is checked only after the settings have closed.
    auto chooseEngine = [&run](const std::string& row) {
        for (const std::string line :
             {"tap settingBtn", "wait 1", "tap Units", "wait 1", "tap \"Map engine\"", "wait 1"})
            run(line);
        run("tap " + row);
        for (const std::string line : {"wait 0.5", "tap backBtn", "wait 1", "tap backBtn", "wait 1",
                                       "tap backBtn", "wait 1"})
            run(line);
    };
    closeTheGuide(sim);
    chooseEngine("MapViewKit");
    // The kit engine is stored as 1. Switching back stores 0 and swaps the two map views in the
    // screen's hierarchy again.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("unitmaptype"), 1);
    EXPECT_EQ(AppGlobals::shared().mapEngine, MapEngineMapViewKit);
    ASSERT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(screen->gMapView);
    EXPECT_TRUE(screen->gMapView->isDescendantOf(root));
    EXPECT_FALSE(screen->mapView->isDescendantOf(root));
    // The fingers find the kit's map.
    const platform::Coordinate start = screen->gMapView->camera().target;
    // A small move from the kit map's current target. The pan must reach it within 1e-5 degrees,
    // which shows the commands found the kit's map.
    const platform::Coordinate next{start.latitude + 0.002, start.longitude + 0.003};
    CommandResult pan =
        sim.execute(platform::format("pan %.6f %.6f", next.latitude, next.longitude));
    ASSERT_TRUE(pan.ok) << pan.error;
    EXPECT_NEAR(screen->gMapView->camera().target.latitude, next.latitude, 1e-5);
    EXPECT_NEAR(screen->gMapView->camera().target.longitude, next.longitude, 1e-5);

    chooseEngine("\"Apple Maps\"");
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("unitmaptype"), 0);
    EXPECT_TRUE(screen->mapView->isDescendantOf(root));
    EXPECT_FALSE(screen->gMapView->isDescendantOf(root));
}

TEST_F(SimulatorTest, RotationFollowsTheAppsSetting) {
    auto make = [] { return std::make_shared<VEDelegate>(); };
    {
        Simulator sim(setupWith(make));
        ASSERT_TRUE(sim.launch());
        // A first launch does not rotate: the device turns, the interface stays.
        CommandResult r = sim.execute("rotate landscape");
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.output,
                  std::vector<std::string>{"the interface stays portrait: the app does not turn to "
                                           "landscape left"});
        // The user switches rotation on; it holds from the next launch.
        platform::UserDefaults::standard().setBool(true, "KEY_APP_AUTO_ROTATE");
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
    }
    Simulator sim(setupWith(make));
    ASSERT_TRUE(sim.launch());
    CommandResult r = sim.execute("rotate landscape");
    ASSERT_TRUE(r.ok);
    // With rotation on, the interface takes the landscape size 844 x 390. The screenshot is 2532 x
    // 1170 pixels at scale 3.
    EXPECT_EQ(r.output,
              std::vector<std::string>{"the interface turned to landscape left (844 x 390)"});
    ASSERT_TRUE(sim.execute("screenshot turned").ok);
    platform::Image shot = platform::Image::fromPNGFile(shots() + "/turned.png");
    EXPECT_EQ(shot.pixelWidth(), 844 * 3);
    EXPECT_EQ(shot.pixelHeight(), 390 * 3);
}

}  // namespace

namespace {

// A screen that takes no change of the field's text.
struct RefusingDelegate : platform::TextFieldDelegate {
    bool shouldChangeCharacters(platform::TextField&, platform::TextRange,
                                const std::string&) override {
        return false;
    }
};

// The app in the background used to take every command: after `background`,
// `tap addMarkerBtn` still added a point to the measurement.
TEST_F(SimulatorTest, TheAppInTheBackgroundTakesNoCommandOfItsScreen) {
    auto delegate = std::make_shared<VEDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    auto screen = measuringScreenOf(*delegate);
    ASSERT_TRUE(screen);
    closeTheGuide(sim);
    // The search field gets focus before the app goes to the background, so `type`, `clear` and
    // `return` would have had a target if they were not refused.
    ASSERT_TRUE(sim.execute("tap topbarSearchField").ok);

    ASSERT_TRUE(sim.execute("background").ok);
    const char* refused[] = {"tap addMarkerBtn",
                             "doubletap 195 400",
                             "drag 100 300 200 300",
                             "pan 52.5 13.4",
                             "zoom 12",
                             "type Berlin",
                             "clear",
                             "return",
                             "menu 1",
                             "answer OK",
                             "rotate landscape",
                             "screenshot unseen",
                             "texts"};
    for (const char* line : refused) {
        CommandResult r = sim.execute(line);
        EXPECT_FALSE(r.ok) << line;
        // The command word is the line up to its first space, or the whole line when it has none:
        // "tap addMarkerBtn" gives "tap" and "texts" gives "texts". Each refusal starts with that
        // word.
        std::string name(line, std::string(line).find(' ') == std::string::npos
                                   ? std::string(line).size()
                                   : std::string(line).find(' '));
        EXPECT_EQ(r.error, name +
                               ": the app is in the background, not on the screen (foreground "
                               "brings it back)");
    }
    EXPECT_FALSE(sim.pinch({195, 400}, 1).ok);
    // None of the refused commands touched the app: no point was added, the field is unchanged and
    // no screenshot was written.
    EXPECT_TRUE(screen->pointsArray->empty());
    EXPECT_EQ(screen->topbarSearchField->text(), "");
    EXPECT_FALSE(platform::FileManager::fileExists(shots() + "/unseen.png"));

    // Time passes and the geocoder learns places while the app is away.
    for (const char* line : {"wait 1", "place Home 52.5 13.4", "help", "background"})
        EXPECT_TRUE(sim.execute(line).ok) << line;
    // After `foreground`, the same tap that was refused adds the measurement's first point.
    ASSERT_TRUE(sim.execute("foreground").ok);
    ASSERT_TRUE(sim.execute("tap addMarkerBtn").ok);
    EXPECT_EQ(screen->pointsArray->size(), 1u);
}

// A script could only add to a field's text: `type` appends, and nothing
// emptied a field.
TEST_F(SimulatorTest, ClearEmptiesTheFocusedFieldForWhatIsTypedNext) {
    auto delegate = std::make_shared<TestDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    TestScreen& screen = *delegate->screen;
    // Like `type`, `clear` needs a focused field.
    EXPECT_EQ(sim.execute("clear").error, "clear: no text field has the focus (tap one first)");

    // `clear` empties the field so the next `type` starts from nothing. Without it the result
    // would be "NorthSouth".
    for (const char* line : {"tap nameField", "type North", "clear", "type South"})
        ASSERT_TRUE(sim.execute(line).ok) << line;
    EXPECT_EQ(screen.nameField->text(), "South");
    ASSERT_TRUE(sim.execute("clear").ok);
    // Clearing a field that is already empty succeeds and changes nothing.
    ASSERT_TRUE(sim.execute("clear").ok) << "an empty field stays empty";
    EXPECT_EQ(screen.nameField->text(), "");

    // The screen decides: one that refuses the change keeps the text.
    screen.nameField->setText("Kept");
    auto refusing = std::make_shared<RefusingDelegate>();
    screen.nameField->setDelegate(refusing);
    EXPECT_EQ(sim.execute("clear").error,
              "clear: the field kept its text (the screen did not take the change)");
    EXPECT_EQ(screen.nameField->text(), "Kept");
}

// The search field's clear button did nothing; it now empties the field
// and the search's results, as the clear command does.
TEST_F(SimulatorTest, TheSearchFieldsClearButtonEmptiesIt) {
    auto delegate = std::make_shared<VEDelegate>();
    Simulator sim(setupWith([delegate] { return delegate; }));
    ASSERT_TRUE(sim.launch());
    auto screen = measuringScreenOf(*delegate);
    ASSERT_TRUE(screen);
    closeTheGuide(sim);
    auto& field = *screen->topbarSearchField;

    // The first round empties the field with the field's own clear button, and the second with the
    // `clear` command. Both must empty the text and the search results and keep the focus.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "the button" : "the command");
        for (const char* line : {"tap topbarSearchField", "type \"Tempelhofer Feld\""})
            ASSERT_TRUE(sim.execute(line).ok) << line;
        ASSERT_EQ(field.text(), "Tempelhofer Feld");
        ASSERT_TRUE(field.isClearButtonShown());
        if (way == 0) {
            // The clear button's rect is in the field's coordinates. Converting to a null view
            // gives window points, and its middle is tapped as X Y.
            platform::Rect button = field.convertRectTo(field.clearButtonRect(), nullptr);
            ASSERT_TRUE(
                sim.execute(platform::format("tap %g %g", button.midX(), button.midY())).ok);
        } else {
            ASSERT_TRUE(sim.execute("clear").ok);
        }
        EXPECT_EQ(field.text(), "");
        EXPECT_TRUE(screen->searchArray.empty());
        EXPECT_TRUE(field.isFirstResponder());
        ASSERT_TRUE(sim.execute("type Berlin").ok);
        EXPECT_EQ(field.text(), "Berlin");
        // Each round ends with an empty field and editing finished, so the next round's typing
        // does not append to old text.
        ASSERT_TRUE(sim.execute("clear").ok);
        ASSERT_TRUE(sim.execute("return").ok);
    }
}

// A home that cannot hold the app's files used to let the app launch and
// report "cannot make the folder" over and over, then exit with 0.
TEST_F(SimulatorTest, AnUnusableHomeStopsBeforeTheLaunchWithCodeTwo) {
    // A plain file where a folder is expected makes `--home` and `--shots` unusable, and a folder
    // cannot be made beneath it.
    const std::string file = home() + "/a-file";
    std::ofstream(file) << "not a folder";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--home", file}, "velmorant: --home: " + file + " is not a folder"},
        {{"--home", file + "/home"}, "velmorant: --home: cannot make the folder " + file + "/home"},
        {{"--home", "/proc/velmorant-home"},
         "velmorant: --home: cannot make the folder /proc/velmorant-home"},
        {{"--home", home() + "/fine", "--shots", file},
         "velmorant: --shots: " + file + " is not a folder"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(message);
        std::vector<std::string> all = args;
        // A session script is always given, so a launch that should not happen would be seen as a
        // tap on the app.
        all.insert(all.end(), {"--session", writeScript("tap addMarkerBtn\n")});
        Run run = runProgram(all);
        EXPECT_EQ(run.code, 2);
        // The error must start with the message, be its only line, and come before the launch,
        // which prints the app home line.
        EXPECT_EQ(run.err.rfind(message, 0), 0u) << run.err;
        // One line, and nothing launched.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_FALSE(contains(run.out, "app home:")) << run.out;
    }
    // Refusing the home left the file's content as it was.
    EXPECT_EQ(platform::FileManager::readFile(file), "not a folder");
}

// The app's log lines ("landscape 0" at each layout, "dbPath …") went to the
// terminal among the session's steps; they go to the log in the app home.
TEST_F(SimulatorTest, TheAppsLogGoesToAFileInTheHomeNamedAtTheEnd) {
    const std::string log = home() + "/velmorant.log";
    // The log already holds an earlier run. The new run must add to it after that text, not
    // replace it.
    std::ofstream(log) << "an earlier run\n";
    std::string script = writeScript("wait 1\ntap addMarkerBtn\nscreenshot one\n");
    // The process's own standard error, where the log's lines went, is
    // caught in a file for the run.
    const std::string caught = home() + "/stderr.txt";
    // Pending output goes to the real stderr before the redirect. Descriptor 2 is then pointed at
    // a file, and the original is restored after the run, so log lines written straight to the
    // process's stderr can be checked.
    std::fflush(stderr);
    const int savedError = ::dup(STDERR_FILENO);
    ASSERT_GE(savedError, 0);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    Run run = runProgram({"--home", home(), "--session", script});
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string processError = platform::FileManager::readFile(caught).value_or("<none>");
    // The app's log lines must appear in none of the three: the program's output, its error
    // stream, or the process's own stderr.
    for (const std::string* stream :
         std::initializer_list<const std::string*>{&run.out, &run.err, &processError}) {
        EXPECT_FALSE(contains(*stream, "landscape ")) << *stream;
        EXPECT_FALSE(contains(*stream, "dbPath")) << *stream;
    }
    EXPECT_EQ(processError, "");
    EXPECT_EQ(run.err, "");
    // The program's output ends with one line that names the log file's path.
    const std::string ending = "The app's log is in " + log + "\n";
    ASSERT_GE(run.out.size(), ending.size());
    EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending) << run.out;

    auto text = platform::FileManager::readFile(log);
    ASSERT_TRUE(text);
    // The log starts with the earlier run's text. A header line follows with the device profile,
    // then the app's own lines.
    EXPECT_EQ(text->rfind("an earlier run\n---- velmorant: phone (390 x 844, portrait), ", 0), 0u)
        << *text;
    EXPECT_TRUE(contains(*text, "\nlandscape 0\n")) << *text;
    EXPECT_TRUE(contains(*text, "\ndbPath ")) << *text;
}

}  // namespace
