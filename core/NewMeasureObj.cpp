/*
 * Builds measurements with a localized default name and duplicates them field by field.
 */
#include "core/NewMeasureObj.hpp"

#include "platform/foundation/Resources.hpp"

NewMeasureObj::NewMeasureObj() : name(platform::localizedString("UNNAMED")) {}

std::shared_ptr<NewMeasureObj> NewMeasureObj::copy() const {
    auto c = std::make_shared<NewMeasureObj>();
    c->newMeasureId = newMeasureId;
    c->timestamp = timestamp;
    c->name = name;
    c->describe = describe;
    c->colors = colors;
    c->names = names;
    // The vector is new but its elements point at the same shape objects, so editing a shape
    // changes both measurements.
    c->shapesArray = shapesArray;
    return c;
}
