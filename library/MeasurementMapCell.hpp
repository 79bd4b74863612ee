#pragma once
// The map row of the shape detail: one shape and its points, the camera
// fitted to them, a tap on the map passed to the screen, and the shape's
// thumbnail drawn from this map's projection.

#include <memory>

#include "core/MeasurementObj.hpp"
#include "library/MapCell.hpp"
#include "library/NewMeasureMapCell.hpp"
#include "platform/graphics/Image.hpp"

// The shape row's delegate answers the same one tap as the measurement row's.
using MeasurementMapCellDelegate = NewMeasureMapCellDelegate;

class MeasurementMapCell : public MapCell {
  public:
    static constexpr const char* kReuseIdentifier = "MeasurementMapCellIdentifier";
    // From "MeasurementMapCell" ("MeasurementMapCellPad" on a tablet); none
    // when the file cannot be loaded.
    static std::shared_ptr<MeasurementMapCell> loadFromLayoutFile();

    std::shared_ptr<MeasurementObj> mObj;
    std::weak_ptr<MeasurementMapCellDelegate> delegate;

    // Keeps the shape and draws it with its points on the active engine,
    // the camera fitted to its points.
    void setMObj(const std::shared_ptr<MeasurementObj>& shape);
    // Takes everything off the kit map.
    void refreshMapViewKit() { resetMapViewKit(); }

    // The shape's thumbnail, or none for fewer than 2 points or points on one
    // screen row or column. Each point's screenCoordinate becomes its place
    // in the picture's drawing area.
    //
    // The places are projected onto the view the camera fit gives this map,
    // not onto whatever the map shows at the moment: the fit is animated, so
    // right after setMObj the map still shows its earlier view, where a field
    // can be a dot or thousands of points across. They are then scaled down,
    // if need be, to fit the map view, which bounds the picture's size even
    // where the map cannot come close enough to fit the shape (the kit's
    // widest zoom, the poles).
    std::shared_ptr<const platform::Image> getShapeScreenshot(
        const std::shared_ptr<MeasurementObj>& shape);

    // How much larger than its points' extent the platform camera shows a
    // shape: four times for a circle (centre and rim point mark only a
    // radius), 1.2 times for the others.
    static double fitFactorFor(int64_t shapeType);

  protected:
    double appleFitFactor() const override;
    void mapTapped() override;
};
