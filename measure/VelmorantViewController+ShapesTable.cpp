// The measuring screen's shapes table: a totals row, then one row per shape
// with its thumbnail and number, and, while all results are shown, its
// values. Selecting a row selects its shape (the totals row: none).

#include <algorithm>

#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "kit/DeviceFeedback.hpp"
#include "measure/ShapeCell.hpp"
#include "measure/ShapeResultCell.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/ui/LayoutConstraint.hpp"

namespace {

// The outlets both row classes have.
struct RowOutlets {
    std::shared_ptr<platform::ImageView> image;
    std::shared_ptr<platform::ImageView> selectFrame;
    std::shared_ptr<platform::Label> index;
    std::shared_ptr<platform::StrokedLabel> result;  // ShapeResultCell only
};

RowOutlets outletsOf(platform::TableViewCell& cell) {
    if (auto* c = dynamic_cast<ShapeResultCell*>(&cell)) {
        return {c->shapeImgView.lock(), c->shapeSelectImgView.lock(), c->shapeIdxLabel.lock(),
                c->resultLabel.lock()};
    }
    if (auto* c = dynamic_cast<ShapeCell*>(&cell))
        return {c->shapeImgView.lock(), c->shapeSelectImgView.lock(), c->shapeIdxLabel.lock(), {}};
    return {};
}

// A shape's row text from its values, each followed directly by its unit.
std::string resultTextOf(const MeasurementObj& shape) {
    const AppGlobals& g = AppGlobals::shared();
    const StatisticObj values = shape.statObj ? *shape.statObj : StatisticObj{};
    auto distance = [&](double meters) {
        return VECoreManager::stringFromDistance(meters, false) + g.distanceUnitLabel;
    };
    auto perimeter = [&](double meters) {
        return VECoreManager::stringFromDistance(meters, true) + g.perimeterUnitLabel;
    };
    auto area = [&](double squareMeters) {
        return VECoreManager::stringFromArea(squareMeters) + g.areaUnitLabel;
    };
    switch (shape.shapeType) {
        case ShapeTypePolygon:
        case ShapeTypeRectangle:
            // Without an area (two points, or corners on one parallel) the
            // shape is a length.
            if (values.areaValue > 0) {
                return platform::format("🅟 %@\n🅐 %@", perimeter(values.perimeterValue),
                                        area(values.areaValue));
            }
            return platform::format("🅓 %@", distance(values.perimeterValue));
        case ShapeTypeLine:
        case ShapeTypeAsterisk:
            return platform::format("🅓 %@", distance(values.distanceValue));
        case ShapeTypeCircle:
            return platform::format("🅡 %@ 🅟 %@\n🅐 %@", distance(values.radiusValue),
                                    perimeter(values.perimeterValue), area(values.areaValue));
        default:
            return "";
    }
}

}  // namespace

int VelmorantViewController::numberOfSections(platform::TableView&) {
    return 1;
}

int VelmorantViewController::numberOfRows(platform::TableView& tableView, int) {
    const int rows = static_cast<int>(nMeasureObj ? nMeasureObj->shapesArray.size() : 0) + 1;
    double height = tableView.rowHeight() * rows;
    // Beyond its limit the table scrolls. The limit is 0 until the layout
    // has worked it out for the screen; until then the rows set the height.
    if (tableViewMaxHeight > 0)
        height = std::min(height, tableViewMaxHeight);
    shapesTableViewHeightLayout->setConstant(height);
    return rows;
}

std::shared_ptr<platform::TableViewCell> VelmorantViewController::cellForRow(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    const bool results = AppGlobals::shared().allResultsDisplay;
    std::shared_ptr<platform::TableViewCell> cell = tableView.dequeueReusableCell(
        results ? ShapeResultCell::kReuseIdentifier : ShapeCell::kReuseIdentifier);
    if (!cell) {
        if (results) {
            cell = ShapeResultCell::loadFromLayoutFile();
        } else {
            cell = ShapeCell::loadFromLayoutFile();
        }
    }
    // A missing layout file has been logged; an empty row keeps the table
    // going.
    if (!cell)
        return std::make_shared<platform::TableViewCell>();

    const RowOutlets o = outletsOf(*cell);
    const int row = indexPath.row;
    const ShapeList& shapes = nMeasureObj->shapesArray;
    if (row == 0) {
        if (o.index)
            o.index->setHidden(true);
        if (o.image)
            o.image->setImage(platform::imageNamed("sum"));
        if (o.result)
            o.result->setText(updateTotalStatisticValue(true));
    } else if (row - 1 < static_cast<int>(shapes.size())) {
        const auto& shape = shapes[row - 1];
        // Drawn at the row picture's size; an unchanged shape keeps the
        // picture it has.
        shape->shapeImg =
            getShapeScreenshot(*shape, o.image ? o.image->bounds().size : platform::Size{});
        if (o.image)
            o.image->setImage(shape->shapeImg ? *shape->shapeImg : platform::Image());
        if (o.index) {
            o.index->setHidden(false);
            o.index->setText(platform::format("%ld", static_cast<long>(row)));
        }
        if (o.result)
            o.result->setText(resultTextOf(*shape));
    }
    if (o.selectFrame)
        o.selectFrame->setImage(row == shapeSelectedIdx ? shapeSelectImg : platform::Image());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(platform::Color::clear());
    return cell;
}

void VelmorantViewController::didSelectRow(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    const platform::IndexPath previous =
        platform::IndexPath::forRow(static_cast<int>(shapeSelectedIdx), 0);
    if (auto cell = tableView.cellForRow(previous)) {
        if (auto frame = outletsOf(*cell).selectFrame)
            frame->setImage(platform::Image());
    }
    if (auto cell = tableView.cellForRow(indexPath)) {
        if (auto frame = outletsOf(*cell).selectFrame)
            frame->setImage(shapeSelectImg);
    }
    shapeSelectedIdx = indexPath.row;
    animateShape();
    updateCenterRedline();
    statisticMeasurements();
}
