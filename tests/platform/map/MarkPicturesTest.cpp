// Both maps draw their marks (annotation views, marker icons) from pictures
// kept between frames. A mark changed after it was drawn must look exactly
// as the same mark drawn on a map that never saw it before: nothing of the
// old picture may stay on the screen.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/KitMarker.hpp"
#include "platform/map/KitServices.hpp"
#include "platform/map/MapView.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using namespace platform;

const Coordinate kCentre{48.137, 11.575};
const Coordinate kMark{48.1373, 11.5753};

// A dark rounded tag with a white text, as the app's value labels are.
std::shared_ptr<View> makeTag(const Rect& frame, std::shared_ptr<View> tag) {
    tag->setFrame(frame);
    tag->setBackgroundColor(Color::rgba(0, 0, 0, 0.8));
    tag->layer().setCornerRadius(frame.height() / 2);
    tag->setClipsToBounds(true);
    auto text = std::make_shared<Label>(Rect(6, 0, frame.width() - 12, frame.height()));
    text->setText("12.5 m");
    text->setTextColor(Color::whiteColor());
    text->setTextAlignment(TextAlignment::Center);
    tag->addSubview(text);
    return tag;
}

Label& textOf(View& tag) {
    return static_cast<Label&>(*tag.subviews().front());
}

int differingPixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return -1;
    int differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const Color p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing +=
                p.red != q.red || p.green != q.green || p.blue != q.blue || p.alpha != q.alpha;
        }
    }
    return differing;
}

// Pixels more than one level apart in a channel (blending marks together
// may round a level apart from blending them one by one).
int visiblyDifferingPixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return -1;
    const double level = 1.5 / 255;
    int differing = 0;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            const Color p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::fabs(p.red - q.red) > level || std::fabs(p.green - q.green) > level ||
                         std::fabs(p.blue - q.blue) > level || std::fabs(p.alpha - q.alpha) > level;
        }
    }
    return differing;
}

// What is done to a mark (its view given) or to the map between frames.
struct Change {
    std::string name;
    std::function<void(View& mark)> apply;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> all = {
        {"text", [](View& m) { textOf(m).setText("1,234.5 m"); }},
        {"text colour", [](View& m) { textOf(m).setTextColor(Color::rgba(1, 0.8, 0)); }},
        {"font", [](View& m) { textOf(m).setFont(Font::system(9, FontWeight::Bold)); }},
        {"background", [](View& m) { m.setBackgroundColor(Color::rgba(0.8, 0, 0, 0.9)); }},
        {"text hidden", [](View& m) { textOf(m).setHidden(true); }},
        {"turned", [](View& m) { m.setTransform(AffineTransform::rotation(0.6)); }},
        {"wider",
         [](View& m) {
             m.setBounds({0, 0, 110, 16});
         }},
        {"faded", [](View& m) { m.setAlpha(0.4); }},
        {"text moved",
         [](View& m) {
             textOf(m).setFrame({20, 2, 40, 12});
         }},
        {"subview added",
         [](View& m) {
             auto dot = std::make_shared<View>(Rect(2, 4, 8, 8));
             dot->setBackgroundColor(Color::rgba(0, 1, 0));
             m.addSubview(dot);
         }},
    };
    return all;
}

class TagAnnotationView : public AnnotationView {
  public:
    explicit TagAnnotationView(std::shared_ptr<Annotation> a) : AnnotationView(std::move(a), "") {}
};

class TagDelegate : public MapViewDelegate {
  public:
    explicit TagDelegate(Size size = {70, 16}) : size_(size) {}
    std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView&, const std::shared_ptr<Annotation>& a) override {
        auto view = std::make_shared<TagAnnotationView>(a);
        makeTag({{0, 0}, size_}, view);
        return view;
    }

  private:
    Size size_;
};

class MarkPicturesTest : public testsupport::FreshServices {
  protected:
    // A platform map of one tag, drawn once before `change` when `seen`.
    Image platformMap(const Change* change, bool seen, double panBy = 0) {
        auto map = std::make_shared<MapView>(Rect(0, 0, 240, 160));
        auto delegate = std::make_shared<TagDelegate>();
        map->setDelegate(delegate);
        map->setRegion(makeCoordinateRegion(kCentre, 0.004, 0.004), false);
        auto mark = std::make_shared<PointAnnotation>();
        mark->setCoordinate(kMark);
        map->addAnnotation(mark);
        if (seen)
            (void)renderView(*map, 3);
        if (change)
            change->apply(*map->viewForAnnotation(mark));
        if (panBy != 0) {
            Point c = map->pointForCoordinate(kCentre, map.get());
            map->setCenterCoordinate(
                map->coordinateForPoint({c.x + panBy, c.y + panBy / 3}, map.get()), false);
        }
        return renderView(*map, 3);
    }

