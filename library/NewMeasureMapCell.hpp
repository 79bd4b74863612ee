#pragma once
// The map row of the measurement detail: every shape of a saved measurement
// with its points, the camera fitted to all of them, and a tap on the map
// that asks the screen to open the measurement on the measuring screen.

#include <memory>

#include "core/MarkerObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "library/MapCell.hpp"

class NewMeasureMapCellDelegate {
  public:
    virtual ~NewMeasureMapCellDelegate() = default;
    // A tap on the map of the row.
    virtual void mapPressed() {}
};

class NewMeasureMapCell : public MapCell {
  public:
    static constexpr const char* kReuseIdentifier = "NewMeasureMapCellIdentifier";
    // From "NewMeasureMapCell" ("NewMeasureMapCellPad" on a tablet); none
    // when the file cannot be loaded.
    static std::shared_ptr<NewMeasureMapCell> loadFromLayoutFile();

    // The measurement drawn, and all its points in the screen's order (the
    // kit's marker numbers and the camera fit follow this list).
    std::shared_ptr<NewMeasureObj> nMeasure;
    MarkerListRef pointsArray;
    std::weak_ptr<NewMeasureMapCellDelegate> delegate;

    // Set the points first: setting the measurement draws it on the active
    // engine and fits the camera to the points.
    void setPointsArray(const MarkerListRef& points) { pointsArray = points; }
    void setNMeasure(const std::shared_ptr<NewMeasureObj>& measure);

  protected:
    // The platform camera shows twice the points' extent.
    double appleFitFactor() const override { return 2; }
    bool smallPointViews() const override { return true; }
    void mapTapped() override;
};
