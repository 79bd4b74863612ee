#include "measure/GMapsTxt.hpp"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/Layer.hpp"
#include "tests/measure/BubbleInk.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using platform::Rect;

class GMapsTxtTest : public testsupport::FreshServices {};

TEST_F(GMapsTxtTest, StartsAtTheDeviceSizeWithItsLabel) {
    struct Case {
        bool pad;
        Rect frame;
        double cornerRadius, fontSize;
    } cases[] = {{false, Rect(0, 0, 140, 16), 8, 12}, {true, Rect(0, 0, 210, 24), 12, 24}};
    for (const Case& c : cases) {
        AppGlobals::shared().isPad = c.pad;
        GMapsTxt bubble;
        EXPECT_EQ(bubble.frame(), c.frame);
        EXPECT_EQ(bubble.idxLabel()->frame(), c.frame);
        EXPECT_EQ(bubble.layer().cornerRadius(), c.cornerRadius);
        EXPECT_TRUE(bubble.clipsToBounds());
        EXPECT_EQ(bubble.idxLabel()->font().pointSize(), c.fontSize);
        EXPECT_EQ(bubble.idxLabel()->numberOfLines(), 0);
        EXPECT_EQ(bubble.backgroundColor(), platform::Color::rgba8(61, 61, 61, 0.75));
        EXPECT_FALSE(bubble.mini());
    }
}

TEST_F(GMapsTxtTest, SetValueSizesTheBubbleToTheTextInTheFontItDraws) {
    // The box is measured in the label's own font, 24 points on a tablet and
    // 12 on a phone, in both forms. It used to be measured at 22 (results) or
    // 18 (side lengths) on a tablet, and at 14 for a phone's results: the
    // tablet's boxes came out narrower than the text drawn in them, and the
    // unit at the end of each line was cut off.
    struct Case {
        bool pad, mini;
        const char* text;
        int64_t fontSize;
        double margin, inset;
    } cases[] = {
        {false, false, "🅓 1,204.5 m\n🅐 3.120 ha", 12, 10, 5},
        {true, false, "🅡 12 m\n🅟 75.4 m\n🅐 452.4 m²", 24, 14, 7},
        {false, true, "35.2 m", 12, 6, 3},
        {true, true, "35.2 m", 24, 12, 6},
        // An empty text leaves a bubble as wide as its margin.
        {false, true, "", 12, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppGlobals::shared().isPad = c.pad;
        GMapsTxt bubble;
        bubble.setFrame(Rect(40, 60, bubble.frame().size.width, bubble.frame().size.height));
        bubble.setMini(c.mini);
        bubble.setValue(c.text);
        const platform::Font drawn = Toolbox::manropeFont(ManropeWeightSemiBold, c.fontSize);
        ASSERT_EQ(bubble.idxLabel()->font().pointSize(), drawn.pointSize());
        platform::Size text = platform::measureText(c.text, drawn);
        double w = std::ceil(text.width), h = std::ceil(text.height);
        EXPECT_EQ(bubble.idxLabel()->text(), c.text);
        EXPECT_EQ(bubble.idxLabel()->frame(), Rect(c.inset, 0, w, h));
        // The bounds used to become the text's own box (inset, 0, w, h),
        // which left no margin at all.
        EXPECT_EQ(bubble.bounds(), Rect(0, 0, w + c.margin, h));
        // Set in the label's width, no word of a line wraps below the box.
        if (*c.text) {
            const std::string value = c.text;
            const int lines = 1 + static_cast<int>(std::count(value.begin(), value.end(), '\n'));
            platform::TextLayout shown(
                value, bubble.idxLabel()->font(), bubble.idxLabel()->bounds().width(),
                {platform::TextAlignment::Center, platform::LineBreakMode::Clip, 0});
            EXPECT_EQ(shown.lineCount(), lines);
        }
        // The frame kept its origin while it grew to w + margin.
        EXPECT_DOUBLE_EQ(bubble.center().x, 40 + (w + c.margin) / 2);
        EXPECT_DOUBLE_EQ(bubble.center().y, 60 + h / 2);
        EXPECT_TRUE(bubble.value().empty()) << "the bubble never kept its text";
    }
}

TEST_F(GMapsTxtTest, EveryBubbleHoldsItsDrawnTextAndItsMargin) {
    // On the phone the side lengths ran past both rounded ends: the bubble
    // was exactly as wide as its text. Drawn at the device's scale, the text's
    // ink plus the margin fits in the bubble, and no text pixel lies off it.
    const char* texts[] = {"1617 m", "964 m", "1226 m", "12,345.678 km", "🅓 6 km\n🅐 242.179 ha"};
    struct Device {
        bool pad;
        double scale;
    } devices[] = {{false, 3}, {true, 2}};
    for (const Device& d : devices) {
        for (bool mini : {true, false}) {
            for (const char* text : texts) {
                SCOPED_TRACE(::testing::Message()
                             << text << (d.pad ? " tablet" : " phone") << (mini ? " mini" : ""));
                AppGlobals::shared().isPad = d.pad;
                // The margins: results 10 (phone) or 14 (tablet), side
                // lengths 6 or 12.
                const double margin = mini ? (d.pad ? 12 : 6) : (d.pad ? 14 : 10);
                auto bubble = std::make_shared<GMapsTxt>();
                bubble->setMini(mini);
                bubble->setValue(text);
                const bubbles::Ink ink = bubbles::measureInk(bubble, *bubble->idxLabel(), d.scale);
                ASSERT_GT(ink.inkWidth, 0);
                EXPECT_EQ(ink.inkOutside, 0);
                EXPECT_GE(ink.bubbleWidth, ink.inkWidth + margin);
                EXPECT_GE(ink.bubbleHeight, ink.inkHeight);
                // And in the layout's terms: the line box of the text in the
                // font the label draws with.
                const platform::Size line = platform::measureText(text, bubble->idxLabel()->font());
                EXPECT_GE(bubble->bounds().width(), line.width + margin);
                EXPECT_GE(bubble->bounds().height(), line.height);
            }
        }
    }
}

}  // namespace

