// The shapes table's two row classes as loaded from their layout files on a
// phone and a tablet: the thumbnail, the round number badge and the result
// label's look, and a badge that stays round at any height.

#include "measure/ShapeCell.hpp"

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "measure/ShapeResultCell.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

class ShapeCellTest : public testsupport::FreshServices {};

// Each case sets isPad before loading both cells, so the styling applied at load follows the
// device. Every phone value is half the tablet's: thumbnail radius, badge font, shadow offset,
// blur and result font.
TEST_F(ShapeCellTest, BothRowsAreStyledForTheDevice) {
    struct Case {
        bool pad;
        double imageRadius, fontSize, shadowY, blur, resultFontSize;
    } cases[] = {{false, 6, 10, 2, 5, 12}, {true, 12, 20, 4, 10, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad ? "tablet" : "phone");
        AppGlobals::shared().isPad = c.pad;
        auto compact = ShapeCell::loadFromLayoutFile();
        auto result = ShapeResultCell::loadFromLayoutFile();
        ASSERT_TRUE(compact && result);
        EXPECT_EQ(compact->reuseIdentifier(), "ShapeCellIdentifier");
        EXPECT_EQ(result->reuseIdentifier(), "ShapeResultCellIdentifier");
        struct Row {
            std::shared_ptr<platform::ImageView> image, frame;
            std::shared_ptr<platform::Label> index;
        } rows[] = {
            {compact->shapeImgView.lock(), compact->shapeSelectImgView.lock(),
             compact->shapeIdxLabel.lock()},
            {result->shapeImgView.lock(), result->shapeSelectImgView.lock(),
             result->shapeIdxLabel.lock()},
        };
        // The outlets are weak references, locked above, so each must be checked non-null before
        // use.
        for (const Row& row : rows) {
            ASSERT_TRUE(row.image && row.frame && row.index);
            EXPECT_EQ(row.image->backgroundColor(), platform::Color::whiteColor());
            EXPECT_EQ(row.image->layer().cornerRadius(), c.imageRadius);
            // A radius of half the badge's own height makes it a circle whatever height the layout
            // gives it.
            EXPECT_EQ(row.index->layer().cornerRadius(), row.index->frame().size.height / 2);
            EXPECT_TRUE(row.index->clipsToBounds());
            EXPECT_EQ(row.index->font().pointSize(), c.fontSize);
            // The badge font must match SemiBold Manrope at the device size, not just the point
            // size.
            EXPECT_EQ(row.index->font(), Toolbox::manropeFont(ManropeWeightSemiBold, c.fontSize));
        }
        auto label = result->resultLabel.lock();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->shadowColor(), platform::Color::black());
        EXPECT_EQ(label->shadowOffset(), (platform::Size{0, c.shadowY}));
        EXPECT_EQ(label->shadowBlur, c.blur);
        EXPECT_EQ(label->font().pointSize(), c.resultFontSize);
        // The row is as high as the table's rows on the device.
        EXPECT_EQ(result->frame().size.height, c.pad ? 78 : 44);
        EXPECT_EQ(compact->frame().size,
                  (platform::Size{c.pad ? 78.0 : 44.0, c.pad ? 78.0 : 44.0}));
    }
}

// A one-object layout whose badge Label is 14, then 30, points square must still get a radius of
// height/2. The rounding follows the badge's own frame rather than a fixed value.
TEST_F(ShapeCellTest, TheBadgeIsRoundAtAnyHeight) {
    for (double height : {14.0, 30.0}) {
        SCOPED_TRACE(height);
        const std::string json = platform::format(
            R"({"objects": [{"class": "ShapeCell", "ownsOutlets": true, "frame": [0, 0, 60, 60],
                "subviews": [{"class": "Label", "outlet": "shapeIdxLabel",
                              "frame": [0, 0, %.0f, %.0f]}]}]})",
            height, height);
        // Loaded from text with a default OutletRegistry; a failed load reports its error message.
        auto load = platform::LayoutFile::loadText(json, "Badge", platform::OutletRegistry());
        ASSERT_TRUE(load.ok()) << load.error;
        auto cell = load.first<ShapeCell>();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->shapeIdxLabel.lock()->layer().cornerRadius(), height / 2);
    }
}

}  // namespace
