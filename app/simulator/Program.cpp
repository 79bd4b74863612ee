#include "app/simulator/Program.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/simulator/Options.hpp"
#include "platform/foundation/Format.hpp"

namespace simulator {
namespace {

std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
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

}  // namespace

int runProgram(const std::vector<std::string>& args, const DelegateFactory& makeDelegate,
               ProgramIO io) {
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

    Setup setup;
    setup.profile = *platform::DeviceProfile::named(o.device);
    setup.profile.airplaneMode = setup.profile.airplaneMode || o.airplane;
    setup.landscape = o.landscape;
    setup.home = absolute(o.home);
    setup.shots = absolute(o.shots.empty() ? o.home + "/Screenshots" : o.shots);
    // A script is replayed the same on every run; a person at the prompt
    // sees time pass as it does.
    setup.clock = prompt ? platform::ClockMode::Real : platform::ClockMode::Virtual;
    setup.makeDelegate = makeDelegate;

    Simulator sim(setup);
    io.out << "velmorant: " << setup.profile.name << " ("
           << platform::format("%g x %g", setup.profile.portraitSize.width,
                               setup.profile.portraitSize.height)
           << (o.landscape ? ", landscape" : ", portrait")
           << (setup.profile.airplaneMode ? ", airplane mode" : "") << ")\n"
           << "app home: " << setup.home << "\n"
           << "screenshots: " << setup.shots << "\n"
           << std::flush;
    sim.launch();

    int code = 0;
    if (!o.session.empty())
        code = runScript(sim, scriptFile, o.session, io);
    else if (prompt)
        runPrompt(sim, io);
    else
        code = runScript(sim, io.in, "<stdin>", io);
    sim.shutdown();

    io.out << "The screenshots are in " << setup.shots << "\n"
           << "The app's files are in " << setup.home << "\n";
    return code;
}

}  // namespace simulator