    // The same on the map view kit, the tag a marker's icon.
    Image kitMap(const Change* change, bool seen, double panBy = 0) {
        KitServices::provideAPIKey("test-key");
        auto map =
            std::make_shared<KitMapView>(Rect(0, 0, 240, 160), KitCameraPosition(kCentre, 17));
        auto marker = KitMarker::make(kMark);
        marker->setIconView(makeTag({0, 0, 70, 16}, std::make_shared<View>()));
        marker->setGroundAnchor({0.5, 0.5});
        marker->setMap(map);
        RunLoop::main().advance(1);  // past the marker's appearing
        if (seen)
            (void)renderView(*map, 3);
        if (change)
            change->apply(*marker->iconView());
        if (panBy != 0) {
            KitCameraPosition camera = map->camera();
            Point c = map->projection().pointForCoordinate(camera.target);
            camera.target = map->projection().coordinateForPoint({c.x + panBy, c.y + panBy / 3});
            map->setCamera(camera);
        }
        return renderView(*map, 3);
    }
};

TEST_F(MarkPicturesTest, AMarkChangedAfterItWasDrawnLooksAsIfDrawnAfresh) {
    const Image platformBefore = platformMap(nullptr, true);
    const Image kitBefore = kitMap(nullptr, true);
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        const Image platformAfter = platformMap(&change, true);
        EXPECT_GT(differingPixels(platformAfter, platformBefore), 0) << "the change shows";
        EXPECT_EQ(differingPixels(platformAfter, platformMap(&change, false)), 0) << "platform map";
        const Image kitAfter = kitMap(&change, true);
        // The kit turns a marker by its own rotation, not its icon's.
        if (change.name != "turned") {
            EXPECT_GT(differingPixels(kitAfter, kitBefore), 0) << "the change shows";
        }
        EXPECT_EQ(differingPixels(kitAfter, kitMap(&change, false)), 0) << "map view kit";
    }
}

TEST_F(MarkPicturesTest, APannedMapPutsItsMarksWhereAFreshMapDoes) {
    // Whole and fractional pixels at 3 pixels a point.
    for (double panBy : {5.0, 0.4, 17.13}) {
        SCOPED_TRACE(panBy);
        EXPECT_EQ(
            differingPixels(platformMap(nullptr, true, panBy), platformMap(nullptr, false, panBy)),
            0);
        EXPECT_EQ(differingPixels(kitMap(nullptr, true, panBy), kitMap(nullptr, false, panBy)), 0);
    }
}

// A still map puts its marks together after a frame and shows that from
// then on: five overlapping tags, the middle one changed after three still
// frames, look as on a map that drew them once.
TEST_F(MarkPicturesTest, MarksPutTogetherOnAStillMapFollowAChange) {
    const std::vector<Coordinate> places = {{48.1371, 11.5748},
                                            {48.1372, 11.5750},
                                            {48.1373, 11.5752},
                                            {48.1374, 11.5754},
                                            {48.1375, 11.5756}};
    const Change& text = changes().front();
    for (bool onKit : {false, true}) {
        SCOPED_TRACE(onKit ? "map view kit" : "platform map");
        auto build = [&](bool still, bool changed) {
            std::vector<std::shared_ptr<View>> tags;
            std::shared_ptr<View> map;
            std::shared_ptr<TagDelegate> delegate;
            std::vector<std::shared_ptr<KitMarker>> markers;
            if (onKit) {
                KitServices::provideAPIKey("test-key");
                auto kit = std::make_shared<KitMapView>(Rect(0, 0, 240, 160),
                                                        KitCameraPosition(kCentre, 17));
                for (const Coordinate& c : places) {
                    auto marker = KitMarker::make(c);
                    marker->setIconView(makeTag({0, 0, 70, 16}, std::make_shared<View>()));
                    marker->setMap(kit);
                    tags.push_back(marker->iconView());
                    markers.push_back(marker);
                }
                RunLoop::main().advance(1);
                map = kit;
            } else {
                auto platformMap = std::make_shared<MapView>(Rect(0, 0, 240, 160));
                delegate = std::make_shared<TagDelegate>();
                platformMap->setDelegate(delegate);
                platformMap->setRegion(makeCoordinateRegion(kCentre, 0.004, 0.004), false);
                for (const Coordinate& c : places) {
                    auto mark = std::make_shared<PointAnnotation>();
                    mark->setCoordinate(c);
                    platformMap->addAnnotation(mark);
                    tags.push_back(platformMap->viewForAnnotation(mark));
                }
                map = platformMap;
            }
            Image first = renderView(*map, 3);
            if (still) {
                for (int frame = 0; frame < 3; ++frame) {
                    Image again = renderView(*map, 3);
                    EXPECT_EQ(visiblyDifferingPixels(again, first), 0) << "still frame " << frame;
                }
            }
            if (changed)
                text.apply(*tags[2]);
            return renderView(*map, 3);
        };
        const Image before = build(true, false);
        const Image after = build(true, true);
        EXPECT_GT(differingPixels(after, before), 0) << "the change shows";
        EXPECT_EQ(visiblyDifferingPixels(after, build(false, true)), 0);
    }
}

