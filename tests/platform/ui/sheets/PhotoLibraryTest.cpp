// Saved pictures become numbered PNG files in Pictures; an empty picture, an
// unwritable folder or a full disk is an error and saves nothing; the
// completion comes later, on the main queue.

#include "platform/ui/sheets/PhotoLibrary.hpp"

#include <cmath>
#include <set>
#include <utility>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "tests/platform/ui/sheets/SheetFixture.hpp"
#include "tests/support/FileSizeLimit.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/Obstacles.hpp"
#include "tests/support/RunsAtOnce.hpp"

using namespace platform;

namespace {

using PhotoLibraryTest = testsupport::FreshServices;

Image greenSquare() {
    return Image::draw({3, 2}, 2, Image::Opacity::Opaque,
                       [](Canvas& c) { c.fillRect(Rect(0, 0, 3, 2), Color::rgba(0, 1, 0)); });
}

}  // namespace

TEST_F(PhotoLibraryTest, SavesNumberedPicturesAndReportsErrors) {
    struct Row {
        const char* name;
        Image image;
        bool picturesIsAFile;
        bool saved;
    };
    const Row rows[] = {
        {"a picture", greenSquare(), false, true},
        {"an empty picture", Image(), false, false},
        {"Pictures cannot be written", greenSquare(), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileManager::removeItem(appendPathComponent(home(), "Pictures"));
        if (row.picturesIsAFile) {
            ASSERT_TRUE(FileManager::writeAtomically(appendPathComponent(home(), "Pictures"), "x"));
        }
        int calls = 0;
        std::optional<std::string> error;
        PhotoLibrary::saveImage(row.image, [&](const std::optional<std::string>& e) {
            ++calls;
            error = e;
        });
        EXPECT_EQ(calls, 0) << "the completion waits for the run loop";
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(!error, row.saved);
        EXPECT_EQ(PhotoLibrary::savedPictures().size(), row.saved ? 1u : 0u);
    }
}

TEST_F(PhotoLibraryTest, PicturesAreNumberedOnAfterTheLastOneKept) {
    ASSERT_TRUE(FileManager::writeAtomically(
        appendPathComponent(picturesDirectory(), "photo-0007.png"), "x"));
    ASSERT_TRUE(
        FileManager::writeAtomically(appendPathComponent(picturesDirectory(), "holiday.png"), "x"));
    PhotoLibrary::saveImage(greenSquare());
    std::vector<std::string> saved = PhotoLibrary::savedPictures();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1], appendPathComponent(picturesDirectory(), "photo-0008.png"));
    Image back = Image::fromPNGFile(saved[1]);
    EXPECT_EQ(back.pixelWidth(), 6);
    EXPECT_EQ(back.pixelHeight(), 4);
}

// Was: on a full disk the picture was written in place and cut off where the
// disk ended, leaving "photo-0001.png" of 24,576 bytes without its end chunk
// among the saved pictures, and the save was reported as done.
TEST_F(PhotoLibraryTest, AFullDiskSavesNothingAndLeavesNoPartOfThePicture) {
    const Image picture = sheettest::noise(128);
    ASSERT_GT(picture.pngData().size(), 40000u);
    std::optional<std::string> error;
    {
        testsupport::FileSizeLimit fullDisk(24576);
        ASSERT_TRUE(fullDisk.active());
        PhotoLibrary::saveImage(picture, [&](const std::optional<std::string>& e) { error = e; });
    }
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(PhotoLibrary::savedPictures().empty());
    EXPECT_TRUE(FileManager::contentsOfDirectory(picturesDirectory()).empty());

    // With room again the same picture is saved whole, as the first one.
    PhotoLibrary::saveImage(picture);
    std::vector<std::string> saved = PhotoLibrary::savedPictures();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], appendPathComponent(picturesDirectory(), "photo-0001.png"));
    EXPECT_EQ(Image::fromPNGFile(saved[0]).pixelWidth(), 128);
}

// Was: the picture was renamed over whatever had the next number's name, so
// a folder or a FIFO a person put there was replaced.
TEST_F(PhotoLibraryTest, ANameAlreadyTakenIsLeftAndTheNextNumberUsed) {
    const std::string path = appendPathComponent(picturesDirectory(), "photo-0001.png");
    const std::string mine = appendPathComponent(home(), "mine");
    for (const auto& o : testsupport::kObstacles) {
        SCOPED_TRACE(o.name);
        FileManager::removeItem(appendPathComponent(picturesDirectory(), "photo-0002.png"));
        ASSERT_TRUE(testsupport::plantObstacle(path, o.kind, mine));
        std::optional<std::string> error = "not called";
        PhotoLibrary::saveImage(greenSquare(), [&](const auto& e) { error = e; });
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(error) << *error;
        EXPECT_TRUE(testsupport::untouched(path, o.kind, mine));
        EXPECT_EQ(Image::fromPNGFile(appendPathComponent(picturesDirectory(), "photo-0002.png"))
                      .pixelWidth(),
                  6);
    }
}

// Two runs on one app home save at the same moment, many times. Was: each
// took the highest number plus one and renamed its picture over whatever had
// that name by then, so one file stood for two pictures.
TEST_F(PhotoLibraryTest, TwoRunsSavingAtOnceKeepEveryPicture) {
    constexpr int kRuns = 2, kEach = 100;
    // Each picture is one pixel whose red and green say whose and which it is.
    auto pictureOf = [](int run, int n) {
        return Image::draw({1, 1}, 1, Image::Opacity::Opaque, [&](Canvas& c) {
            c.fillRect(Rect(0, 0, 1, 1), Color::rgba8(run, n, 0, 1));
        });
    };
    // Drawn before the runs start, so that the two save side by side.
    std::vector<std::vector<Image>> pictures(kRuns);
    for (int run = 0; run < kRuns; ++run) {
        for (int n = 0; n < kEach; ++n)
            pictures[run].push_back(pictureOf(run, n));
    }
    auto statuses = testsupport::runsAtOnce(kRuns, [&](int run) {
        for (const Image& picture : pictures[run])
            PhotoLibrary::saveImage(picture);
        return 0;
    });
    for (int status : statuses)
        EXPECT_TRUE(testsupport::exitedWell(status)) << testsupport::describeStatus(status);

    std::vector<std::string> saved = PhotoLibrary::savedPictures();
    EXPECT_EQ(saved.size(), static_cast<size_t>(kRuns * kEach));
    std::set<std::pair<int, int>> found;
    for (const auto& path : saved) {
        Image picture = Image::fromPNGFile(path);
        ASSERT_FALSE(picture.isEmpty()) << path;
        Color c = picture.pixelColor(0, 0);
        found.emplace(static_cast<int>(std::lround(c.red * 255)),
                      static_cast<int>(std::lround(c.green * 255)));
    }
    EXPECT_EQ(found.size(), static_cast<size_t>(kRuns * kEach)) << "every picture kept once";
}
