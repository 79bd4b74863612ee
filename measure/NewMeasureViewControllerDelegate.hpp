#pragma once
// What the measurement detail tells the screen that opened it after a save:
// the measurement was deleted. Held weakly by the detail screen.

#include <memory>

#include "core/MarkerObj.hpp"
#include "core/NewMeasureObj.hpp"

class NewMeasureViewControllerDelegate {
  public:
    virtual ~NewMeasureViewControllerDelegate() = default;
    // Sent after the store has deleted the measurement, before the detail
    // screen closes.
    virtual void deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& measure) {}
    // Declared for the point detail's sake; the measurement detail never
    // sends it.
    virtual void deleteMarker(const std::shared_ptr<MarkerObj>& marker) {}
};
