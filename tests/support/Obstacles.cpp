/*
 * Sets up and checks what a person may have left at a path the app writes to. plantObstacle clears
 * the path and a folder of the person's own, fills that folder with file.txt and folder/note.txt
 * holding kNote, then puts the chosen obstacle at the path; untouched later checks the obstacle
 * and those targets against kNote. contentOf reads only regular files that are not links, so
 * isFileHolding and untouched both fail on a link left in place of a file.
 */
#include "tests/support/Obstacles.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

const char* const kNote = "my own notes, not the app's\n";

std::string noteIn(const std::string& folder) {
    return folder + "/note.txt";
}

bool writeNote(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << kNote;
    return static_cast<bool>(out);
}

// Read without following the app's code: a plain stream on a regular file.
std::optional<std::string> contentOf(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

::testing::AssertionResult plantObstacle(const std::string& path, Obstacle kind,
                                         const std::string& mine) {
    std::error_code ec;
    fs::remove_all(path, ec);
    fs::remove_all(mine, ec);
    fs::create_directories(mine + "/folder", ec);
    if (ec || !writeNote(mine + "/file.txt") || !writeNote(noteIn(mine + "/folder")))
        return ::testing::AssertionFailure() << "cannot make " << mine;
    switch (kind) {
        case Obstacle::FolderWithNote:
            fs::create_directory(path, ec);
            if (ec || !writeNote(noteIn(path)))
                return ::testing::AssertionFailure() << "cannot make the folder " << path;
            break;
        case Obstacle::Fifo:
            if (::mkfifo(path.c_str(), 0600) != 0)
                return ::testing::AssertionFailure() << "cannot make the FIFO " << path;
            break;
        case Obstacle::LinkToFile:
            fs::create_symlink(mine + "/file.txt", path, ec);
            break;
        case Obstacle::LinkToFolder:
            fs::create_directory_symlink(mine + "/folder", path, ec);
            break;
    }
    // Only the two link cases can reach here with ec set: the folder case returned on its own
    // error, and the FIFO case reports through mkfifo's result while ec stays clear from the
    // earlier check.
    if (ec)
        return ::testing::AssertionFailure() << "cannot link " << path << ": " << ec.message();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult untouched(const std::string& path, Obstacle kind,
                                     const std::string& mine) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (kind == Obstacle::FolderWithNote) {
        if (!fs::is_directory(status) || contentOf(noteIn(path)) != kNote)
            return ::testing::AssertionFailure() << "the folder or its note is gone";
        // The folder must hold the note and nothing else, exactly one entry.
        if (std::distance(fs::directory_iterator(path, ec), fs::directory_iterator()) != 1)
            return ::testing::AssertionFailure() << "something was added to the folder";
    }
    if (kind == Obstacle::Fifo && !fs::is_fifo(status))
        return ::testing::AssertionFailure() << "the FIFO is gone";
    // The link targets in mine are checked for every kind, since a write through a link would
    // change them.
    if (contentOf(mine + "/file.txt") != kNote)
        return ::testing::AssertionFailure() << "the linked file changed";
    if (contentOf(noteIn(mine + "/folder")) != kNote ||
        std::distance(fs::directory_iterator(mine + "/folder", ec), fs::directory_iterator()) != 1)
        return ::testing::AssertionFailure() << "the linked folder changed";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isFileHolding(const std::string& path, const std::string& bytes) {
    std::optional<std::string> content = contentOf(path);
    if (!content)
        return ::testing::AssertionFailure() << path << " is no regular file of its own";
    if (*content != bytes)
        return ::testing::AssertionFailure() << path << " holds " << content->size()
                                             << " bytes, not the " << bytes.size() << " expected";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
