// Drawing a shape again keeps what did not change: a measurement built point
// by point (added, inserted, deleted and moved points, each redrawing the
// shape) leaves on the map exactly what drawing the finished shape from
// scratch leaves there, on the platform map and on the map view kit, for
// every shape type: the same annotations or kit objects in the same order,
// with the same values and views, the same overlays, the same lists the
// totals are summed from, and the same pixels (to a level of rounding).
// The labels of sides that did not change are the very objects drawn
// before, views and all.

#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "core/VEAnnotation.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/GMapsTxt.hpp"
#include "measure/OSMTileOverlay.hpp"
#include "measure/VEAnnotationView.hpp"
#include "measure/VECircle.hpp"
#include "measure/VELine.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VEPolygon.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Renderer.hpp"
#include "tests/measure/KitScreenFixture.hpp"

namespace {

using platform::Coordinate;
using platform::format;

// Inside mainland China, so every point's two coordinates differ.
const Coordinate kCentre{39.9152, 116.4011};

// Metres north and east of the centre, near enough for a field.
Coordinate at(double north, double east) {
    return {kCentre.latitude + north / 111320.0, kCentre.longitude + east / (111320.0 * 0.7676)};
}

std::string text(const Coordinate& c) {
    return format("(%.17g %.17g)", c.latitude, c.longitude);
}

std::string text(const std::vector<Coordinate>& list) {
    std::string out;
    for (const auto& c : list)
        out += text(c);
    return out;
}

std::string text(const platform::Color& c) {
    return format("rgba(%.17g %.17g %.17g %.17g)", c.red, c.green, c.blue, c.alpha);
}

std::string text(const platform::Rect& r) {
    return format("[%.17g %.17g %.17g %.17g]", r.origin.x, r.origin.y, r.size.width, r.size.height);
}

std::string text(const VEAnnotation& l) {
    return format(
        "label shape %ld type %ld d %.17g p %.17g a %.17g r %.17g area %d angle %.17g "
        "at %@ real %@",
        static_cast<long>(l.shapeId), static_cast<long>(l.shapeType), l.distance, l.perimeter,
        l.area, l.radius, l.showArea ? 1 : 0, l.angle, text(l.coordinate()),
        text(l.realCoordinate));
}

std::string text(const platform::View& v) {
    const platform::AffineTransform t = v.transform();
    return format("view hidden %d bounds %@ centre (%.17g %.17g) turn %.17g %.17g",
                  v.isHidden() ? 1 : 0, text(v.bounds()), v.center().x, v.center().y, t.a, t.b);
}

// Everything on the active map that drawing decides, in order.
struct Scene {
    std::vector<std::string> annotations;  // platform map: annotations with their views
    std::vector<std::string> overlays;     // platform map overlays, or kit objects
    std::vector<std::string> totalled;     // the kit's label list, summed for the totals
    std::vector<std::string> kitLists;     // the kit's lines, circles and polygons
    platform::Image pixels;
};

class ShapeDrawingTest : public kitscreen::KitScreenTest,
                         public ::testing::WithParamInterface<std::tuple<int64_t, int64_t>> {
  protected:
    int64_t engine() const { return std::get<0>(GetParam()); }
    int64_t type() const { return std::get<1>(GetParam()); }
    bool onKit() const { return engine() == MapEngineMapViewKit; }

    void SetUp() override {
        KitScreenTest::SetUp();
        if (onKit()) {
            launchKit();
            screen()->gMapView->setCamera({kCentre, 17});
        } else {
            launch();
            showRegion(kCentre, 0.006);
        }
        settle(0.5);
    }

    // A point at the coordinate, added as the add button adds it.
    void put(const std::shared_ptr<MeasurementObj>& shape, const Coordinate& c) {
        AppGlobals::shared().selectedToolIndex = shape->shapeType;
        moveTo(c);
        auto s = screen();
        ASSERT_TRUE(onKit() ? s->addMarkerOnMapViewKit(shape) : s->addMarkerOnAppleMaps(shape));
        settle(0.2);
    }

    void moveTo(const Coordinate& c) {
        auto s = screen();
        if (onKit()) {
            s->gMapView->setCamera({c, 17});
            settle(0.2);
        } else {
            centerOn(c);
        }
    }

    // A point inserted after another, at the map centre, as its action does.
    void insertAfter(const std::shared_ptr<MarkerObj>& point, const Coordinate& c) {
        moveTo(c);
        auto s = screen();
        s->rightInsertMarkerBtn->setTag(point->mId + 20000);
        s->rightMarkerPressed(s->rightInsertMarkerBtn);
        settle(0.2);
    }

    void remove(const std::shared_ptr<MarkerObj>& point) {
        auto s = screen();
        s->deleteMarkerBtn->setTag(point->mId);
        s->deleteMarkerPressed(s->deleteMarkerBtn);
        settle(0.2);
    }

    // A point dragged to a place (WGS-84), as a drag's end leaves it.
    void drag(const std::shared_ptr<MarkerObj>& point, const Coordinate& to) {
        auto s = screen();
        if (onKit()) {
            auto marker = s->kitMarkerOfPoint(*point);
            marker->setPosition(kitscreen::shifted(to));
            s->didEndDraggingMarker(*s->gMapView, marker);
        } else {
            point->realCoordinate = to;
            point->setCoordinate(kitscreen::shifted(to));
            s->movedAnnotation(point);
        }
        settle(0.2);
    }

    bool ofShape(const std::shared_ptr<platform::Overlay>& o, int64_t id) const {
        if (auto line = std::dynamic_pointer_cast<VELine>(o))
            return line->lineId == id;
        if (auto polygon = std::dynamic_pointer_cast<VEPolygon>(o))
            return polygon->polygonId == id;
        if (auto circle = std::dynamic_pointer_cast<VECircle>(o))
            return circle->circleId == id;
        return false;
    }

    static const VEAnnotation* labelOf(const platform::KitOverlay& o) {
        const auto* label = std::any_cast<std::shared_ptr<VEAnnotation>>(&o.userData());
        return label ? label->get() : nullptr;
    }

    static bool kitOfShape(const platform::KitOverlay& o, int64_t id) {
        if (const auto* label = labelOf(o))
            return label->shapeId == id;
        const int64_t* shapeId = std::any_cast<int64_t>(&o.userData());
        return shapeId && *shapeId == id;
    }

    // The shape taken off the map (found by looking at everything there)
    // and drawn once from all its points; everything else stays as it is.
    void drawFromScratch(const std::shared_ptr<MeasurementObj>& shape) {
        auto s = screen();
        const int64_t id = shape->shapeId;
        if (onKit()) {
            auto takeOff = [&](auto& list) {
                for (const auto& o : list) {
                    if (kitOfShape(*o, id))
                        o->setMap(nullptr);
                }
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const auto& o) { return kitOfShape(*o, id); }),
                           list.end());
            };
            takeOff(s->gNoteMarkersArray);
            takeOff(s->gLinesArray);
            takeOff(s->gCirclesArray);
            takeOff(s->gPolygonsArray);
        } else {
            auto map = s->mapView;
            std::vector<std::shared_ptr<platform::Annotation>> labels;
            for (const auto& a : map->annotations()) {
                auto label = std::dynamic_pointer_cast<VEAnnotation>(a);
                if (label && label->shapeId == id)
                    labels.push_back(a);
            }
            map->removeAnnotations(labels);
            std::vector<std::shared_ptr<platform::Overlay>> overlays;
            for (const auto& o : map->overlays()) {
                if (ofShape(o, id))
                    overlays.push_back(o);
            }
            map->removeOverlays(overlays);
        }
        s->updateShape(shape);
        s->statisticMeasurements();
        settle(1);
    }

    Scene scene() {
        auto s = screen();
        Scene out;
        if (onKit()) {
            for (const auto& o : s->gMapView->overlays()) {
                std::string d = format("z %d ", o->zIndex());
                if (auto marker = std::dynamic_pointer_cast<platform::KitMarker>(o)) {
                    d += format("marker at %@ turn %.17g ", text(marker->position()),
                                marker->rotation());
                    if (const auto* label = labelOf(*marker)) {
                        auto bubble = std::dynamic_pointer_cast<GMapsTxt>(marker->iconView());
                        d += text(*label) + " " + text(*bubble) +
                             format(" mini %d \"%@\"", bubble->mini() ? 1 : 0,
                                    bubble->idxLabel()->text());
                    } else if (const auto* point =
                                   std::any_cast<std::shared_ptr<MarkerObj>>(&marker->userData())) {
                        d += format("point %ld", static_cast<long>((*point)->mId));
                    }
                } else if (auto line = std::dynamic_pointer_cast<platform::KitPolyline>(o)) {
                    d += "polyline " + text(line->path().coordinates()) +
                         text(line->strokeColor()) + format(" %g", line->strokeWidth());
                } else if (auto polygon = std::dynamic_pointer_cast<platform::KitPolygon>(o)) {
                    d += "polygon " + text(polygon->path().coordinates()) +
                         text(polygon->strokeColor()) + text(polygon->fillColor());
                } else if (auto circle = std::dynamic_pointer_cast<platform::KitCircle>(o)) {
                    d += "circle " + text(circle->position()) + format(" %.17g", circle->radius()) +
                         text(circle->strokeColor()) + text(circle->fillColor());
                }
                out.overlays.push_back(d);
            }
            for (const auto& marker : s->gNoteMarkersArray)
                out.totalled.push_back(text(*labelOf(*marker)));
            for (const auto& line : s->gLinesArray)
                out.kitLists.push_back("line " + text(line->path().coordinates()));
            for (const auto& circle : s->gCirclesArray)
                out.kitLists.push_back("circle " + text(circle->position()));
            for (const auto& polygon : s->gPolygonsArray)
                out.kitLists.push_back("polygon " + text(polygon->path().coordinates()));
        } else {
            auto map = s->mapView;
            for (const auto& a : map->annotations()) {
                auto view = map->viewForAnnotation(a);
                if (auto label = std::dynamic_pointer_cast<VEAnnotation>(a)) {
                    auto bubble = std::dynamic_pointer_cast<VEAnnotationView>(view);
                    out.annotations.push_back(
                        text(*label) + " " + text(*bubble) +
                        format(" mini %d \"%@\"", bubble->mini() ? 1 : 0, bubble->value()));
                } else if (auto point = std::dynamic_pointer_cast<MarkerObj>(a)) {
                    out.annotations.push_back(format("point %ld ", static_cast<long>(point->mId)) +
                                              text(*view));
                }
            }
            // The views' order is their drawing order.
            for (const auto& sub : map->subviews()) {
                if (auto view = std::dynamic_pointer_cast<platform::AnnotationView>(sub))
                    out.annotations.push_back("drawn " + text(view->annotation()->coordinate()));
            }
            for (const auto& o : map->overlays()) {
                if (auto line = std::dynamic_pointer_cast<VELine>(o)) {
                    out.overlays.push_back(
                        format("line %ld type %ld %@ %@ ", static_cast<long>(line->lineId),
                               static_cast<long>(line->shapeType), line->strokeColor, line->title) +
                        text(line->coordinates()));
                } else if (auto polygon = std::dynamic_pointer_cast<VEPolygon>(o)) {
                    out.overlays.push_back(
                        format("polygon %ld type %ld %@ ", static_cast<long>(polygon->polygonId),
                               static_cast<long>(polygon->shapeType), polygon->strokeColor) +
                        text(polygon->coordinates()));
                } else if (auto circle = std::dynamic_pointer_cast<VECircle>(o)) {
                    out.overlays.push_back(format("circle %ld %@ %.17g ",
                                                  static_cast<long>(circle->circleId),
                                                  circle->strokeColor, circle->radius()) +
                                           text(circle->coordinate()));
                } else {
                    out.overlays.push_back("other");
                }
            }
        }
        out.pixels = platform::renderWindow(*delegate->window);
        return out;
    }

    // The shape's first line segment on the platform map, if any.
    std::shared_ptr<VELine> firstLine(int64_t id) const {
        if (onKit())
            return nullptr;
        for (const auto& line : overlaysOf<VELine>()) {
            if (line->lineId == id)
                return line;
        }
        return nullptr;
    }

    // The labels of the shape on the map, kit or platform.
    std::vector<std::shared_ptr<VEAnnotation>> shapeLabels(int64_t id) const {
        if (!onKit())
            return labelsOf(id);
        std::vector<std::shared_ptr<VEAnnotation>> out;
        for (const auto& l : kitLabelsOf(id))
            out.push_back(l.label);
        return out;
    }

    // Pixels more than one level apart in a channel: marks that stood still
    // are put on the map together, whose blending may round a level apart
    // from putting them on one by one.
    static int differingPixels(const platform::Image& a, const platform::Image& b) {
        if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
            return -1;
        const double level = 1.5 / 255;
        int differing = 0;
        for (int y = 0; y < a.pixelHeight(); ++y) {
            for (int x = 0; x < a.pixelWidth(); ++x) {
                const platform::Color p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                differing +=
                    std::fabs(p.red - q.red) > level || std::fabs(p.green - q.green) > level ||
                    std::fabs(p.blue - q.blue) > level || std::fabs(p.alpha - q.alpha) > level;
            }
        }
        return differing;
    }
};

