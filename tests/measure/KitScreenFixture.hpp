#pragma once
// The measuring screen on the map view kit engine: launched with the kit
// chosen, shapes made of points whose two coordinates are set by hand (the
// displayed one shifted from the WGS-84 one by the core's datum shift), and
// the kit's drawn objects found by what they carry.

#include <any>
#include <memory>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include "core/VEGeoLimited.hpp"
#include "measure/GMapsPoint.hpp"
#include "measure/GMapsTxt.hpp"
#include "platform/foundation/Format.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace kitscreen {

using platform::Coordinate;

// WGS-84 geodesic length in metres, from GeographicLib directly.
inline double geodesic(const Coordinate& a, const Coordinate& b) {
    double s12 = 0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, s12);
    return s12;
}

// The point halfway along the geodesic from a to b.
inline Coordinate geodesicMidpoint(const Coordinate& a, const Coordinate& b) {
    const GeographicLib::Geodesic& g = GeographicLib::Geodesic::WGS84();
    const GeographicLib::GeodesicLine line =
        g.InverseLine(a.latitude, a.longitude, b.latitude, b.longitude);
    double lat = 0, lon = 0;
    line.Position(line.Distance() / 2, lat, lon);
    return {lat, lon};
}

// The displayed coordinate of a WGS-84 one: shifted inside mainland China.
inline Coordinate shifted(const Coordinate& real) {
    Coordinate out = real;
    VEGeoLimited::sharedInstance().transfromGuobiaoToMars(real.latitude, real.longitude,
                                                          out.latitude, out.longitude);
    return out;
}

class KitScreenTest : public screen::MeasuringScreenTest {
  protected:
    void launchKit(const std::string& device = "phone") {
        platform::UserDefaults::standard().setInteger(MapEngineMapViewKit, "unitmaptype");
        launch(device);
        screen()->gMapView->setCamera({screen::kZurich, 16});
        settle(0.2);
    }

    // Metres and square metres with one decimal.
    void metricUnits() {
        AppGlobals& g = AppGlobals::shared();
        g.perimeterUnit = g.distanceUnit = LengthUnitMeter;
        g.areaUnit = AreaUnitSquareMeter;
        g.perimeterDecimals = g.distanceDecimals = g.areaDecimals = 1;
        screen()->perimeterUnitUpdate();
        screen()->distanceUnitUpdate();
        screen()->areaUnitUpdate();
    }

    static std::string m(double value) { return platform::format("%.1f", value); }

    // A shape whose points have the WGS-84 coordinates given and the
    // displayed ones shifted from them, as placing leaves them; it is added
    // to the measurement (the first, empty shape is taken for the first call).
    std::shared_ptr<MeasurementObj> shapeOf(int64_t type, const std::vector<Coordinate>& reals,
                                            const std::string& color = "") {
        auto s = screen();
        auto& shapes = s->nMeasureObj->shapesArray;
        std::shared_ptr<MeasurementObj> shape;
        if (shapes.size() == 1 && shapes.front()->pointsArray->empty()) {
            shape = shapes.front();
            shape->strokeColor = color;
        } else {
            shape = appendShape(type, static_cast<int64_t>(shapes.size()), color);
        }
        shape->shapeType = type;
        for (const auto& real : reals) {
            auto point = std::make_shared<MarkerObj>();
            point->realCoordinate = real;
            point->setCoordinate(shifted(real));
            point->shapeType = type;
            point->shapeId = shape->shapeId;
            point->index = static_cast<int64_t>(shape->pointsArray->size()) + 1;
            point->mId = static_cast<int64_t>(s->pointsArray->size()) + 1;
            if (!shape->pointsArray->empty())
                shape->pointsArray->back()->isend = 0;
            point->isend = 1;
            shape->pointsArray->push_back(point);
            s->pointsArray->push_back(point);
        }
        return shape;
    }

    // Redraws everything on the kit with its statistics, as the screen does
    // when it appears.
    void redraw() {
        screen()->generateShapes();
        settle(0.1);
    }

    struct KitLabel {
        std::shared_ptr<platform::KitMarker> marker;
        std::shared_ptr<VEAnnotation> label;
        std::shared_ptr<GMapsTxt> bubble;
    };
    // The value labels of a shape on the kit, in the order drawn.
    std::vector<KitLabel> kitLabelsOf(int64_t shapeId) const {
        std::vector<KitLabel> out;
        for (const auto& marker : screen()->gNoteMarkersArray) {
            const auto* label = std::any_cast<std::shared_ptr<VEAnnotation>>(&marker->userData());
            if (label && *label && (*label)->shapeId == shapeId)
                out.push_back(
                    {marker, *label, std::dynamic_pointer_cast<GMapsTxt>(marker->iconView())});
        }
        return out;
    }

    // The kit marker of a point.
    std::shared_ptr<platform::KitMarker> markerOf(const std::shared_ptr<MarkerObj>& point) const {
        for (const auto& marker : screen()->gMarkersArray) {
            const auto* p = std::any_cast<std::shared_ptr<MarkerObj>>(&marker->userData());
            if (p && *p == point)
                return marker;
        }
        return nullptr;
    }

    template <typename T>
    static std::shared_ptr<T> withShapeId(const std::vector<std::shared_ptr<T>>& list,
                                          int64_t shapeId) {
        for (const auto& object : list) {
            const int64_t* id = std::any_cast<int64_t>(&object->userData());
            if (id && *id == shapeId)
                return object;
        }
        return nullptr;
    }

    // Where a coordinate shows in the window on the kit.
    platform::Point onKit(const Coordinate& c) const {
        auto kit = screen()->gMapView;
        return kit->convertPointTo(kit->projection().pointForCoordinate(c), nullptr);
    }
};

inline void expectSamePlace(const Coordinate& got, const Coordinate& expected,
                            double toleranceDegrees = 1e-9) {
    EXPECT_NEAR(got.latitude, expected.latitude, toleranceDegrees);
    EXPECT_NEAR(got.longitude, expected.longitude, toleranceDegrees);
}

}  // namespace kitscreen
