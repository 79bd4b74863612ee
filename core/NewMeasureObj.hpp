#pragma once
// One measurement (one plan row): an ordered list of shapes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MeasurementObj.hpp"

class NewMeasureObj {
  public:
    NewMeasureObj();

    // A new measurement with a new list of the same shapes; the phone is not
    // carried.
    std::shared_ptr<NewMeasureObj> copy() const;

    int64_t newMeasureId = 0;
    std::string timestamp;  // "MM/dd/yyyy hh:mm" of the first save
    std::string name;
    std::string describe;
    std::string phone;
    std::string names;   // shape names joined by "###"
    std::string colors;  // shape colours joined by "###"
    ShapeList shapesArray;
};

using MeasureList = std::vector<std::shared_ptr<NewMeasureObj>>;
