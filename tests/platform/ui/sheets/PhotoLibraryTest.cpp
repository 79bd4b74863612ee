// Saved pictures become numbered PNG files in Pictures; an empty picture or
// an unwritable folder is an error and saves nothing; the completion comes
// later, on the main queue.

#include "platform/ui/sheets/PhotoLibrary.hpp"

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"
#include "tests/support/FreshServices.hpp"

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
