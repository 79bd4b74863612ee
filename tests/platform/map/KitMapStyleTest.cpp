/*
 * Tests parsing map styles from JSON rules and from named resources. The land colour comes from
 * the natural-landscape geometry fill, and the water colour falls back to the rule with no feature
 * type. Label rules and other features affect neither colour. Malformed input makes fromJSON or
 * named return nothing and write a fixed reason into the optional error string.
 */
#include "platform/map/KitMapStyle.hpp"

#include <gtest/gtest.h>

#include "tests/platform/graphics/PixelProbe.hpp"

namespace {

using platform::Color;
using platform::KitMapStyle;

TEST(KitMapStyleTest, ReadsLandAndWaterAndRefusesWhatIsNoStyle) {
    auto style = KitMapStyle::fromJSON(R"([
        {"elementType": "geometry", "stylers": [{"color": "#101010"}]},
        {"featureType": "landscape.natural", "elementType": "geometry.fill", "stylers": [{"color": "#204060"}]},
        {"featureType": "road", "stylers": [{"color": "#ffffff"}, {"weight": 2}]},
        {"featureType": "landscape", "elementType": "labels", "stylers": [{"color": "#ff0000"}]},
        {"featureType": "poi", "stylers": [{"visibility": "off"}]}
    ])");
    ASSERT_TRUE(style);
    ASSERT_TRUE(style->landColor());
    EXPECT_TRUE(colorNear(*style->landColor(), Color::rgba8(0x20, 0x40, 0x60)));
    // The first rule has no featureType, so it also applies to water and gives #101010.
    ASSERT_TRUE(style->waterColor()) << "a rule for every feature paints the water too";
    EXPECT_TRUE(colorNear(*style->waterColor(), Color::rgba8(0x10, 0x10, 0x10)));

    struct Bad {
        const char* json;
        const char* why;
    } bad[] = {
        {"not json", "the style is not valid JSON"},
        {R"({"featureType": "water"})", "a style is a list of rules"},
        {R"([{"featureType": "water"}])", "a rule has no list of stylers"},
        {R"([{"stylers": [{"color": "blue"}]}])", "a colour is not of the form #rrggbb"},
        {R"([{"stylers": [{"color": "#12345"}]}])", "a colour is not of the form #rrggbb"},
    };
    // Each bad input must fail with exactly the reason shown, so changing a message's wording
    // breaks this test.
    for (const Bad& b : bad) {
        std::string error;
        EXPECT_FALSE(KitMapStyle::fromJSON(b.json, &error)) << b.json;
        EXPECT_EQ(error, b.why);
    }
    std::string error;
    // For a name with no resource, the message only has to contain "cannot be read".
    EXPECT_FALSE(KitMapStyle::named("mapstyle-missing", &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(KitMapStyleTest, TheAppsThreeStylesLoadWithALandColour) {
    // Each of these three named styles must parse and give both a land and a water colour.
    for (const char* name : {"mapstyle-night", "mapstyle-retro", "mapstyle-silver"}) {
        std::string error;
        auto style = KitMapStyle::named(name, &error);
        ASSERT_TRUE(style) << name << ": " << error;
        EXPECT_TRUE(style->landColor()) << name;
        EXPECT_TRUE(style->waterColor()) << name;
    }
}

}  // namespace
