/*
 * Builds shapes with a localized default name, an empty point list and zeroed statistics, and
 * makes shallow duplicates of them.
 */
#include "core/MeasurementObj.hpp"

#include "platform/foundation/Resources.hpp"

MeasurementObj::MeasurementObj()
    : name(platform::localizedString("UNNAMED")),
      pointsArray(std::make_shared<MarkerList>()),
      statObj(std::make_shared<StatisticObj>()) {}

std::shared_ptr<MeasurementObj> MeasurementObj::copy() const {
    auto c = std::make_shared<MeasurementObj>();
    c->timestamp = timestamp;
    c->protrait = protrait;
    c->landscape = landscape;
    c->name = name;
    c->describe = describe;
    // Only the pointer is copied, so points added or moved through either shape show in both.
    c->pointsArray = pointsArray;
    c->statObj = statObj;
    c->shapeId = shapeId;
    c->shapeType = shapeType;
    c->strokeColor = strokeColor;
    return c;
}
