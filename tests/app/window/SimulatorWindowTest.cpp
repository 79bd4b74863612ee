// The simulator's window on a desktop. A virtual X server (Xvfb) is the
// desktop, xdotool sends real X events for the person's mouse and keyboard
// and xwd captures what the window shows; the test skips where they are not
// installed. Every wait is bounded, and Xvfb and the program are killed on
// every way out of a test (and by the kernel if the test itself dies).

#include "app/window/SimulatorWindow.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/simulator/Simulator.hpp"
#include "app/simulator/ViewFinder.hpp"
#include "app/window/WindowFrame.hpp"
#include "library/MeasurementViewController.hpp"
#include "library/PointInfoCell.hpp"
#include "measure/VEDelegate.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/MapView.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/Window.hpp"
#include "platform/ui/sheets/ColorPickerViewController.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/ServiceSettingsFile.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgram = VELMORANT_BINARY_DIR "/app/velmorant";
// Every service of the app on a closed loopback port: nothing leaves the machine.
const char* const kClosedServices = R"({
  "monitor": {"scheme": "http", "host": "127.0.0.1:9"},
  "elevation": {"scheme": "http", "host": "127.0.0.1:9"},
  "tiles": {"standard": {"scheme": "http", "host": "127.0.0.1:9"},
            "keyed": {"scheme": "http", "host": "127.0.0.1:9"}}
})";

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// A program the test runs, in a process group of its own. Whatever the test
// does, the group ends with the object: asked to stop, then killed.
class Child {
  public:
    struct Launch {
        std::vector<std::string> argv;
        std::vector<std::string> setEnv;    // "NAME=value", replacing the test's own
        std::vector<std::string> unsetEnv;  // names to leave out
        bool withInput = false;             // a pipe to its standard input
        bool stderrToOutput = false;        // else the standard error goes to /dev/null
        int passFd = -1;                    // given to the program as its fd 3
    };

    explicit Child(const Launch& launch) {
        // Everything the child needs is made before the fork: between fork
        // and exec only async-signal-safe calls are allowed.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            std::string name = entry.substr(0, entry.find('='));
            bool dropped =
                std::find(launch.unsetEnv.begin(), launch.unsetEnv.end(), name) !=
                    launch.unsetEnv.end() ||
                std::any_of(launch.setEnv.begin(), launch.setEnv.end(),
                            [&](const std::string& s) { return s.rfind(name + "=", 0) == 0; });
            if (!dropped)
                env.push_back(entry);
        }
        env.insert(env.end(), launch.setEnv.begin(), launch.setEnv.end());
        std::vector<char*> argv, envp;
        for (const auto& a : launch.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        int out[2], in[2] = {-1, -1};
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        if (launch.withInput && ::pipe2(in, O_CLOEXEC) != 0)
            return;
        int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::dup2(launch.withInput ? in[0] : devnull, 0);
            ::dup2(out[1], 1);
            ::dup2(launch.stderrToOutput ? out[1] : devnull, 2);
            if (launch.passFd >= 0)
                ::dup2(launch.passFd, 3);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(devnull);
        ::close(out[1]);
        output_ = out[0];
        if (launch.withInput) {
            ::close(in[0]);
            input_ = in[1];
        }
        if (pid_ > 0) {
            ::setpgid(pid_, pid_);
            pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        }
    }

