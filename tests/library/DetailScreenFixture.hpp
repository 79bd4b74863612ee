#pragma once
// The shape and point details as a person meets them: measurements built
// from coordinates (stored, or only in memory as the measuring screen holds
// them), the detail pushed onto the app's navigation controller, rows found
// on the screen after scrolling to them, and what the store holds read back.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AppGlobals.hpp"
#include "core/VEDataMgr.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace detailtest {

class DetailScreenTest : public librarytest::LibraryTest {
  protected:
    // Altitudes in metres with one decimal, coordinates in decimal degrees.
    void launchIn(const std::string& device = "phone") {
        launch(device);
        AppGlobals& g = AppGlobals::shared();
        g.altitudeUnit = AltitudeUnitMeter;
        g.altitudeUnitLabel = "m";
        g.altitudeDecimals = 1;
        g.coordinateFormat = 2;
    }

    // A shape of the type through the coordinates (displayed and WGS-84
    // alike), its points numbered from 1.
    static std::shared_ptr<MeasurementObj> makeShape(int64_t type, int64_t shapeId,
                                                     const std::vector<platform::Coordinate>& at) {
        auto shape = std::make_shared<MeasurementObj>();
        shape->shapeType = type;
        shape->shapeId = shapeId;
        int64_t index = 0;
        for (const auto& c : at) {
            auto p = std::make_shared<MarkerObj>();
            p->realCoordinate = c;
            p->setCoordinate(c);
            p->index = ++index;
            p->shapeId = shapeId;
            p->shapeType = type;
            shape->pointsArray->push_back(p);
        }
        return shape;
    }

    // A measurement of the shapes and the list of all their points, in shape
    // order, as the saved list hands them on.
    struct Measurement {
        std::shared_ptr<NewMeasureObj> measure;
        MarkerListRef points;
    };
    static Measurement makeMeasurement(const ShapeList& shapes) {
        Measurement m{std::make_shared<NewMeasureObj>(), std::make_shared<MarkerList>()};
        m.measure->name = "Orchard";
        m.measure->shapesArray = shapes;
        for (const auto& s : shapes)
            m.points->insert(m.points->end(), s->pointsArray->begin(), s->pointsArray->end());
        return m;
    }
    // The same, stored: its points then have their rows.
    static Measurement storedMeasurement(const ShapeList& shapes) {
        Measurement m = makeMeasurement(shapes);
        EXPECT_TRUE(VEDataMgr::saveNewMeasure(m.measure));
        return m;
    }

    // The measurement's points as the store holds them, in row order.
    static MarkerList readBack(const NewMeasureObj& measure) {
        auto copy = std::make_shared<NewMeasureObj>();
        copy->newMeasureId = measure.newMeasureId;
        auto points = VEDataMgr::loadNewMeasureShapes(copy);
        EXPECT_TRUE(points.has_value());
        return points ? **points : MarkerList();
    }

    // The cell of a row, scrolled onto the screen.
    template <typename Cell>
    static std::shared_ptr<Cell> rowAt(platform::TableView& table, platform::IndexPath at) {
        table.scrollToRow(at, platform::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRow(at));
    }

    // The texts the progress display showed since the mark.
    static std::vector<std::string> shownTexts(size_t since = 0) {
        std::vector<std::string> texts;
        const auto& history = platform::ProgressDisplay::shared().shownHistory();
        for (size_t i = since; i < history.size(); ++i) {
            if (history[i].kind == platform::ProgressDisplay::Kind::Text)
                texts.push_back(history[i].status);
        }
        return texts;
    }
    static size_t shownMark() { return platform::ProgressDisplay::shared().shownHistory().size(); }
};

}  // namespace detailtest
