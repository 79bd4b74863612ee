/*
 * Provides the keys that identify drawn labels and overlays, and matches the last drawn list
 * against the new one. Key equality is exact on every field and coordinate. hashOf looks at fewer
 * fields, so matchDrawn uses the hash only to find candidates and equality to decide. measuresOf
 * stores each shape's PathMeasures by address, and a weak pointer makes a new shape at a freed
 * address start afresh.
 */
#include "measure/ShapeDrawing.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "core/MeasurementObj.hpp"
#include "core/ShapeLabelAngle.hpp"
#include "core/VEAnnotation.hpp"

namespace {

// Exact equality with no tolerance, so a point moved by any amount changes its keys.
bool same(const platform::Coordinate& a, const platform::Coordinate& b) {
    return a.latitude == b.latitude && a.longitude == b.longitude;
}

uint64_t bitsOf(double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Mixes the fields that tell keys apart; equal keys hash alike.
size_t hashOf(const DrawnKey& k) {
    // Area, radius, colour and the inner outline points are not hashed. Keys that differ only in
    // those fields share a hash and are told apart by operator== in matchDrawn.
    uint64_t h = static_cast<uint64_t>(k.role) * 0x9E3779B97F4A7C15ull + k.shapeType;
    auto mix = [&h](double v) { h ^= bitsOf(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    for (double v : {k.a.latitude, k.a.longitude, k.b.latitude, k.b.longitude, k.length})
        mix(v);
    // An outline by its ends: lines' segments differ there.
    if (!k.coordinates.empty()) {
        for (const auto& c : {k.coordinates.front(), k.coordinates.back()}) {
            mix(c.latitude);
            mix(c.longitude);
        }
    }
    return static_cast<size_t>(h ^ k.coordinates.size());
}

}  // namespace

bool DrawnKey::operator==(const DrawnKey& other) const {
    // The cheap fields are compared first, and the coordinate walk runs only when every other
    // field and the count agree.
    if (role != other.role || shapeType != other.shapeType || !same(a, other.a) ||
        !same(b, other.b) || length != other.length || area != other.area ||
        radius != other.radius || color != other.color ||
        coordinates.size() != other.coordinates.size())
        return false;
    for (size_t i = 0; i < coordinates.size(); ++i) {
        if (!same(coordinates[i], other.coordinates[i]))
            return false;
    }
    return true;
}

bool LabelStyle::operator==(const LabelStyle& o) const {
    return engine == o.engine && distanceUnit == o.distanceUnit &&
           perimeterUnit == o.perimeterUnit && areaUnit == o.areaUnit &&
           distanceDecimals == o.distanceDecimals && perimeterDecimals == o.perimeterDecimals &&
           areaDecimals == o.areaDecimals && distanceUnitLabel == o.distanceUnitLabel &&
           perimeterUnitLabel == o.perimeterUnitLabel && areaUnitLabel == o.areaUnitLabel &&
           distanceDisplay == o.distanceDisplay && areaDisplay == o.areaDisplay && pad == o.pad &&
           heading == o.heading && satellite == o.satellite;
}

// Area, radius, colour and coordinates keep their defaults, so two side keys compare by role,
// type, ends and length alone.
DrawnKey sideKey(DrawnKey::Role role, int64_t shapeType, const platform::Coordinate& a,
                 const platform::Coordinate& b, double length) {
    DrawnKey key;
    key.role = role;
    key.shapeType = shapeType;
    key.a = a;
    key.b = b;
    key.length = length;
    return key;
}

DrawnKey resultsKey(const VEAnnotation& label) {
    DrawnKey key;
    key.role = DrawnKey::Role::Results;
    key.shapeType = label.shapeType;
    key.a = label.coordinate();
    key.b = label.realCoordinate;
    key.length = label.perimeter;
    key.area = label.area;
    key.radius = label.radius;
    return key;
}

// a, b and length stay at their defaults, so outlines compare by type, colour, radius and
// coordinates.
DrawnKey outlineKey(int64_t shapeType, const std::string& color,
                    std::vector<platform::Coordinate> coordinates, double radius) {
    DrawnKey key;
    key.role = DrawnKey::Role::Outline;
    key.shapeType = shapeType;
    key.color = color;
    key.coordinates = std::move(coordinates);
    key.radius = radius;
    return key;
}

double sideLabelAngle(const DrawnKey& key) {
    switch (key.role) {
        case DrawnKey::Role::Side:
            return shapeLabelAngle(key.a.latitude, key.a.longitude, key.b.latitude,
                                   key.b.longitude);
        case DrawnKey::Role::Closing:
            return shapeLabelAngle(key.b.latitude, key.b.longitude, key.a.latitude,
                                   key.a.longitude);
        // Height is a fixed quarter turn whatever its ends. Width, Results and Outline fall
        // through to 0.
        case DrawnKey::Role::Height:
            return 90;
        default:
            return 0;
    }
}

ShapeDrawings::Measures& ShapeDrawings::measuresOf(const std::shared_ptr<MeasurementObj>& shape) {
    // Shapes that are gone are forgotten now and then, so the list stays as
    // long as the measurement's.
    if (measures.size() > 64) {
        // While more than 64 entries are held, this sweep runs on every call and erases each entry
        // whose shape has been released.
        for (auto it = measures.begin(); it != measures.end();) {
            it = it->second.shape.expired() ? measures.erase(it) : std::next(it);
        }
    }
    // A new address gets an empty entry whose weak pointer locks to null, so the check below fills
    // it. A new shape at a freed address fails the check too and starts with no measures.
    Measures& m = measures[shape.get()];
    if (m.shape.lock() != shape) {
        m = Measures();
        m.shape = shape;
    }
    return m;
}

std::vector<long> matchDrawn(const std::vector<DrawnKey>& before,
                             const std::vector<DrawnKey>& after) {
    // -1 means the item is made anew. An index means the before item at that index is reused.
    std::vector<long> kept(after.size(), -1);
    const size_t shorter = std::min(before.size(), after.size());
    size_t front = 0;
    while (front < shorter && before[front] == after[front]) {
        kept[front] = static_cast<long>(front);
        ++front;
    }
    // Once one list is used up, any extra after items stay -1.
    if (front == after.size() || front == before.size())
        return kept;
    std::unordered_multimap<size_t, size_t> rest;
    rest.reserve(before.size() - front);
    for (size_t i = front; i < before.size(); ++i)
        rest.emplace(hashOf(before[i]), i);
    for (size_t i = front; i < after.size(); ++i) {
        auto [first, last] = rest.equal_range(hashOf(after[i]));
        for (auto it = first; it != last; ++it) {
            // Each before item is erased once it is taken, so two equal after items cannot share
            // it. For example, before AB BC CD and after AB BX XC CD give [0, -1, -1, 2].
            if (before[it->second] == after[i]) {
                kept[i] = static_cast<long>(it->second);
                rest.erase(it);
                break;
            }
        }
    }
    return kept;
}
