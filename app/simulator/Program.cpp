#include "app/simulator/Program.hpp"

#include <unistd.h>

#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "app/simulator/Options.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"

namespace simulator {
namespace {

std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// The app's log, in the app home: the terminal keeps to the commands and
// what they answer.
constexpr const char* kLogFileName = "velmorant.log";

// Makes the folder when missing. Empty when the app can keep its files
// there; else why not.
std::string unusableFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    std::error_code statError;
    auto status = std::filesystem::status(path, statError);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return path + " is not a folder";
    if (ec || !std::filesystem::is_directory(status))
        return "cannot make the folder " + path + (ec ? " (" + ec.message() + ")" : "");
    if (::access(path.c_str(), W_OK | X_OK) != 0)
        return "cannot write in the folder " + path;
    return "";
}

std::string startTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&now, &local))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

void print(std::ostream& out, const CommandResult& r) {
    for (const auto& line : r.output)
        out << line << "\n";
    out.flush();
}

// Runs the commands of a script; stops at the first failing one. A script
// that breaks off with a read error is an error too, not a short script.
int runScript(Simulator& sim, std::istream& script, const std::string& name, ProgramIO& io) {
    std::string line;
    int number = 1;
    for (; std::getline(script, line); ++number) {
        CommandResult r = sim.execute(line);
        print(io.out, r);
        if (!r.ok) {
            io.err << name << ":" << number << ": " << r.error << "\n";
            return 1;
        }
        if (r.quit)
            return 0;
    }
    if (script.bad()) {
        io.err << "velmorant: cannot read the session script " << name << " after line "
               << number - 1 << "\n";
        return 2;
    }
    return 0;
}

void runPrompt(Simulator& sim, ProgramIO& io) {
    io.out << "Type help for the commands, quit to end.\n";
    std::string line;
    for (int number = 1;; ++number) {
        io.out << "velmorant> " << std::flush;
        if (!std::getline(io.in, line)) {
            io.out << "\n";
            return;
        }
        CommandResult r = sim.execute(line);
        print(io.out, r);
        if (!r.ok)
            io.err << "line " << number << ": " << r.error << "\n";
        if (r.quit)
            return;
    }
}

// The lines of the program's input, read on a thread of their own so that
// the window stays live while nobody types. The input must live as long as
// the process (it is the standard input): a reader still waiting for a line
// when the program ends is left behind.
class InputLines {
  public:
    explicit InputLines(std::istream& in) : state_(std::make_shared<State>()) {
        // A tied input flushes its output stream before each read, which
        // the reader must not do while the main thread writes to it.
        in.tie(nullptr);
        reader_ = std::thread([state = state_, &in] {
            std::string line;
            while (std::getline(in, line)) {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->lines.push_back(line);
            }
            std::lock_guard<std::mutex> lock(state->mutex);
            state->ended = true;
        });
    }
    ~InputLines() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->ended)
            reader_.join();
        else
            reader_.detach();
    }
    InputLines(const InputLines&) = delete;
    InputLines& operator=(const InputLines&) = delete;

    bool hasLine() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return !state_->lines.empty();
    }
    std::optional<std::string> take() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->lines.empty())
            return std::nullopt;
        std::string line = std::move(state_->lines.front());
        state_->lines.pop_front();
        return line;
    }

  private:
    struct State {
        std::mutex mutex;
        std::deque<std::string> lines;
        bool ended = false;
    };
    std::shared_ptr<State> state_;
    std::thread reader_;
};

// The hardware keys' commands that the window has gathered.
void runWindowCommands(Simulator& sim, LiveWindow& window, ProgramIO& io) {
    window.pumpEvents();
    for (const auto& line : window.takeCommands()) {
        CommandResult r = sim.execute(line);
        print(io.out, r);
        if (!r.ok)
            io.err << r.error << "\n";
    }
}

// With the window: the script plays in real time, then (or without one) the
// commands of the input run as they come, until the window is closed or a
// command quits. A failing script line stops the script, not the window.
int runWindowed(Simulator& sim, LiveWindow& window, std::istream* script, const std::string& name,
                ProgramIO& io) {
    int code = 0;
    bool quit = false;
    if (script) {
        std::string line;
        for (int number = 1; std::getline(*script, line); ++number) {
            runWindowCommands(sim, window, io);
            if (window.isClosed())
                return code;
            CommandResult r = sim.execute(line);
            print(io.out, r);
            if (!r.ok) {
                io.err << name << ":" << number << ": " << r.error << "\n";
                code = 1;
                break;
            }
            if (r.quit) {
                quit = true;
                break;
            }
        }
        if (!quit && !window.isClosed())
            io.out << "The session script has ended; the window stays until it is closed.\n";
    }
    if (quit)
        return code;

    InputLines input(io.in);
    auto prompt = [&] {
        if (io.inIsTerminal)
            io.out << "velmorant> " << std::flush;
    };
    if (io.inIsTerminal)
        io.out << "Type help for the commands; quit or closing the window ends.\n";
    prompt();
    platform::RunLoop& loop = platform::RunLoop::main();
    for (int number = 1; !quit;) {
        loop.run([&] { return window.isClosed() || window.hasCommands() || input.hasLine(); });
        if (window.isClosed())
            break;
        runWindowCommands(sim, window, io);
        while (auto line = input.take()) {
            CommandResult r = sim.execute(*line);
            print(io.out, r);
            if (!r.ok)
                io.err << "line " << number << ": " << r.error << "\n";
            ++number;
            if (r.quit) {
                quit = true;
                break;
            }
            prompt();
        }
    }
    if (io.inIsTerminal)
        io.out << "\n";
    return code;
}

}  // namespace

