// The map view drawn to pictures: background, tiles, overlays in order and
// annotation views, probed at the points where the map projects them.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/map/MapView.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/map/OverlayRenderer.hpp"
#include "platform/map/TileOverlayRenderer.hpp"
#include "platform/map/TileRequestGate.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/platform/graphics/PixelProbe.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using namespace platform;

const Color kGreen = Color::rgba8(60, 185, 0);
const Color kYellow = Color::rgba8(253, 215, 55);
const Color kBlue = Color::rgba8(29, 109, 230);
const Color kRed = Color::rgba8(230, 20, 20);

// Blends `top` over `under` channel by channel with weight `alpha` and returns an opaque colour;
// `under`'s own alpha is ignored. For example, a red of 1.0 at alpha 0.5 over 0.2 gives 0.6. Fills
// of `withAlpha(0.5)` are expected to read as `over(colour, 0.5, beneath)`.
Color over(const Color& top, double alpha, const Color& under) {
    return Color::rgba(top.red * alpha + under.red * (1 - alpha),
                       top.green * alpha + under.green * (1 - alpha),
                       top.blue * alpha + under.blue * (1 - alpha));
}

// A red square for each annotation.
class SquareView : public AnnotationView {
  public:
    // An opaque 16 × 16 square in kRed, so a probe at the annotation's point reads pure red once
    // the view is centred there.
    explicit SquareView(std::shared_ptr<Annotation> a) : AnnotationView(std::move(a), "square") {
        setBounds({0, 0, 16, 16});
        setBackgroundColor(kRed);
    }
};

// Gives each overlay type its own colour, so a probe tells which shape lies on top. Fills are half
// transparent and strokes opaque. Overlays of any other type get no renderer.
class ShapesDelegate : public MapViewDelegate {
  public:
    std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<Overlay>& overlay) override {
        if (auto tiles = std::dynamic_pointer_cast<TileOverlay>(overlay))
            return std::make_shared<TileOverlayRenderer>(tiles);
        if (auto polygon = std::dynamic_pointer_cast<Polygon>(overlay)) {
            auto r = std::make_shared<PolygonRenderer>(polygon);
            // A half-alpha fill with a 2-point stroke; probes at the polygon's middle hit the
            // fill, far from the stroke.
            r->setFillColor(kGreen.withAlpha(0.5));
            r->setStrokeColor(kGreen);
            r->setLineWidth(2);
            return r;
        }
        if (auto circle = std::dynamic_pointer_cast<CircleOverlay>(overlay)) {
            auto r = std::make_shared<CircleRenderer>(circle);
            r->setFillColor(kYellow.withAlpha(0.5));
            r->setStrokeColor(kYellow);
            r->setLineWidth(2);
            return r;
        }
        if (auto line = std::dynamic_pointer_cast<Polyline>(overlay)) {
            auto r = std::make_shared<PolylineRenderer>(line);
            // A stroke only, 4 points wide and opaque, so a probe on the line reads exact kBlue
            // whatever lies beneath.
            r->setStrokeColor(kBlue);
            r->setLineWidth(4);
            return r;
        }
        return nullptr;
    }
    std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView&, const std::shared_ptr<Annotation>& a) override {
        // A fresh view for every annotation, with nothing dequeued.
        return std::make_shared<SquareView>(a);
    }
};

// Munich, away from the round degrees where graticule lines run.
const Coordinate kCenter{48.1372, 11.5757};
// With the ±0.002° square built around it, the polygon is about 80 points wide: 400 points / 0.02°
// of longitude is 20000 points a degree.
const Coordinate kPolygonMiddle{48.1412, 11.5687};
const Coordinate kCircleCenter{48.1322, 11.5822};
const Coordinate kNorthInCircle{48.1334, 11.5822};  // 130 m north of the centre, radius 200 m
const Coordinate kPin{48.1417, 11.5837};

class MapViewRenderTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        // A 400 × 400 map showing 0.02° each way around kCenter, set without animation so no clock
        // time is needed.
        map = std::make_shared<MapView>(Rect(0, 0, 400, 400));
        map->setDelegate(delegate);
        map->setRegion(makeCoordinateRegion(kCenter, 0.02, 0.02), false);
    }

    // Overlays draw in the order added: polygon, circle, then the polyline over the circle. The
    // pin's view is drawn above them all.
    void addShapes() {
        const double d = 0.002;
        std::vector<Coordinate> square{{kPolygonMiddle.latitude - d, kPolygonMiddle.longitude - d},
                                       {kPolygonMiddle.latitude - d, kPolygonMiddle.longitude + d},
                                       {kPolygonMiddle.latitude + d, kPolygonMiddle.longitude + d},
                                       {kPolygonMiddle.latitude + d, kPolygonMiddle.longitude - d}};
        map->addOverlay(std::make_shared<Polygon>(square));
        map->addOverlay(std::make_shared<CircleOverlay>(kCircleCenter, 200));
        // Across the circle's middle, drawn after it.
        map->addOverlay(std::make_shared<Polyline>(std::vector<Coordinate>{
            {kCircleCenter.latitude, 11.5652}, {kCircleCenter.latitude, 11.5952}}));
        auto pin = std::make_shared<PointAnnotation>();
        pin->setCoordinate(kPin);
        map->addAnnotation(pin);
    }

    // Probes the image at the point the map projects the coordinate to, in the map's own space, so
    // the probes follow any heading.
    Color at(const Image& image, const Coordinate& c) {
        return image.colorAt(map->pointForCoordinate(c, map.get()));
    }

    // Writes the picture into the build directory for inspection. A failed write fails the test.
    void save(const Image& image, const std::string& name) {
        EXPECT_TRUE(image.writePNG(std::string(VELMORANT_BINARY_DIR) + "/" + name + ".png"));
    }

    std::shared_ptr<ShapesDelegate> delegate = std::make_shared<ShapesDelegate>();
    std::shared_ptr<MapView> map;
};

TEST_F(MapViewRenderTest, ShapesAndAnnotationsOverThePlainBackgroundAtAnyHeading) {
    addShapes();
    const MapBackgroundStyle standard = MapBackgroundStyle::forMapType(MapType::Standard);
    // The probes go through `pointForCoordinate`, so a rotated camera moves where each shape lands
    // but not what colour is found there.
    for (double heading : {0.0, 90.0, 215.0}) {
        SCOPED_TRACE(heading);
        MapCamera camera = map->camera();
        camera.heading = heading;
        map->setCamera(camera);
        Image image = renderView(*map, 1);
        if (heading == 90.0)
            save(image, "mapview-background-heading90");
        EXPECT_TRUE(
            colorNear(at(image, kPolygonMiddle), over(kGreen, 0.5, standard.land), 3.0 / 255));
        EXPECT_TRUE(
            colorNear(at(image, kNorthInCircle), over(kYellow, 0.5, standard.land), 3.0 / 255));
        // The circle's centre is covered by both the circle fill and the line. Only the later,
        // opaque line may show.
        EXPECT_TRUE(colorNear(at(image, kCircleCenter), kBlue))
            << "the line is drawn over the circle";
        EXPECT_TRUE(colorNear(at(image, kPin), kRed));
        // South of the polygon, about 1000 m west of the circle and clear of the line. It may
        // still fall on a graticule line, so either background colour passes.
        Color empty = at(image, {48.1308, 11.5687});
        EXPECT_TRUE(colorNear(empty, standard.land) || colorNear(empty, standard.graticule))
            << describe(empty);
    }
}

TEST_F(MapViewRenderTest, EachMapTypeHasItsOwnLandAndTheGraticuleRunsAtRoundDegrees) {
    // A meridian of the graticule at a round longitude, a gap beside it.
    const double step = graticuleSpacingDegrees(map->viewport());
    // The first multiple of the spacing at or east of the centre. For example, with a step of
    // 0.01, 11.5757 / 0.01 = 1157.57, ceil gives 1158, so the meridian is at 11.58, about 86
    // points east of the centre.
    const double meridian = std::ceil(kCenter.longitude / step) * step;
    for (MapType type : {MapType::Standard, MapType::Satellite, MapType::Hybrid}) {
        map->setMapType(type);
        const MapBackgroundStyle style = MapBackgroundStyle::forMapType(type);
        Image image = renderView(*map, 1);
        Point line = map->pointForCoordinate({kCenter.latitude + 0.0013, meridian}, map.get());
        // The graticule colour carries its own alpha and is composited over that type's land.
        EXPECT_TRUE(colorNear(image.colorAt({line.x, line.y}),
                              over(style.graticule, style.graticule.alpha, style.land), 0.1));
        // Twenty points east of the meridian must be plain land, so the spacing at this zoom must
        // leave more than 20 points between lines.
        EXPECT_TRUE(colorNear(image.colorAt({line.x + 20, line.y}), style.land));
    }
    // Without distinct land colours the loop above could not tell the map types apart.
    EXPECT_NE(MapBackgroundStyle::forMapType(MapType::Standard).land,
              MapBackgroundStyle::forMapType(MapType::Satellite).land);
}

