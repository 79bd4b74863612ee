#pragma once
// What the shape detail tells the measuring screen that opened it: a shape
// is about to go, and the measurement changed. Held weakly by the detail
// screen.

#include <memory>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"

class MeasurementViewControllerDelegate {
  public:
    virtual ~MeasurementViewControllerDelegate() = default;
    // Sent after the shape's points and the shape left the model.
    virtual void updateNewMeasure() {}
    // Sent while the shape and its points are still in the model.
    virtual void deleteMeasurementShape(const std::shared_ptr<MeasurementObj>& shape) {}
    virtual void deleteMarker(const std::shared_ptr<MarkerObj>& marker) {}
};
