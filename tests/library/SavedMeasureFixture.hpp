#pragma once
// Saved measurements for the list and detail screens: shapes through WGS-84
// coordinates, stored through the store the way the measuring screen saves
// them, a database spoilt on purpose, and rows of a screen's table reached
// the way a finger reaches them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/AppGlobals.hpp"
#include "core/VEDataMgr.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/library/LibraryFixture.hpp"

namespace librarytest {

// A shape whose points stand at the coordinates in both datums (outside
// China the displayed coordinate is the WGS-84 one), numbered from 1, with
// the screen positions a measuring screen showing them at 1 m a point
// would have given them (what the shape's picture is drawn from).
inline std::shared_ptr<MeasurementObj> plainShape(int64_t type,
                                                  const std::vector<platform::Coordinate>& at,
                                                  const std::string& name = "",
                                                  const std::string& color = "") {
    auto shape = std::make_shared<MeasurementObj>();
    shape->shapeType = type;
    shape->name = name;
    shape->strokeColor = color;
    for (size_t i = 0; i < at.size(); ++i) {
        auto p = std::make_shared<MarkerObj>();
        p->realCoordinate = at[i];
        p->setCoordinate(at[i]);
        p->screenCoordinate = {at[i].longitude * 1e5 * 0.68, -at[i].latitude * 1e5};
        p->shapeType = type;
        p->index = static_cast<int64_t>(i) + 1;
        shape->pointsArray->push_back(p);
    }
    return shape;
}

// A measurement of the shapes (ids in order) and its points in shape order.
struct SavedMeasure {
    std::shared_ptr<NewMeasureObj> measure;
    MarkerListRef points;
};

inline SavedMeasure measureWith(const std::string& name,
                                const std::vector<std::shared_ptr<MeasurementObj>>& shapes) {
    SavedMeasure m{std::make_shared<NewMeasureObj>(), std::make_shared<MarkerList>()};
    m.measure->name = name;
    for (size_t i = 0; i < shapes.size(); ++i) {
        shapes[i]->shapeId = static_cast<int64_t>(i);
        for (const auto& p : *shapes[i]->pointsArray)
            p->shapeId = shapes[i]->shapeId;
        m.measure->shapesArray.push_back(shapes[i]);
        m.points->insert(m.points->end(), shapes[i]->pointsArray->begin(),
                         shapes[i]->pointsArray->end());
    }
    return m;
}

class SavedMeasureTest : public LibraryTest {
  protected:
    // Stores the measurement as a save from the measuring screen does; it
    // goes to the top of the saved list.
    SavedMeasure save(const std::string& name,
                      const std::vector<std::shared_ptr<MeasurementObj>>& shapes) {
        SavedMeasure m = measureWith(name, shapes);
        EXPECT_TRUE(VEDataMgr::saveNewMeasure(m.measure));
        return m;
    }

    // A line of two points near Zurich, a little further north each time.
    std::shared_ptr<MeasurementObj> smallLine(int n) {
        const double lat = 47.37 + n * 0.001;
        return plainShape(ShapeTypeLine, {{lat, 8.54}, {lat, 8.55}});
    }

    // Garbage where the database was: it opens, but nothing can be read from
    // it or written to it.
    static void spoilDatabase() {
        std::ofstream file(AppGlobals::shared().databasePath, std::ios::binary | std::ios::trunc);
        file << std::string(4096, 'x');
    }

    // The row's cell once the table has scrolled it into view.
    template <typename Cell = platform::TableViewCell>
    std::shared_ptr<Cell> rowAt(platform::TableView& table, const platform::IndexPath& ip) {
        table.scrollToRow(ip, platform::TableViewScrollPosition::Middle, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRow(ip));
    }

    // A finger on the row's card, away from a map it may hold.
    void tapRow(platform::TableView& table, const platform::IndexPath& ip) {
        auto cell = rowAt(table, ip);
        ASSERT_TRUE(cell) << "row " << ip.section << "." << ip.row;
        tap(*cell);
        settle();
    }

    // The text the progress display shows last.
    static std::string lastShownText() {
        const auto& shown = platform::ProgressDisplay::shared().shownHistory();
        return shown.empty() ? std::string() : shown.back().status;
    }
};

}  // namespace librarytest