// The kit's markers are placed by the map, not their views: a marker moved
// or turned on a still map shows where it now is.
TEST_F(MarkPicturesTest, AKitMarkerMovedOrTurnedOnAStillMapShowsWhereItIs) {
    const std::vector<Coordinate> places = {
        {48.1371, 11.5748}, {48.1372, 11.5750}, {48.1373, 11.5752}, {48.1374, 11.5754}};
    const Coordinate movedTo{48.1368, 11.5760};
    KitServices::provideAPIKey("test-key");
    auto render = [&](bool still, bool moved) {
        auto map =
            std::make_shared<KitMapView>(Rect(0, 0, 240, 160), KitCameraPosition(kCentre, 17));
        std::vector<std::shared_ptr<KitMarker>> markers;
        for (size_t k = 0; k < places.size(); ++k) {
            const bool changed = !still && moved && k == 2;
            auto marker = KitMarker::make(changed ? movedTo : places[k]);
            marker->setIconView(makeTag({0, 0, 70, 16}, std::make_shared<View>()));
            marker->setRotation(changed ? 30 : 0);
            marker->setMap(map);
            markers.push_back(marker);
        }
        RunLoop::main().advance(1);
        if (still) {
            for (int frame = 0; frame < 3; ++frame)
                (void)renderView(*map, 3);
            if (moved) {
                markers[2]->setPosition(movedTo);
                markers[2]->setRotation(30);
            }
        }
        return renderView(*map, 3);
    };
    const Image before = render(true, false);
    const Image after = render(true, true);
    EXPECT_GT(differingPixels(after, before), 0) << "the move shows";
    EXPECT_EQ(visiblyDifferingPixels(after, render(false, true)), 0);
}

// Both maps keep pictures of the marks they show and of those near, not of
// every mark they have. Was: a picture of each, so a measurement of 20,000
// points held 1.5 GB of pictures once its map had been drawn.
TEST_F(MarkPicturesTest, AMapKeepsPicturesOfTheMarksItShowsNotOfAllItHas) {
    // 300 tags in a row eastwards, many maps long.
    std::vector<Coordinate> places;
    for (int i = 0; i < 300; ++i)
        places.push_back({kCentre.latitude, kCentre.longitude - 0.002 + i * 0.0004});
    const Coordinate farEast = places[200];
    for (bool onKit : {false, true}) {
        SCOPED_TRACE(onKit ? "map view kit" : "platform map");
        // The map around a place, drawn; how many pictures it keeps then.
        auto build = [&](const Coordinate& centre, bool panned) -> std::pair<Image, size_t> {
            if (onKit) {
                KitServices::provideAPIKey("test-key");
                auto kit = std::make_shared<KitMapView>(
                    Rect(0, 0, 240, 160), KitCameraPosition(panned ? kCentre : centre, 17));
                std::vector<std::shared_ptr<KitMarker>> markers;
                for (const Coordinate& c : places) {
                    auto marker = KitMarker::make(c);
                    marker->setIconView(makeTag({0, 0, 70, 16}, std::make_shared<View>()));
                    marker->setMap(kit);
                    markers.push_back(marker);
                }
                RunLoop::main().advance(1);
                Image image = renderView(*kit, 3);
                if (panned) {
                    kit->moveCamera(KitCameraUpdate::setTarget(centre));
                    image = renderView(*kit, 3);
                }
                return {image, kit->keptMarkerPictures()};
            }
            auto map = std::make_shared<MapView>(Rect(0, 0, 240, 160));
            auto delegate = std::make_shared<TagDelegate>();
            map->setDelegate(delegate);
            map->setRegion(makeCoordinateRegion(panned ? kCentre : centre, 0.004, 0.004), false);
            for (const Coordinate& c : places) {
                auto mark = std::make_shared<PointAnnotation>();
                mark->setCoordinate(c);
                map->addAnnotation(mark);
            }
            Image image = renderView(*map, 3);
            if (panned) {
                map->setCenterCoordinate(centre, false);
                image = renderView(*map, 3);
            }
            return {image, map->keptMarkPictures()};
        };
        // Of 300, the tags on the map (29 of them on the platform map, where
        // they stand 10.7 points apart; 9 on the kit's, 37 apart), with at
        // most those within half the map's width each side (52).
        const auto [here, keptHere] = build(kCentre, false);
        EXPECT_GE(keptHere, 9u);
        EXPECT_LE(keptHere, 52u);
        // Panned 2,100 points east, the map keeps those it shows there and
        // shows them as a map made there does.
        const auto [panned, keptPanned] = build(farEast, true);
        EXPECT_GE(keptPanned, 9u);
        EXPECT_LE(keptPanned, 52u) << "panned";
        EXPECT_EQ(differingPixels(panned, build(farEast, false).first), 0);
    }
}

