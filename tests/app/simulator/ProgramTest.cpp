// The program itself, run as a person runs it, on app homes where something
// stands at the app's own names or under a file-size limit (ulimit -f). Each
// run has an alarm: a program that waits for ever is ended and fails.

#include "app/simulator/Program.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/FreshServices.hpp"
#include "tests/support/Obstacles.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = VELMORANT_BINARY_DIR "/app/velmorant";

// Three corners of a field, then the first row of the save and share menu
// named `share`; `texts` prints what the screen shows after it.
std::string shareSession(const std::string& share) {
    return "wait 1\n"
           "tap 195 600\nwait 0.5\ntap 195 600\nwait 0.5\ntap 195 600\nwait 0.5\n"
           "place \"Tempelhofer Feld\" 52.4750 13.4050\n"
           "tap topbarSearchField\ntype \"Tempelhofer Feld\"\nreturn\nwait 1\n"
           "zoom 13.5\n"
           "pan 52.4823 13.3935\ntap addMarkerBtn\n"
           "pan 52.4800 13.4170\ntap addMarkerBtn\n"
           "pan 52.4690 13.4180\ntap addMarkerBtn\nwait 1\n"
           "tap saveBtn\nwait 0.5\nmenu \"" +
           share + "\"\nwait 0.3\ntexts\nwait 1\n";
}

struct Finished {
    int status = -1;     // as waitpid gives it
    std::string output;  // standard output and error
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProgramTest : public testsupport::FreshServices {
  protected:
    // Runs the program on the test's home with the session; `fileSizeLimit`
    // bytes (0: none) is the ulimit -f of its process.
    Finished run(const std::string& session, rlim_t fileSizeLimit = 0) {
        const std::string script = home() + "/session.txt";
        std::ofstream(script) << session;
        const std::string outputPath = home() + "/output.txt";
        std::vector<std::string> args = {kProgram, "--airplane", "--home",
                                         home(),   "--session",  script};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        Finished r;
        pid_t pid = ::fork();
        if (pid == 0) {
            // Only calls that are safe between fork and exec.
            ::alarm(60);
            int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ::dup2(out, 1);
            ::dup2(out, 2);
            if (fileSizeLimit != 0) {
                rlimit limit{};
                ::getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit;
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                    ::_exit(126);
            }
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        if (pid > 0)
            ::waitpid(pid, &r.status, 0);
        r.output = readAll(outputPath);
        return r;
    }

    std::string documents(const std::string& name) const { return home() + "/Documents/" + name; }

    // Temporary files of writes anywhere in the home.
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(home()))
            if (entry.path().filename().string().find(".velmorant-tmp-") == 0)
                found.push_back(entry.path().string());
        return found;
    }
};

// Was: the KML export first removed the person's folder at its name, notes
// and all, and a FIFO at the log's name held the launch for ever.
TEST_F(ProgramTest, ThingsOfAPersonsAtTheAppsNamesAreKeptAndNothingWaits) {
    fs::create_directories(home() + "/Documents");
    const std::string mine = home() + "/mine";
    ASSERT_TRUE(testsupport::plantObstacle(documents("velmorant.kml"),
                                           testsupport::Obstacle::FolderWithNote, mine));
    ASSERT_EQ(::mkfifo((home() + "/velmorant.log").c_str(), 0600), 0);

    Finished r = run(shareSession("Share as KML"));
    ASSERT_TRUE(r.exitedWith(0)) << "status " << r.status << "\n" << r.output;
    EXPECT_NE(r.output.find("cannot write the log"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("The file could not be written"), std::string::npos) << r.output;
    EXPECT_TRUE(testsupport::untouched(documents("velmorant.kml"),
                                       testsupport::Obstacle::FolderWithNote, mine));
    struct stat st {};
    EXPECT_TRUE(::lstat((home() + "/velmorant.log").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(fs::is_empty(home() + "/Outbox")) << "nothing was handed on";
}

// Was: a write past the limit ended the program (SIGXFSZ, exit 153), and a
// log larger than the limit ended every launch at its first line.
TEST_F(ProgramTest, UnderAFileSizeLimitAShareFailsWithAMessageAndTheAppGoesOn) {
    // The limit holds the database (12 kB) but not the map picture (some
    // 30 kB); the log left by earlier runs is past it.
    constexpr rlim_t kLimit = 16 * 1024;
    std::string earlier;
    for (int i = 0; earlier.size() < 100 * 1024; ++i)
        earlier += "a line of an earlier run " + std::to_string(i) + "\n";
    std::ofstream(home() + "/velmorant.log") << earlier;

    Finished r = run(shareSession("Share screenshot"), kLimit);
    ASSERT_TRUE(r.exitedWith(0)) << "status " << r.status << "\n" << r.output;
    EXPECT_NE(r.output.find("The file could not be written"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(documents("screenshot.png")));
    EXPECT_TRUE(fs::is_empty(home() + "/Outbox")) << "nothing was handed on";
    EXPECT_EQ(temporaries(), std::vector<std::string>{});

    const std::string log = readAll(home() + "/velmorant.log");
    EXPECT_LE(log.size(), kLimit);
    EXPECT_NE(log.find("---- velmorant: phone"), std::string::npos) << "this run's lines";
    EXPECT_NE(log.find("screenshot.png: File too large"), std::string::npos) << log;
}

// Was: a FIFO at the store's journal name, beside a store holding a saved
// measurement, held every launch inside the store's open for ever.
TEST_F(ProgramTest, SomethingNotAFileAtTheStoresJournalIsReportedAndTheAppGoesOn) {
    Finished first = run(shareSession("Save measurement"));
    ASSERT_TRUE(first.exitedWith(0)) << "status " << first.status << "\n" << first.output;
    ASSERT_NE(first.output.find("Saved"), std::string::npos) << first.output;
    const std::string store = readAll(documents("velmorant.db"));
    ASSERT_FALSE(store.empty());
    const std::string journal = documents("velmorant.db-journal");
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);

    Finished r = run(shareSession("Save measurement"));
    ASSERT_TRUE(r.exitedWith(0)) << "status " << r.status << "\n" << r.output;
    EXPECT_EQ(r.output.find("Saved"), std::string::npos) << r.output;
    const std::string log = readAll(home() + "/velmorant.log");
    EXPECT_NE(log.find("this database is not one the app can read: " + documents("velmorant.db") +
                       " (" + journal + " is a FIFO)"),
              std::string::npos)
        << log;
    struct stat st {};
    EXPECT_TRUE(::lstat(journal.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(readAll(documents("velmorant.db")), store);
}

}  // namespace