TEST_F(MapViewRenderTest, TilesThatArriveAreDrawnUnderTheShapesAndMissingOnesLeaveTheBackground) {
    testsupport::LoopbackServer server;
    const MapViewport& v = map->viewport();
    const long z = MapTileLayer::tileZoom(v, 0, 21);
    // The side of one tile in map units at zoom z. At z = 12 that is the world size divided by
    // 4096.
    const double tileSize = kMapWorldSize / std::exp2(static_cast<double>(z));
    auto tileAt = [&](Point p) {
        MapPoint m = map->mapPointForPoint(p);
        return std::make_pair(static_cast<long>(m.x / tileSize), static_cast<long>(m.y / tileSize));
    };
    // Opposite corners, 8 points in. The assertion makes sure they lie in different tiles, or the
    // missing tile and a drawn one could not both be probed.
    const Point missingCorner{8, 8}, tiledCorner{392, 392};
    auto missing = tileAt(missingCorner);
    ASSERT_NE(missing, tileAt(tiledCorner));
    const std::string missingPath = "/" + std::to_string(z) + "/" + std::to_string(missing.first) +
                                    "/" + std::to_string(missing.second) + ".png";
    server.serve(missingPath, testsupport::LoopbackReply::error(404));
    // Each tile the colour of its column's parity.
    server.serveOthers([](const testsupport::LoopbackRequest& r) {
        // In a path "/z/x/y.png", the slash found after position 1 ends z, and `stol` reads x up
        // to the next slash. "/12/2183/1420.png" gives 2183, an odd column, so that tile gets the
        // first colour.
        long x = std::stol(r.path.substr(r.path.find('/', 1) + 1));
        return testsupport::LoopbackReply::png(256, 256, x % 2 ? 0xcc6633ff : 0x3366ccff);
    });
    auto tiles = std::make_shared<TileOverlay>(server.url("/{z}/{x}/{y}.png"));
    tiles->setCanReplaceMapContent(true);
    // The tiles replace the satellite imagery too: the plain map is under them.
    map->setMapType(MapType::Satellite);
    // At index 0 the tiles draw before every shape, under them.
    map->insertOverlay(tiles, 0);
    addShapes();

    // Idle waits for the tile loads in flight on the global queue.
    auto settle = [&] {
        // Up to ten idle runs while tiles are still pending; the assertion then fails the test if
        // any remain.
        for (int pass = 0; pass < 10 && map->pendingTileCount() > 0; ++pass)
            RunLoop::main().runUntilIdle();
        ASSERT_EQ(map->pendingTileCount(), 0u);
    };
    // This render's picture is discarded; it only starts the tile requests, which are still
    // pending right after it.
    renderView(*map, 1);  // asks for the tiles
    EXPECT_GT(map->pendingTileCount(), 0u);
    settle();
    Image image = renderView(*map, 1);
    // Settles the requests this draw may have started, so the counts below start from a quiet
    // state.
    settle();
    save(image, "mapview-tiles");

    long tiledColumn = tileAt(tiledCorner).first;
    // The server's colour rule, with the opaque alpha byte left out.
    Color tileColor =
        tiledColumn % 2 ? Color::rgba8(0xcc, 0x66, 0x33) : Color::rgba8(0x33, 0x66, 0xcc);
    EXPECT_TRUE(colorNear(image.colorAt(tiledCorner), tileColor));
    Color background = image.colorAt(missingCorner);
    const MapBackgroundStyle standard = MapBackgroundStyle::forMapType(MapType::Standard);
    EXPECT_TRUE(colorNear(background, standard.land) || colorNear(background, standard.graticule))
        << describe(background);
    EXPECT_TRUE(colorNear(at(image, kCircleCenter), kBlue));
    EXPECT_TRUE(colorNear(at(image, kPin), kRed));
    Color polygon = at(image, kPolygonMiddle);
    Point p = map->pointForCoordinate(kPolygonMiddle, map.get());
    // The polygon may lie over the missing tile, where the standard land shows, or over a drawn
    // tile of either parity.
    Color under = tileAt(p) == missing  ? standard.land
                  : tileAt(p).first % 2 ? Color::rgba8(0xcc, 0x66, 0x33)
                                        : Color::rgba8(0x33, 0x66, 0xcc);
    EXPECT_TRUE(colorNear(polygon, over(kGreen, 0.5, under), 3.0 / 255)) << describe(polygon);

    // The failed tile is asked for again once its back-off has passed, not
    // on the next draw (each draw asked for it again, once).
    size_t asked = server.requestCount(missingPath);
    renderView(*map, 1);
    settle();
    // The back-off has not yet passed, so this draw must not ask for the tile again.
    EXPECT_EQ(server.requestCount(missingPath), asked);
    RunLoop::main().advance(TileRequestGate::kFirstBackOffSeconds);
    renderView(*map, 1);
    settle();
    EXPECT_EQ(server.requestCount(missingPath), asked + 1);
}

}  // namespace