    ~Child() {
        closeInput();
        if (pid_ > 0 && !exited_) {
            ::kill(-pid_, SIGTERM);
            if (!waitExit(3))
                ::kill(-pid_, SIGKILL);
            if (!exited_)
                ::waitpid(pid_, nullptr, 0);
        }
        ::kill(-pid_, SIGKILL);  // anything it started and left behind
        for (int fd : {output_, pidfd_})
            if (fd >= 0)
                ::close(fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 && pidfd_ >= 0 && output_ >= 0; }

    void send(const std::string& line) {
        std::string text = line + "\n";
        if (input_ >= 0)
            (void)!::write(input_, text.data(), text.size());
    }
    void closeInput() {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
    }

    // Reads the output until `needle` comes after what earlier calls found;
    // false when the output ends or the time is up first.
    bool readUntil(const std::string& needle, double seconds) {
        auto deadline = after(seconds);
        while (true) {
            size_t at = text_.find(needle, consumed_);
            if (at != std::string::npos) {
                consumed_ = at + needle.size();
                return true;
            }
            if (!readSome(millisecondsLeft(deadline)))
                return false;
        }
    }

    // Waits for the program's end, reading its output meanwhile; its exit
    // code (-1 for a signal), or nothing when the time ran out.
    std::optional<int> waitExit(double seconds) {
        auto deadline = after(seconds);
        while (!exited_) {
            pollfd fds[2] = {{pidfd_, POLLIN, 0}, {output_, POLLIN, 0}};
            int n = ::poll(fds, output_ >= 0 ? 2 : 1, millisecondsLeft(deadline));
            if (n <= 0)
                return std::nullopt;
            if (fds[1].revents)
                readSome(0);
            if (fds[0].revents) {
                int status = 0;
                ::waitpid(pid_, &status, 0);
                exited_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        while (readSome(0)) {
        }
        return code_;
    }

    const std::string& output() const { return text_; }
    // What came after the last thing found.
    std::string rest() const { return text_.substr(consumed_); }
    // The output between the two last things found by readUntil.
    std::string since(size_t from) const { return text_.substr(from, consumed_ - from); }
    size_t position() const { return consumed_; }

  private:
    bool readSome(int timeoutMs) {
        if (output_ < 0)
            return false;
        pollfd p{output_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        ssize_t n = ::read(output_, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(output_);
            output_ = -1;
            return false;
        }
        text_.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int pidfd_ = -1;
    int output_ = -1;
    int input_ = -1;
    bool exited_ = false;
    int code_ = -1;
    std::string text_;
    size_t consumed_ = 0;
};

// Runs a short tool to its end; its output, or nothing when it failed or
// took longer than `seconds`.
std::optional<std::string> runTool(const std::vector<std::string>& argv, const std::string& display,
                                   double seconds = 20) {
    Child tool({argv, {"DISPLAY=" + display}, {}, false, false, -1});
    if (!tool.started())
        return std::nullopt;
    std::optional<int> code = tool.waitExit(seconds);
    if (code != 0)
        return std::nullopt;
    return tool.output();
}

// A virtual X server on a display number nobody uses (it picks one itself
// and says which when it is ready).
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& xvfb) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        server_.emplace(Child::Launch{
            {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            {},
            {},
            false,
            false,
            ready[1]});
        ::close(ready[1]);
        std::string number;
        auto deadline = after(20);
        while (number.find('\n') == std::string::npos) {
            pollfd p{ready[0], POLLIN, 0};
            char c[16];
            ssize_t n = 0;
            if (::poll(&p, 1, millisecondsLeft(deadline)) <= 0 ||
                (n = ::read(ready[0], c, sizeof c)) <= 0)
                break;
            number.append(c, static_cast<size_t>(n));
        }
        ::close(ready[0]);
        if (number.find('\n') != std::string::npos)
            name_ = ":" + number.substr(0, number.find('\n'));
    }

    // ":N", or empty when the server did not start.
    const std::string& name() const { return name_; }

  private:
    std::optional<Child> server_;
    std::string name_;
};

// An RGB picture: 0xRRGGBB per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// A window dump in the X Window Dump format of a true-colour window with 32
// bits a pixel, as xwd writes it; an empty picture for anything else.
Picture readWindowDump(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Picture picture;
    if (bytes.size() < 100)
        return picture;
    auto field = [&](int index) { return bigEndian32(bytes, static_cast<size_t>(index) * 4); };
    const uint32_t headerSize = field(0), width = field(4), height = field(5);
    const uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    const uint32_t masks[3] = {field(14), field(15), field(16)};
    const uint32_t colours = field(19);
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    if (bitsPerPixel != 32 || bytes.size() < start + static_cast<size_t>(bytesPerLine) * height)
        return picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const size_t at = start + static_cast<size_t>(y) * bytesPerLine + x * 4;
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                uint32_t b = static_cast<unsigned char>(bytes[at + i]);
                word |= byteOrder == 0 ? b << (8 * i) : b << (8 * (3 - i));
            }
            uint32_t rgb = 0;
            for (uint32_t mask : masks) {
                int shift = 0;
                while (mask && !((mask >> shift) & 1))
                    ++shift;
                rgb = (rgb << 8) | ((word & mask) >> shift);
            }
            picture.pixels.push_back(rgb);
        }
    }
    return picture;
}