TEST_P(ShapeDrawingTest, PointByPointLeavesWhatFromScratchDraws) {
    auto s = screen();
    // A neighbour drawn first, which the shape's redraws must not disturb.
    auto neighbour = s->nMeasureObj->shapesArray.front();
    neighbour->shapeType = ShapeTypeLine;
    for (const auto& c : {at(-120, -120), at(-100, -40), at(-130, 30)})
        put(neighbour, c);

    auto shape = appendShape(type(), 1);
    if (type() == ShapeTypeRectangle || type() == ShapeTypeCircle) {
        put(shape, at(20, -20));
        put(shape, at(70, 60));
        drag(shape->pointsArray->back(), at(90, 40));
    } else {
        const std::vector<Coordinate> ring = {at(0, 0),    at(80, 10),   at(110, 90),
                                              at(60, 150), at(-10, 120), at(-30, 50)};
        for (size_t k = 0; k < 4; ++k)
            put(shape, ring[k]);
        // A side that does not change again keeps its label, view and all,
        // and a segment its overlay.
        const auto firstLabel = shapeLabels(1).front();
        const auto firstView = onKit() ? kitLabelsOf(1).front().marker->iconView()
                                       : s->mapView->viewForAnnotation(firstLabel);
        const auto firstSegment = firstLine(1);
        put(shape, ring[4]);
        EXPECT_EQ(shapeLabels(1).front(), firstLabel);
        EXPECT_EQ(onKit() ? kitLabelsOf(1).front().marker->iconView()
                          : s->mapView->viewForAnnotation(firstLabel),
                  firstView);
        EXPECT_EQ(firstLine(1), firstSegment);
        // Labels show units: none is kept once the decimals change.
        AppGlobals::shared().distanceDecimals = 3;
        put(shape, ring[5]);
        EXPECT_NE(shapeLabels(1).front(), firstLabel);
        put(shape, at(-40, 0));
        insertAfter((*shape->pointsArray)[1], at(100, 40));
        remove((*shape->pointsArray)[4]);
        // Last, a change that leaves the red line to the centre drawn after
        // the shape's kept overlays.
        drag((*shape->pointsArray)[2], at(120, 100));
    }
    ASSERT_FALSE(shapeLabels(1).empty());

    settle(1);
    const Scene built = scene();
    drawFromScratch(shape);
    const Scene scratch = scene();
    EXPECT_EQ(built.annotations, scratch.annotations);
    EXPECT_EQ(built.overlays, scratch.overlays);
    EXPECT_EQ(built.totalled, scratch.totalled);
    EXPECT_EQ(built.kitLists, scratch.kitLists);
    EXPECT_EQ(differingPixels(built.pixels, scratch.pixels), 0);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<int64_t, int64_t>>& info) {
    const char* types[] = {"Polygon", "Line", "Rectangle", "Circle", "Asterisk"};
    return std::string(std::get<0>(info.param) == MapEngineMapViewKit ? "Kit" : "PlatformMap") +
           types[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(
    EveryShapeOnBothEngines, ShapeDrawingTest,
    ::testing::Combine(::testing::Values(MapEngineAppleMapKit, MapEngineMapViewKit),
                       ::testing::Values(ShapeTypePolygon, ShapeTypeLine, ShapeTypeRectangle,
                                         ShapeTypeCircle, ShapeTypeAsterisk)),
    caseName);

}  // namespace