#include "platform/map/KitMapView.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"

namespace {

TEST_F(GMapsTxtTest, OnAKitMarkerTheTextBoxStandsCentredOnThePosition) {
    using namespace platform;
    auto map = std::make_shared<KitMapView>(Rect(0, 0, 300, 200),
                                            KitCameraPosition({47.3003, 8.5004}, 17));
    auto bubble = std::make_shared<GMapsTxt>();
    bubble->setMini(true);
    bubble->setValue("123.45 m");
    auto marker = KitMarker::make({47.3003, 8.5004});
    marker->setIconView(bubble);
    marker->setGroundAnchor({0.5, 0.5});
    marker->setFlat(true);
    marker->setMap(map);
    Image image = renderView(*map, 1);
    ASSERT_TRUE(image.writePNG(std::string(VELMORANT_BINARY_DIR) + "/kit-bubble.png"));
    Size box = bubble->bounds().size;
    const Color land = MapBackgroundStyle::forMapType(MapType::Standard).land;
    auto covered = [&](Point p) { return !colorNear(image.colorAt(p), land, 3.0 / 255); };
    // Just inside and just outside the middle of each side of the box.
    const double half[2] = {box.width / 2, box.height / 2};
    for (double edge : {-1.5, 1.5}) {
        SCOPED_TRACE(edge);
        bool in = edge < 0;
        EXPECT_EQ(covered({150 - half[0] - edge, 100}), in);
        EXPECT_EQ(covered({150 + half[0] + edge, 100}), in);
        EXPECT_EQ(covered({150, 100 - half[1] - edge}), in);
        EXPECT_EQ(covered({150, 100 + half[1] + edge}), in);
    }
}

}  // namespace
