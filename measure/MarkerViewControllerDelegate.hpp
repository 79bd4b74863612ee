#pragma once
// What the point detail tells the screen that pushed it: the user confirmed
// deleting the point. Held weakly by the point detail.

#include <memory>

#include "core/MarkerObj.hpp"

class MarkerViewControllerDelegate {
  public:
    virtual ~MarkerViewControllerDelegate() = default;
    virtual void deleteMarker(const std::shared_ptr<MarkerObj>& marker) {}
};
