#include "measure/GMapsPoint.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using platform::Color;
using platform::Rect;

class GMapsPointTest : public testsupport::FreshServices {
  protected:
    std::shared_ptr<GMapsPoint> load(bool pad) {
        AppGlobals::shared().isPad = pad;
        auto loaded = platform::LayoutFile::load(pad ? "GMapsPointPad" : "GMapsPoint", nullptr);
        EXPECT_TRUE(loaded.ok()) << loaded.error;
        return loaded.first<GMapsPoint>();
    }
    static std::shared_ptr<MarkerObj> pointNumbered(int64_t index, int64_t mark = 0) {
        auto m = std::make_shared<MarkerObj>();
        m->index = index;
        m->mark = mark;
        return m;
    }
    // The point image's inner disc, away from the number: white on a
    // plain point, blue on the selected one.
    static Color disc(GMapsPoint& view, bool pad) {
        double side = pad ? 55 : 35;
        return platform::renderView(view, 2).colorAt({side / 2 + side * 0.25, side / 2});
    }
};

TEST_F(GMapsPointTest, LoadsForPhoneAndTabletWithItsOutlets) {
    for (bool pad : {false, true}) {
        auto view = load(pad);
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->idxLabel());
        ASSERT_TRUE(view->pointImgView());
        double side = pad ? 55 : 35;
        EXPECT_EQ(view->frame(), Rect(0, 0, side, side));
        EXPECT_FALSE(view->pointImgView()->image().isEmpty());
    }
}

// A measurement's kit markers each have an icon; the layout file is read
// once for all of them. Was: read and parsed again for every point.
TEST_F(GMapsPointTest, IconsAreMadeFromTheLayoutFileReadOnce) {
    const std::string shipped = platform::resourcesDirectory();
    const std::string copy = home() + "/resources";
    std::filesystem::create_directories(copy + "/layouts");
    for (const char* name : {"GMapsPoint", "GMapsPointPad"}) {
        std::filesystem::copy_file(shipped + "/layouts/" + name + ".json",
                                   copy + "/layouts/" + name + ".json");
    }
    std::filesystem::create_directory_symlink(shipped + "/images", copy + "/images");
    platform::setResourcesDirectory(copy);
    struct Restore {
        std::string folder;
        ~Restore() { platform::setResourcesDirectory(folder); }
    } restore{shipped};
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        AppGlobals::shared().isPad = pad;
        auto first = GMapsPoint::loadFromLayoutFile();
        ASSERT_TRUE(first);
        // The file spoilt after the first icon: later ones still come.
        const std::string file =
            copy + (pad ? "/layouts/GMapsPointPad.json" : "/layouts/GMapsPoint.json");
        ASSERT_TRUE(platform::FileManager::writeAtomically(file, std::string("{ not a layout")));
        auto second = GMapsPoint::loadFromLayoutFile();
        ASSERT_TRUE(second);
        EXPECT_NE(second, first);
        EXPECT_NE(second->idxLabel(), first->idxLabel());
        EXPECT_EQ(second->frame(), first->frame());
        EXPECT_EQ(second->frame().width(), pad ? 55 : 35);
        second->setMarker(pointNumbered(7));
        first->setMarker(pointNumbered(3));
        EXPECT_EQ(second->idxLabel()->text(), "7");
        EXPECT_EQ(first->idxLabel()->text(), "3");
    }
}

TEST_F(GMapsPointTest, MarkSmallFormAndSelectionDecideNumberAndImage) {
    const Color white = Color::whiteColor();
    const Color blue = Color::rgba8(0x1d, 0x6d, 0xe6);
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "tablet" : "phone");
        auto view = load(pad);
        ASSERT_TRUE(view);
        auto& number = *view->idxLabel();

        view->setMarker(pointNumbered(3));
        view->hideView(false);
        EXPECT_EQ(number.text(), "3");
        EXPECT_FALSE(number.isHidden());
        EXPECT_EQ(number.textColor(), Color::black());
        EXPECT_TRUE(colorNear(disc(*view, pad), white));

        // A marked point shows its image without a number, except while selected.
        view->setMark(2);
        EXPECT_TRUE(number.isHidden());
        view->setSelected(true);
        EXPECT_FALSE(number.isHidden());
        EXPECT_EQ(number.textColor(), white);
        EXPECT_TRUE(colorNear(disc(*view, pad), blue));
        view->setSelected(false);
        EXPECT_TRUE(number.isHidden());
        EXPECT_EQ(number.textColor(), Color::black());
        EXPECT_TRUE(colorNear(disc(*view, pad), white));

        // The small form: a small point centred in the square, no number
        // until it is selected.
        view->setMark(0);
        view->setHidden(true);
        view->hideView(true);
        EXPECT_FALSE(view->isHidden());
        EXPECT_TRUE(number.isHidden());
        EXPECT_EQ(view->pointImgView()->frame(),
                  pad ? Rect(16.5, 16.5, 22, 22) : Rect(10, 10, 15, 15));
        view->setSelected(true);
        EXPECT_FALSE(number.isHidden());
        EXPECT_EQ(number.text(), "3");
        view->setSelected(false);
        EXPECT_TRUE(number.isHidden());

        // Back to the full form: the number returns for an unmarked point.
        view->hideView(false);
        EXPECT_EQ(view->pointImgView()->frame(), pad ? Rect(0, 0, 55, 55) : Rect(0, 0, 35, 35));
        EXPECT_FALSE(number.isHidden());

        // A point that comes with a mark starts without its number.
        view->setMarker(pointNumbered(4, 1));
        EXPECT_EQ(view->mark(), 1);
        EXPECT_TRUE(number.isHidden());
        EXPECT_EQ(number.text(), "4");
    }
}

}  // namespace
