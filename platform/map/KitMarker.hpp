#pragma once
// A point on the map view kit's map shown by an icon view: the app's own view,
// drawn by the map at the marker's position (the view is not put into the
// view tree and takes no touches; the map takes them). The ground anchor is
// the point of the icon, as fractions of its width and height, that stands
// on the position; the icon turns by its rotation about that point.

#include <memory>
#include <string>

#include "platform/graphics/Geometry.hpp"
#include "platform/map/KitOverlay.hpp"

namespace platform {

class View;

enum class KitMarkerAnimation { None, Pop };

class KitMarker : public KitOverlay {
  public:
    static std::shared_ptr<KitMarker> make(const Coordinate& position = {0, 0});

    Coordinate position() const { return position_; }
    void setPosition(const Coordinate& c) {
        position_ = c;
        noteMarkerChange();
    }

    // Drawn at its bounds' size. A marker without one draws nothing.
    const std::shared_ptr<View>& iconView() const { return iconView_; }
    void setIconView(const std::shared_ptr<View>& view) {
        iconView_ = view;
        noteMarkerChange();
    }

    // The second line of the info window under the title.
    const std::string& snippet() const { return snippet_; }
    void setSnippet(const std::string& s) { snippet_ = s; }

    // Degrees clockwise. A flat marker lies on the ground, so its rotation is
    // from north and it turns with the map; any other stands up facing the
    // screen, its rotation from the screen's up.
    double rotation() const { return rotation_; }
    void setRotation(double degrees) {
        rotation_ = degrees;
        noteMarkerChange();
    }
    bool isFlat() const { return flat_; }
    void setFlat(bool flat) {
        flat_ = flat;
        noteMarkerChange();
    }

    // A long press on a draggable marker picks it up; the map's delegate
    // hears the drag begin, move and end.
    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }

    Point groundAnchor() const { return groundAnchor_; }
    void setGroundAnchor(Point anchor) {
        groundAnchor_ = anchor;
        noteMarkerChange();
    }
    // Where on the icon the info window's tip points.
    Point infoWindowAnchor() const { return infoWindowAnchor_; }
    void setInfoWindowAnchor(Point anchor) { infoWindowAnchor_ = anchor; }

    // Pop: the icon grows from nothing when the marker goes on a map.
    KitMarkerAnimation appearAnimation() const { return appearAnimation_; }
    void setAppearAnimation(KitMarkerAnimation a) {
        appearAnimation_ = a;
        noteMarkerChange();
    }

    // Seconds the pop takes.
    static constexpr double kPopSeconds = 0.25;

  private:
    friend class KitMapView;
    explicit KitMarker(const Coordinate& position) : KitOverlay(true, true), position_(position) {}

    Coordinate position_;
    std::shared_ptr<View> iconView_;
    std::string snippet_;
    double rotation_ = 0;
    bool flat_ = false;
    bool draggable_ = false;
    Point groundAnchor_{0.5, 1.0};
    Point infoWindowAnchor_{0.5, 0.0};
    KitMarkerAnimation appearAnimation_ = KitMarkerAnimation::None;
    double appearedAt_ = 0;  // the main clock's time it went on its map
};

}  // namespace platform
