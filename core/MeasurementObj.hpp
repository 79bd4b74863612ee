#pragma once
// One shape: an ordered list of points of one ShapeType.

#include <memory>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/StatisticObj.hpp"

namespace platform {
class Image;
}
struct ShapePictures;

class MeasurementObj {
  public:
    MeasurementObj();

    // A shallow copy: the copy shares the point list and the statistics; the
    // thumbnail is not carried.
    std::shared_ptr<MeasurementObj> copy() const;

    std::string timestamp;
    std::shared_ptr<const platform::Image> protrait;  // the misspelling is the field's own name
    std::shared_ptr<const platform::Image> landscape;
    std::string name;
    std::string describe;
    std::shared_ptr<const platform::Image> shapeImg;
    std::string strokeColor;  // "#RRGGBB", or empty for the type's default colour
    int64_t shapeId = 0;
    int64_t shapeType = ShapeTypeUntyped;
    MarkerListRef pointsArray;
    std::shared_ptr<StatisticObj> statObj;
    // The thumbnails last drawn of the shape and what each was drawn from
    // (VECoreManager), so that an unchanged shape is not drawn again; a copy
    // starts without.
    std::shared_ptr<ShapePictures> pictures;
};

using ShapeList = std::vector<std::shared_ptr<MeasurementObj>>;
