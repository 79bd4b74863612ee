#pragma once
// The detail screens' map rows on a launched device: points and shapes made
// by hand (a displayed and a WGS-84 coordinate of their own, so the datum
// each engine draws in can be told apart), a row shown alone in a table
// screen, and what the row's map views hold.

#include <memory>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "library/MapCell.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/map/KitMapView.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace librarytest {

// How far the displayed datum of these points lies from their WGS-84 one:
// about the size of the China datum's shift, large enough to see.
inline constexpr double kDatumShiftDegrees = 0.004;

// A point whose WGS-84 coordinate is `real` and whose displayed coordinate
// lies kDatumShiftDegrees north-east of it.
inline std::shared_ptr<MarkerObj> pointAt(const platform::Coordinate& real, int64_t index,
                                          int64_t shapeType, int64_t shapeId = 1) {
    auto p = std::make_shared<MarkerObj>();
    p->realCoordinate = real;
    p->setCoordinate({real.latitude + kDatumShiftDegrees, real.longitude + kDatumShiftDegrees});
    p->index = index;
    p->shapeType = shapeType;
    p->shapeId = shapeId;
    return p;
}

// A shape through WGS-84 coordinates, its points numbered from 1.
inline std::shared_ptr<MeasurementObj> shapeThrough(int64_t type,
                                                    const std::vector<platform::Coordinate>& at,
                                                    int64_t shapeId = 1,
                                                    const std::string& color = "") {
    auto shape = std::make_shared<MeasurementObj>();
    shape->shapeType = type;
    shape->shapeId = shapeId;
    shape->strokeColor = color;
    for (size_t i = 0; i < at.size(); ++i)
        shape->pointsArray->push_back(pointAt(at[i], static_cast<int64_t>(i) + 1, type, shapeId));
    return shape;
}

// A measurement of the shapes, with its point list in shape order.
struct Measure {
    std::shared_ptr<NewMeasureObj> measure = std::make_shared<NewMeasureObj>();
    MarkerListRef points = std::make_shared<MarkerList>();
};

inline Measure measureOf(const std::vector<std::shared_ptr<MeasurementObj>>& shapes) {
    Measure m;
    for (const auto& s : shapes) {
        m.measure->shapesArray.push_back(s);
        m.points->insert(m.points->end(), s->pointsArray->begin(), s->pointsArray->end());
    }
    return m;
}

class MapCellTest : public LibraryTest {
  protected:
    // Launches the device, then chooses the engine and the stored map layer
    // that the rows read when they load.
    void launchOn(const std::string& device, int64_t engine, int64_t layer = 0) {
        launch(device);
        AppGlobals::shared().mapEngine = engine;
        platform::UserDefaults::standard().setInteger(layer, kKeyMapLayer);
    }

    // Shows the row alone at the top of a table screen, as the detail
    // screens show their map row.
    template <typename Cell>
    std::shared_ptr<TableScreen> showRow(const std::shared_ptr<Cell>& cell) {
        const double height = AppGlobals::shared().isPad ? 380 : 240;
        auto screen = std::make_shared<TableScreen>(
            std::vector<int>{1}, height,
            [cell](platform::TableView&, const platform::IndexPath&) { return cell; });
        push(screen, false);
        return screen;
    }

    template <typename T>
    static std::vector<std::shared_ptr<T>> overlaysOn(const platform::MapView& map) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& o : map.overlays()) {
            if (auto t = std::dynamic_pointer_cast<T>(o))
                out.push_back(t);
        }
        return out;
    }

    template <typename T>
    static std::vector<std::shared_ptr<T>> objectsOn(const platform::KitMapView& map) {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& o : map.overlays()) {
            if (auto t = std::dynamic_pointer_cast<T>(o))
                out.push_back(t);
        }
        return out;
    }
};

}  // namespace librarytest