int runProgram(const std::vector<std::string>& args, const DelegateFactory& makeDelegate,
               ProgramIO io, const WindowOpener& openWindow) {
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        io.err << "velmorant: " << parsed.error << "\n\n" << usageText();
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        io.out << usageText();
        return 0;
    }

    std::ifstream scriptFile;
    if (!o.session.empty()) {
        // A folder opens as a stream that reads nothing: it would run no
        // command and succeed.
        std::error_code ec;
        if (std::filesystem::is_directory(o.session, ec)) {
            io.err << "velmorant: the session script " << o.session << " is a folder\n";
            return 2;
        }
        scriptFile.open(o.session);
        if (!scriptFile) {
            io.err << "velmorant: cannot read the session script " << o.session << "\n";
            return 2;
        }
    }
    const bool prompt = o.session.empty() && io.inIsTerminal;

    // A home the app cannot keep its files in would have it launch and
    // report each file it failed to write; it stops here instead.
    const std::string home = absolute(o.home);
    const std::string shots = absolute(o.shots.empty() ? o.home + "/Screenshots" : o.shots);
    for (const auto& [option, folder] :
         {std::pair<const char*, const std::string&>{"--home", home}, {"--shots", shots}}) {
        std::string why = unusableFolder(folder);
        if (!why.empty()) {
            io.err << "velmorant: " << option << ": " << why << "\n";
            return 2;
        }
    }

    // The display is opened before the app launches, so that a run without
    // one stops before it has done anything.
    std::unique_ptr<LiveWindow> window;
    if (o.window) {
        std::string why = "this program cannot show a window";
        if (openWindow)
            window = openWindow(why);
        if (!window) {
            io.err << "velmorant: --window: " << why << "\n";
            return 2;
        }
    }

    Setup setup;
    setup.profile = *platform::DeviceProfile::named(o.device);
    setup.profile.airplaneMode = setup.profile.airplaneMode || o.airplane;
    setup.landscape = o.landscape;
    setup.home = home;
    setup.shots = shots;
    // A script is replayed the same on every run; a person at the prompt
    // or watching the window sees time pass as it does.
    setup.clock = prompt || window ? platform::ClockMode::Real : platform::ClockMode::Virtual;
    setup.makeDelegate = makeDelegate;

    const std::string logPath = (std::filesystem::path(home) / kLogFileName).string();
    platform::LogFile logFile(logPath);
    if (!logFile.isOpen())
        io.err << "velmorant: cannot write the log " << logPath << " (" << logFile.problem()
               << "); the app's log goes to the standard error\n";

    Simulator sim(setup);
    const std::string device = setup.profile.name + " (" +
                               platform::format("%g x %g", setup.profile.portraitSize.width,
                                                setup.profile.portraitSize.height) +
                               (o.landscape ? ", landscape" : ", portrait") +
                               (setup.profile.airplaneMode ? ", airplane mode" : "") + ")";
    // Runs follow one another in the log; each begins with a line of its own.
    platform::log("---- velmorant: %@, %@", device, startTime());
    io.out << "velmorant: " << device << "\n"
           << "app home: " << setup.home << "\n"
           << "screenshots: " << setup.shots << "\n"
           << std::flush;
    sim.launch();

    int code = 0;
    if (window) {
        std::string why;
        if (!window->show(sim, why)) {
            sim.shutdown();
            io.err << "velmorant: --window: " << why << "\n";
            return 2;
        }
        code = runWindowed(sim, *window, o.session.empty() ? nullptr : &scriptFile, o.session, io);
        window.reset();
    } else if (!o.session.empty())
        code = runScript(sim, scriptFile, o.session, io);
    else if (prompt)
        runPrompt(sim, io);
    else
        code = runScript(sim, io.in, "<stdin>", io);
    sim.shutdown();

    io.out << "The screenshots are in " << setup.shots << "\n"
           << "The app's files are in " << setup.home << "\n";
    if (logFile.isOpen())
        io.out << "The app's log is in " << logPath << "\n";
    return code;
}

}  // namespace simulator