// The image made `factor` times smaller, each pixel the mean of its block.
Picture shrink(const platform::Image& image, int factor) {
    platform::Image::PixelRows rows = image.pixelRows();
    Picture picture;
    picture.width = rows.width / factor;
    picture.height = rows.height / factor;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    uint32_t word;
                    std::memcpy(&word,
                                rows.data +
                                    static_cast<ptrdiff_t>(y * factor + dy) * rows.strideBytes +
                                    (x * factor + dx) * 4,
                                4);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (word >> (16 - 8 * c)) & 0xFF;
                }
            }
            uint32_t rgb = 0;
            for (uint32_t s : sum)
                rgb = (rgb << 8) | ((s + factor * factor / 2) / (factor * factor));
            picture.pixels.push_back(rgb);
        }
    }
    return picture;
}

struct Difference {
    double meanPerChannel = 0;  // 0 to 255
    double shareFarApart = 1;   // pixels with a channel more than kFarApart away
    static constexpr int kFarApart = 64;
};

Difference compare(const Picture& a, const Picture& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return d;
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        for (int shift : {16, 8, 0}) {
            int diff = std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                                static_cast<int>((b.pixels[i] >> shift) & 0xFF));
            total += diff;
            worst = std::max(worst, diff);
        }
        far += worst > Difference::kFarApart;
    }
    d.meanPerChannel = total / (3.0 * a.pixels.size());
    d.shareFarApart = static_cast<double>(far) / a.pixels.size();
    return d;
}

// Where the measuring screen's controls are on a phone, and where the map's
// middle lands after the search and two drags: the same steps by the
// simulator's own commands, in this process, on the virtual clock.
struct PhoneLayout {
    platform::Point searchField;
    platform::Point addButton;
    std::vector<platform::Coordinate> corners;  // the map's centre at each press of add
};

class SimulatorWindowTest : public testsupport::FreshServices {
  protected:
    // The two drags of the map, start to end, in window points: on the open
    // map, clear of the points and their value bubbles.
    static constexpr platform::Point kDrags[2][2] = {{{100, 300}, {250, 350}},
                                                     {{250, 300}, {150, 450}}};
    static constexpr const char* kTyped = "52.4750, 13.4050";

