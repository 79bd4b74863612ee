#pragma once
// What the measuring screen last drew for each shape id, on either map: the
// value labels and overlays (or kit objects) in the order they were made,
// each with what it was made from. Drawing a shape again makes the same
// list as drawing it from scratch, but keeps every label and overlay that
// would be made the same (with its view or icon), so a shape that gained a
// point changes on the map by its new sides and its results alone.
//
// A label or overlay counts as the same when it is made from the same
// coordinates in the same role (a side from its two ends, a closing side,
// a rectangle's width or height) with the same values, or, for a shape's
// results and its filled outline, when everything it holds is equal. A
// label's view also depends on the units, decimals, display switches, the
// engine and the map's heading or type; when any of them changed since the
// shape was drawn, nothing of it is kept.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "measure/PathMeasures.hpp"
#include "platform/map/Coordinate.hpp"

class MeasurementObj;
class VEAnnotation;
namespace platform {
class KitMarker;
class KitOverlay;
class Overlay;
}  // namespace platform

// What a value label or an overlay is made from.
struct DrawnKey {
    enum class Role : uint8_t {
        Side,     // a side from a to b, turned along a to b
        Closing,  // a polygon's closing side from a to b, turned along b to a
        Width,    // a rectangle's width from a to b, not turned
        Height,   // a rectangle's height from a to b, turned a quarter
        Results,  // a shape's results: compared by what the label holds
        Outline,  // a polygon, rectangle, circle or line: compared by what it holds
    };
    Role role = Role::Side;
    int64_t shapeType = 0;
    platform::Coordinate a{0, 0}, b{0, 0};  // a side's ends; where results stand
    double length = 0;                      // metres: a side's, a perimeter
    double area = 0, radius = 0;            // results
    // Outlines: the stroke colour text and every coordinate (a circle: its
    // centre, with its radius).
    std::string color;
    std::vector<platform::Coordinate> coordinates;

    bool operator==(const DrawnKey& other) const;
    bool operator!=(const DrawnKey& other) const { return !(*this == other); }
};

// What a label's view depends on besides the label.
struct LabelStyle {
    int64_t engine = 0;
    int64_t distanceUnit = 0, perimeterUnit = 0, areaUnit = 0;
    int64_t distanceDecimals = 0, perimeterDecimals = 0, areaDecimals = 0;
    std::string distanceUnitLabel, perimeterUnitLabel, areaUnitLabel;
    bool distanceDisplay = false, areaDisplay = false, pad = false;
    double heading = 0;      // the platform map's, which turns side labels
    bool satellite = false;  // the kit's map type places labels in WGS-84

    bool operator==(const LabelStyle& other) const;
    bool operator!=(const LabelStyle& other) const { return !(*this == other); }
};

// A shape's labels and overlays (or kit objects) in the order a builder
// makes them, each with what it is made from. A label made at once (a
// shape's results) stands beside its key; the others are made from their
// keys when nothing drawn before is kept for them.
struct DrawingPlan {
    std::vector<DrawnKey> labelKeys;
    std::vector<std::shared_ptr<VEAnnotation>> labels;
    std::vector<DrawnKey> outlineKeys;

    void addLabel(DrawnKey key, std::shared_ptr<VEAnnotation> made = nullptr) {
        labelKeys.push_back(std::move(key));
        labels.push_back(std::move(made));
    }
    void addOutline(DrawnKey key) { outlineKeys.push_back(std::move(key)); }
};

// One shape id on the platform map.
struct MapShapeDrawing {
    std::vector<DrawnKey> labelKeys;
    std::vector<std::shared_ptr<VEAnnotation>> labels;
    std::vector<DrawnKey> overlayKeys;
    std::vector<std::shared_ptr<platform::Overlay>> overlays;
    LabelStyle style;
};

// One shape id on the map view kit.
struct KitShapeDrawing {
    std::vector<DrawnKey> labelKeys;
    std::vector<std::shared_ptr<platform::KitMarker>> labels;
    std::vector<DrawnKey> shapeKeys;
    std::vector<std::shared_ptr<platform::KitOverlay>> shapes;
    LabelStyle style;
};

struct ShapeDrawings {
    std::unordered_map<int64_t, MapShapeDrawing> onMap;
    std::unordered_map<int64_t, KitShapeDrawing> onKit;

    // The measures of each shape's points as the drawing measures them and
    // as the statistics do (the kit draws on other coordinates than it
    // totals).
    struct Measures {
        std::weak_ptr<MeasurementObj> shape;
        PathMeasures drawing, statistics;
    };
    std::unordered_map<const MeasurementObj*, Measures> measures;

    // The measures kept for the shape (new ones for a shape not seen, or for
    // a new shape at the address of one that is gone).
    Measures& measuresOf(const std::shared_ptr<MeasurementObj>& shape);
};

// Keys as the builders make them.
DrawnKey sideKey(DrawnKey::Role role, int64_t shapeType, const platform::Coordinate& a,
                 const platform::Coordinate& b, double length);
// A shape's results label is kept only when it holds the same.
DrawnKey resultsKey(const VEAnnotation& label);
DrawnKey outlineKey(int64_t shapeType, const std::string& color,
                    std::vector<platform::Coordinate> coordinates, double radius = 0);
// The turn of a side label by its role, in degrees: along a to b (Side),
// along b to a (Closing), none (Width), a quarter (Height).
double sideLabelAngle(const DrawnKey& key);

// For each item of the list drawn now, the index of the item drawn before
// that is kept for it, or -1 for one to be made. The lists are matched from
// the front while they agree (a point added at the end keeps everything
// before it at the cost of a comparison each); the rest are matched by
// their keys, so a point inserted, deleted or moved in the middle keeps the
// items on both sides of it.
std::vector<long> matchDrawn(const std::vector<DrawnKey>& before,
                             const std::vector<DrawnKey>& after);

// Calls each(from, to, kept) for the runs of consecutive items of a
// matchDrawn answer that are kept, or to be made, in order.
template <typename Each>
void forEachRun(const std::vector<long>& kept, Each each) {
    size_t start = 0;
    for (size_t i = 1; i <= kept.size(); ++i) {
        if (i == kept.size() || (kept[i] >= 0) != (kept[start] >= 0)) {
            each(start, i, kept[start] >= 0);
            start = i;
        }
    }
}
