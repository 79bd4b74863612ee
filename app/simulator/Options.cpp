/*
 * Reads the simulator's command-line arguments into Options and builds the help text. parseOptions
 * walks the arguments once, so a later repeat of an option overwrites an earlier one, and the
 * first problem ends the walk.
 */
#include "app/simulator/Options.hpp"

#include "platform/ui/DeviceProfile.hpp"

namespace simulator {

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    // Answers a copy of the result with the message set; the options read so far stay in it.
    auto fail = [&](const std::string& message) {
        parsed.error = message;
        return parsed;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help does not stop the walk, so "--help --bogus" still fails on the unknown option.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--landscape") {
            o.landscape = true;
            continue;
        }
        if (arg == "--airplane") {
            o.airplane = true;
            continue;
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (arg == "--device" || arg == "--home" || arg == "--session" || arg == "--shots") {
            // The next argument is taken as the value whatever it looks like: "--home --window"
            // makes "--window" the home. A missing or empty value fails.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return fail(arg + " needs a value");
            const std::string& value = args[++i];
            if (arg == "--device") {
                // Only a name the device profiles know is kept, so runProgram can dereference the
                // lookup for o.device without checking it again.
                if (!platform::DeviceProfile::named(value))
                    return fail("no device profile \"" + value + "\"");
                o.device = value;
            } else if (arg == "--home") {
                o.home = value;
            } else if (arg == "--session") {
                o.session = value;
            } else {
                o.shots = value;
            }
            continue;
        }
        // Any argument not matched above, a bare value included, is an error.
        return fail("unknown option \"" + arg + "\"");
    }
    return parsed;
}

std::string usageText() {
    std::string devices;
    // One line per device profile, in the order all() lists them, with sizes cut to whole points:
    // a width of 390.5 shows as 390.
    for (const auto& p : platform::DeviceProfile::all()) {
        devices += "                     " + p.name + " (" +
                   std::to_string(static_cast<int>(p.portraitSize.width)) + " x " +
                   std::to_string(static_cast<int>(p.portraitSize.height)) +
                   (p.isTablet() ? ", tablet" : ", phone") +
                   (p.hasHomeIndicator() ? ", home indicator" : "") + ")\n";
    }
    // The device list is spliced in under the --device line, so the help always shows the profiles
    // the program actually has.
    return "usage: velmorant [options]\n"
           "Runs the app on a simulated device, from a session script or an interactive\n"
           "prompt (when standard input is a terminal and no script is given).\n"
           "\n"
           "  --device NAME      the device profile (default phone):\n" +
           devices +
           "  --landscape        start in landscape\n"
           "  --airplane         the device in airplane mode: nothing goes out on the network\n"
           "  --home DIR         the app home with the app's files and its log, velmorant.log\n"
           "                     (default ./velmorant-home)\n"
           "  --session FILE     run the commands of FILE, stopping at the first error\n"
           "  --shots DIR        where screenshots go (default <home>/Screenshots)\n"
           "  --window           show the screen in a window on the desktop, the app on the\n"
           "                     real clock (a session script plays in real time; without\n"
           "                     one, the prompt still takes commands)\n"
           "  --help             this text\n"
           "\n"
           "In the window the mouse is one finger: press, move and release. The keys:\n"
           "  Ctrl + wheel       pinch the map about the pointer (a touchpad pinch too,\n"
           "                     where the desktop sends it as Ctrl + wheel)\n"
           "  text, Backspace, Return\n"
           "                     type into the text field that has the focus\n"
           "  Ctrl+Left          turn the device to the left (counter-clockwise)\n"
           "  Ctrl+Right         turn the device to the right (clockwise)\n"
           "  Ctrl+H             the home button: the app to the background, again: back\n"
           "  Ctrl+S             a screenshot into the screenshot folder (window-N.png)\n"
           "Closing the window ends the program.\n"
           "\n"
           "Type `help` at the prompt, or see the session scripts in resources/sessions,\n"
           "for the commands.\n";
}

}  // namespace simulator