// Marks too large to keep a picture of each within the budget (three of
// 64 MB each) are drawn as they are, put together with the
// pictured ones; a change to one of them shows as on a map that drew it
// once.
TEST_F(MarkPicturesTest, MarksBeyondThePictureBudgetAreDrawnAsTheyAre) {
    const Change& background = changes()[3];
    ASSERT_EQ(background.name, "background");
    for (bool onKit : {false, true}) {
        SCOPED_TRACE(onKit ? "map view kit" : "platform map");
        auto build = [&](bool still, bool changed) {
            std::vector<std::shared_ptr<View>> tags;
            std::shared_ptr<View> map;
            std::shared_ptr<TagDelegate> delegate;
            std::vector<std::shared_ptr<KitMarker>> markers;
            std::function<size_t()> kept;
            if (onKit) {
                KitServices::provideAPIKey("test-key");
                auto kit = std::make_shared<KitMapView>(Rect(0, 0, 240, 160),
                                                        KitCameraPosition(kCentre, 17));
                for (int i = 0; i < 3; ++i) {
                    auto marker = KitMarker::make(kCentre);
                    marker->setIconView(makeTag({0, 0, 4000, 4000}, std::make_shared<View>()));
                    marker->setGroundAnchor({0.5, 0.5});
                    marker->setMap(kit);
                    tags.push_back(marker->iconView());
                    markers.push_back(marker);
                }
                RunLoop::main().advance(1);
                kept = [kit] { return kit->keptMarkerPictures(); };
                map = kit;
            } else {
                auto platformMap = std::make_shared<MapView>(Rect(0, 0, 240, 160));
                delegate = std::make_shared<TagDelegate>(Size{4000, 4000});
                platformMap->setDelegate(delegate);
                platformMap->setRegion(makeCoordinateRegion(kCentre, 0.004, 0.004), false);
                for (int i = 0; i < 3; ++i) {
                    auto mark = std::make_shared<PointAnnotation>();
                    mark->setCoordinate(kCentre);
                    platformMap->addAnnotation(mark);
                    tags.push_back(platformMap->viewForAnnotation(mark));
                }
                kept = [platformMap] { return platformMap->keptMarkPictures(); };
                map = platformMap;
            }
            Image first = renderView(*map, 1);
            EXPECT_EQ(kept(), 1u);
            if (still) {
                for (int frame = 0; frame < 3; ++frame) {
                    Image again = renderView(*map, 1);
                    EXPECT_EQ(visiblyDifferingPixels(again, first), 0) << "still frame " << frame;
                }
            }
            if (changed)
                background.apply(*tags.back());
            Image shown = renderView(*map, 1);
            if (still && changed) {
                EXPECT_GT(differingPixels(shown, first), 0) << "the change shows";
            }
            return shown;
        };
        EXPECT_EQ(visiblyDifferingPixels(build(true, true), build(false, true)), 0);
    }
}

}  // namespace