    PhoneLayout measurePhoneLayout() {
        testsupport::writeServiceSettings(kClosedServices);
        // The first-run guide has been seen, here and in the window's run:
        // its tips would take the first taps.
        platform::UserDefaults::standard().setBool(true, kKeyShowGuide0);
        if (!platform::UserDefaults::standard().synchronize())
            return {};
        auto delegate = std::make_shared<VEDelegate>();
        simulator::Setup setup;
        setup.home = home();
        setup.shots = home() + "/Screenshots";
        setup.makeDelegate = [delegate] { return delegate; };
        simulator::Simulator sim(setup);
        PhoneLayout layout;
        if (!sim.launch())
            return layout;
        const std::string typing = "type \"" + std::string(kTyped) + "\"";
        for (const std::string& line : {std::string("wait 1"), std::string("tap topbarSearchField"),
                                        typing, std::string("return"), std::string("wait 1")}) {
            if (!sim.execute(line).ok)
                return layout;
        }
        auto window = platform::Application::shared().keyWindow();
        auto navigation =
            std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
        auto screen =
            std::dynamic_pointer_cast<VelmorantViewController>(navigation->topViewController());
        layout.searchField = simulator::touchPointOf(
            *window, *simulator::findViewByOutlet(*window, "topbarSearchField"));
        layout.addButton =
            simulator::touchPointOf(*window, *simulator::findViewByOutlet(*window, "addMarkerBtn"));
        // A drag moves the map with the finger, so the place that was at the
        // middle less the drags comes to the middle.
        auto& map = *screen->mapView;
        platform::Point middle =
            map.convertPointTo({map.bounds().midX(), map.bounds().midY()}, nullptr);
        layout.corners.push_back(map.centerCoordinate());
        for (const auto& drag : kDrags) {
            middle = {middle.x - (drag[1].x - drag[0].x), middle.y - (drag[1].y - drag[0].y)};
            layout.corners.push_back(map.coordinateForPoint(middle, nullptr));
        }
        return layout;
    }

    std::string childHome() const { return home() + "/window-home"; }

    void writeChildSettings() const {
        std::filesystem::create_directories(childHome() + "/Preferences");
        std::ofstream(childHome() + "/Preferences/services.json") << kClosedServices;
        const std::string name =
            std::filesystem::path(platform::UserDefaults::standardFilePath()).filename();
        platform::UserDefaults child(childHome() + "/Preferences/" + name);
        child.setBool(true, kKeyShowGuide0);
        ASSERT_TRUE(child.synchronize());
    }

    // For a sanitizer build of the program: SDL's input-method support
    // opens D-Bus, whose library keeps its global state to the end (SDL
    // leaves D-Bus's own shutdown to the program), which the leak check
    // would count against the program.
    std::string leakSuppressions() const {
        std::string path = home() + "/lsan-suppressions.txt";
        std::ofstream(path) << "leak:libdbus-1.so\n";
        return "LSAN_OPTIONS=suppressions=" + path;
    }
};

