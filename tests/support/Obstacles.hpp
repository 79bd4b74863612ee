#pragma once
// What a person may have left at a name the app writes its own file under:
// a folder with a note in it, a FIFO, a link to a file of theirs, a link to a
// folder of theirs. The folder, the FIFO and whatever a link points to are
// theirs and come through untouched; the app may only replace a link itself.
//
//     for (const auto& o : testsupport::kObstacles) {
//         SCOPED_TRACE(o.name);
//         ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
//         EXPECT_EQ(write(path), o.replaceable);
//         EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
//     }

#include <string>

#include <gtest/gtest.h>

namespace testsupport {

enum class Obstacle { FolderWithNote, Fifo, LinkToFile, LinkToFolder };

struct ObstacleRow {
    Obstacle kind;
    const char* name;
    bool replaceable;  // the app's file may take its place
};

inline constexpr ObstacleRow kObstacles[] = {
    {Obstacle::FolderWithNote, "a folder holding a note", false},
    {Obstacle::Fifo, "a FIFO", false},
    {Obstacle::LinkToFile, "a link to a file", true},
    {Obstacle::LinkToFolder, "a link to a folder holding a note", true},
};

// Clears `path` and puts the obstacle there; what a link points to is made
// in `mine`, a folder of the person's own outside the app's folders.
::testing::AssertionResult plantObstacle(const std::string& path, Obstacle kind,
                                         const std::string& mine);

// The person's things are as planted: the folder with its note or the FIFO
// still at `path`, and the file and folder the links pointed to unchanged.
::testing::AssertionResult untouched(const std::string& path, Obstacle kind,
                                     const std::string& mine);

// A regular file of its own (no link) holding exactly `bytes`.
::testing::AssertionResult isFileHolding(const std::string& path, const std::string& bytes);

}  // namespace testsupport