std::string pointArgs(platform::Point p) {
    return platform::format("%d %d", static_cast<int>(std::lround(p.x)),
                            static_cast<int>(std::lround(p.y)));
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

// The steps to a triangle's shape detail with its colour picker open, as
// commands, and where a person's mouse goes in it on a phone: a cell of the
// picker's grid, its Done button, and the detail's colour swatch after.
struct ColourSteps {
    std::vector<std::string> toPicker;
    platform::Point cell;
    platform::Point done;
    platform::Point swatch;
};

bool colourNear(const platform::Color& a, const platform::Color& b) {
    return std::fabs(a.red - b.red) < 0.02 && std::fabs(a.green - b.green) < 0.02 &&
           std::fabs(a.blue - b.blue) < 0.02;
}

// The grid's cell clicked: hue 240° at 32.5 % lightness, HSL to RGB by hand.
constexpr int kClickedRow = 3, kClickedColumn = 8;
constexpr const char* kClickedHex = "#0000A6";

class ColourWindowTest : public SimulatorWindowTest {
  protected:
    ColourSteps measureColourSteps() {
        testsupport::writeServiceSettings(kClosedServices);
        platform::UserDefaults::standard().setBool(true, kKeyShowGuide0);
        if (!platform::UserDefaults::standard().synchronize())
            return {};
        auto delegate = std::make_shared<VEDelegate>();
        simulator::Setup setup;
        setup.home = home();
        setup.shots = home() + "/Screenshots";
        setup.makeDelegate = [delegate] { return delegate; };
        simulator::Simulator sim(setup);
        ColourSteps steps;
        if (!sim.launch())
            return steps;
        auto execute = [&](const std::vector<std::string>& lines) {
            for (const auto& line : lines) {
                if (!sim.execute(line).ok)
                    return false;
            }
            return true;
        };
        std::vector<std::string> triangle = {
            "pan 52.4750 13.4000", "zoom 15",          "pan 52.4740 13.3980", "tap addMarkerBtn",
            "pan 52.4790 13.3990", "tap addMarkerBtn", "pan 52.4760 13.4060", "tap addMarkerBtn",
            "pan 52.4745 13.4010"};
        if (!execute(triangle))
            return steps;
        auto window = platform::Application::shared().keyWindow();
        auto navigation =
            std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
        auto screen =
            std::dynamic_pointer_cast<VelmorantViewController>(navigation->topViewController());
        platform::Point inside = screen->mapView->pointForCoordinate({52.4774, 13.3998}, nullptr);
        std::vector<std::string> open = {"tap " + pointArgs(inside), "wait 0.6",
                                         "tap \"Shape colour\"", "wait 0.5"};
        if (!execute(open))
            return steps;
        auto picker = platform::SystemSheet::presented<platform::ColorPickerViewController>();
        if (!picker)
            return steps;
        window->layoutIfNeeded();
        auto cell = picker->gridCellFrame(kClickedRow, kClickedColumn);
        auto done = simulator::findViewByTitle(*window, "Done");
        if (!cell || !done)
            return steps;
        steps.cell = {cell->midX(), cell->midY()};
        steps.done = simulator::touchPointOf(*window, *done);
        if (!execute({std::string("answer \"") + kClickedHex + "\"", "answer Done", "wait 0.5"}))
            return steps;
        auto detail =
            std::dynamic_pointer_cast<MeasurementViewController>(navigation->topViewController());
        auto table = detail ? detail->tableView.lock() : nullptr;
        if (!table)
            return steps;
        table->layoutIfNeeded();
        auto row = std::dynamic_pointer_cast<PointInfoCell>(table->cellForRow(
            platform::IndexPath::forRow(static_cast<int>(detail->infosCount - 1), 1)));
        if (!row)
            return steps;
        steps.swatch = simulator::touchPointOf(*window, *row->bgColorView.lock());
        triangle.insert(triangle.end(), open.begin(), open.end());
        steps.toPicker = triangle;
        return steps;
    }

    // Every text of the stored measurements' rows, joined.
    std::string storedPlanTexts() const {
        sqlite3* db = nullptr;
        std::string all;
        if (sqlite3_open_v2((childHome() + "/Documents/velmorant.db").c_str(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "select * from plan", -1, &statement, nullptr) ==
                SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                        if (auto text = sqlite3_column_text(statement, i))
                            all += std::string(reinterpret_cast<const char*>(text)) + "|";
                    }
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return all;
    }
};

TEST_F(SimulatorWindowTest, WithoutADisplayTheWindowIsRefusedWithExitCodeTwo) {
    Child program({{kProgram, "--window", "--home", childHome()},
                   {},
                   {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                   false,
                   true,
                   -1});
    ASSERT_TRUE(program.started());
    std::optional<int> code = program.waitExit(30);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
    EXPECT_EQ(*code, 2);
    EXPECT_NE(program.output().find("--window: there is no display"), std::string::npos)
        << program.output();
    // It stopped before the app launched: no app home was filled.
    EXPECT_FALSE(std::filesystem::exists(childHome() + "/Documents/velmorant.db"));
}

TEST_F(SimulatorWindowTest, TheMouseAndKeyboardMeasureATriangleInTheWindowUnderXvfb) {
    const std::string xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool"),
                      xwd = findProgram("xwd");
    if (xvfb.empty() || xdotool.empty() || xwd.empty())
        GTEST_SKIP() << "Xvfb, xdotool and xwd are needed (make deps installs them)";

    const PhoneLayout layout = measurePhoneLayout();
    ASSERT_EQ(layout.corners.size(), 3u) << "the reference run on the virtual clock failed";

    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    writeChildSettings();
    Child program({{kProgram, "--window", "--device", "phone", "--home", childHome()},
                   {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", leakSuppressions()},
                   {"WAYLAND_DISPLAY"},
                   true,
                   true,
                   -1});
    ASSERT_TRUE(program.started());

    // The window names the device in its title.
    auto found = runTool({xdotool, "search", "--sync", "--onlyvisible", "--name",
                          "^Velmorant - phone, 390 x 844, portrait$"},
                         display.name(), 30);
    ASSERT_TRUE(found && !words(*found).empty()) << program.output();
    const std::string id = words(*found).front();
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), xdotool);
        return runTool(args, display.name()).has_value();
    };
    auto move = [&](platform::Point p) {
        std::vector<std::string> a{"mousemove", "--window", id};
        for (const auto& w : words(pointArgs(p)))
            a.push_back(w);
        return a;
    };
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // The program's clock lets the X events arrive and the map settle. The
    // texts inside an outlet's view follow; the search field's text, printed
    // last, shows that the commands before it have run.
    auto settle = [&](double seconds, const std::string& outlet = "") {
        program.send(platform::format("wait %g", seconds));
        if (!outlet.empty())
            program.send("texts " + outlet);
        program.send("texts topbarSearchField");
        size_t from = program.position();
        bool ok = program.readUntil("[topbarSearchField]", 30);
        return ok ? program.since(from) : std::string("(no answer) ") + program.rest();
    };

    // The search field: a click, the coordinate typed, return.
    // xdotool's "type" takes every word after it as text, so it comes last.
    ASSERT_TRUE(xdo(join({move(layout.searchField), {"click", "1", "type", kTyped}})));
    ASSERT_TRUE(xdo({"key", "Return"}));
    std::string field = settle(1);
    EXPECT_NE(field.find(std::string(kTyped) + "  [topbarSearchField]"), std::string::npos)
        << field;

    // Three points, the map dragged between them.
    ASSERT_TRUE(xdo(join({move(layout.addButton), {"click", "1"}})));
    settle(0.3);
    for (const auto& drag : kDrags) {
        platform::Point middle{(drag[0].x + drag[1].x) / 2, (drag[0].y + drag[1].y) / 2};
        ASSERT_TRUE(xdo(join({move(drag[0]),
                              {"mousedown", "1"},
                              move(middle),
                              move(drag[1]),
                              {"mouseup", "1"},
                              move(layout.addButton),
                              {"click", "1"}})));
        settle(0.3);
    }

    // The triangle's area, by GeographicLib on the WGS-84 ellipsoid, in the
    // first launch's unit (km², 3 decimals).
    GeographicLib::PolygonArea triangle(GeographicLib::Geodesic::WGS84());
    for (const auto& c : layout.corners)
        triangle.AddPoint(c.latitude, c.longitude);
    double perimeter = 0, areaSquareMetres = 0;
    triangle.Compute(false, true, perimeter, areaSquareMetres);
    const std::string area = platform::format("%.3fkm²", std::fabs(areaSquareMetres) / 1e6);
    std::string statistics = settle(1, "statisticView");
    EXPECT_NE(statistics.find(area + "  [statisticValueLabel]"), std::string::npos)
        << "expected " << area << " in\n"
        << statistics;

    // What the window shows, against the simulator's screenshot of the
    // same moment at the device's scale.
    program.send("screenshot same");
    ASSERT_TRUE(program.readUntil("same.png", 30)) << program.rest();
    const std::string dump = childHome() + "/window.xwd";
    ASSERT_TRUE(runTool({xwd, "-silent", "-id", id, "-out", dump}, display.name()));
    Picture shown = readWindowDump(dump);
    ASSERT_EQ(shown.width, 390);  // the phone's points, one pixel each
    ASSERT_EQ(shown.height, 844);
    platform::Image shot = platform::Image::fromPNGFile(childHome() + "/Screenshots/same.png");
    ASSERT_EQ(shot.pixelWidth(), 390 * 3);
    Difference d = compare(shown, shrink(shot, 3));
    // Text and edges are drawn at another scale, so they differ a little.
    EXPECT_LT(d.meanPerChannel, 3.0);
    EXPECT_LT(d.shareFarApart, 0.01);

    program.send("quit");
    std::optional<int> code = program.waitExit(20);
    EXPECT_EQ(code, std::optional<int>(0)) << program.output();
}

// The colour picker offered no colour; now a click on its grid chooses one,
// which the shape's row shows when Done is clicked and a save stores.
TEST_F(ColourWindowTest, AColourIsChosenWithTheMouseInTheWindowUnderXvfb) {
    const std::string xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool");
    if (xvfb.empty() || xdotool.empty())
        GTEST_SKIP() << "Xvfb and xdotool are needed (make deps installs them)";

    const ColourSteps steps = measureColourSteps();
    ASSERT_FALSE(steps.toPicker.empty()) << "the reference run on the virtual clock failed";

    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    writeChildSettings();
    Child program({{kProgram, "--window", "--device", "phone", "--home", childHome()},
                   {"DISPLAY=" + display.name(), "SDL_VIDEODRIVER=x11", leakSuppressions()},
                   {"WAYLAND_DISPLAY"},
                   true,
                   true,
                   -1});
    ASSERT_TRUE(program.started());
    auto found = runTool({xdotool, "search", "--sync", "--onlyvisible", "--name",
                          "^Velmorant - phone, 390 x 844, portrait$"},
                         display.name(), 30);
    ASSERT_TRUE(found && !words(*found).empty()) << program.output();
    const std::string id = words(*found).front();
    auto click = [&](platform::Point p) {
        std::vector<std::string> args{xdotool, "mousemove", "--window", id};
        for (const auto& w : words(pointArgs(p)))
            args.push_back(w);
        args.insert(args.end(), {"click", "1"});
        return runTool(args, display.name()).has_value();
    };
    // The commands have run, and the clicks before them arrived, once the
    // texts printed after a short wait show `expected`.
    auto shows = [&](const std::string& expected) {
        program.send("wait 0.3");
        program.send("texts");
        return program.readUntil(expected, 60);
    };

    for (const auto& line : steps.toPicker)
        program.send(line);
    // The picker opens on the triangle's colour, a polygon's default.
    ASSERT_TRUE(shows("#3CB900")) << program.rest();

    ASSERT_TRUE(click(steps.cell));
    ASSERT_TRUE(shows(kClickedHex)) << program.rest();
    ASSERT_TRUE(click(steps.done));
    ASSERT_TRUE(shows("Shape colour")) << program.rest();
    program.send("screenshot chosen");
    ASSERT_TRUE(program.readUntil("chosen.png", 30)) << program.rest();
    platform::Image shot = platform::Image::fromPNGFile(childHome() + "/Screenshots/chosen.png", 3);
    ASSERT_FALSE(shot.isEmpty());
    // The colour row's swatch.
    EXPECT_TRUE(colourNear(shot.colorAt(steps.swatch), platform::Color::rgba8(0, 0, 0xA6)));
    EXPECT_EQ(storedPlanTexts().find(kClickedHex), std::string::npos) << "stored only with a save";

    // The detail's save button stores the measurement with the colour.
    program.send("tap saveBtn");
    ASSERT_TRUE(shows("Shape colour")) << program.rest();
    EXPECT_NE(storedPlanTexts().find(kClickedHex), std::string::npos) << storedPlanTexts();

    program.send("quit");
    std::optional<int> code = program.waitExit(20);
    EXPECT_EQ(code, std::optional<int>(0)) << program.output();
}

}  // namespace
