#pragma once
// What the map view kit draws over its map: the base of every kit object
// (markers included) and the three shapes, polyline, polygon and circle.
//
// An object is on at most one map: setMap puts it there (taking it off the
// map it was on) and setMap(nullptr) takes it off. The map holds the objects
// on it; an object holds its map weakly. Make them with their make()
// functions: they must be held by a shared pointer to go on a map.

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/map/Coordinate.hpp"

namespace platform {

class KitMapView;

class KitOverlay : public std::enable_shared_from_this<KitOverlay> {
  public:
    virtual ~KitOverlay();
    KitOverlay(const KitOverlay&) = delete;
    KitOverlay& operator=(const KitOverlay&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    // Taps on a tappable object reach the map's delegate as a tap on it;
    // other objects let the tap through to what lies under them.
    bool isTappable() const { return tappable_; }
    void setTappable(bool tappable) { tappable_ = tappable; }
    // Higher draws above and is tapped first; equal ones in the order they
    // went on the map. Markers always draw above shapes.
    int32_t zIndex() const { return zIndex_; }
    void setZIndex(int32_t z);
    // Whatever the app keeps with the object (a record, a shape's id).
    const std::any& userData() const { return userData_; }
    void setUserData(std::any data) { userData_ = std::move(data); }

    std::shared_ptr<KitMapView> map() const { return map_.lock(); }
    void setMap(const std::shared_ptr<KitMapView>& map);

    // Counts the changes of where and how any marker is drawn and of what
    // any map holds: while it stays, the pictures of the markers stand.
    static uint64_t markerChangeCount();

  protected:
    static void noteMarkerChange();
    explicit KitOverlay(bool tappable, bool marker = false)
        : tappable_(tappable), marker_(marker) {}

  private:
    friend class KitMapView;
    std::string title_;
    bool tappable_;
    const bool marker_;  // markers draw above every shape
    int32_t zIndex_ = 0;
    std::any userData_;
    std::weak_ptr<KitMapView> map_;
    uint64_t order_ = 0;  // when it went on its map, for equal z-indexes
};

// An ordered list of coordinates that shapes are made from.
class KitPath {
  public:
    KitPath() = default;
    explicit KitPath(std::vector<Coordinate> coordinates) : coordinates_(std::move(coordinates)) {}

    void addCoordinate(const Coordinate& c) { coordinates_.push_back(c); }
    void removeAllCoordinates() { coordinates_.clear(); }
    size_t count() const { return coordinates_.size(); }
    Coordinate coordinateAtIndex(size_t i) const { return coordinates_.at(i); }
    const std::vector<Coordinate>& coordinates() const { return coordinates_; }

  private:
    std::vector<Coordinate> coordinates_;
};

// Stroke widths are in view points; a width of 0 or less draws no stroke.
class KitPolyline : public KitOverlay {
  public:
    static std::shared_ptr<KitPolyline> make(const KitPath& path = KitPath());

    const KitPath& path() const { return path_; }
    void setPath(const KitPath& path) { path_ = path; }
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(Color c) { strokeColor_ = c; }
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double w) { strokeWidth_ = w; }

  private:
    explicit KitPolyline(const KitPath& path) : KitOverlay(false), path_(path) {}
    KitPath path_;
    Color strokeColor_ = Color::rgba(0, 0, 1);
    double strokeWidth_ = 1;
};

// Closed from its last coordinate back to its first.
class KitPolygon : public KitOverlay {
  public:
    static std::shared_ptr<KitPolygon> make(const KitPath& path = KitPath());

    const KitPath& path() const { return path_; }
    void setPath(const KitPath& path) { path_ = path; }
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color c) { fillColor_ = c; }
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(Color c) { strokeColor_ = c; }
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double w) { strokeWidth_ = w; }

  private:
    explicit KitPolygon(const KitPath& path) : KitOverlay(false), path_(path) {}
    KitPath path_;
    Color fillColor_ = Color::rgba(0, 0, 1, 0.3);
    Color strokeColor_ = Color::black();
    double strokeWidth_ = 1;
};

// A circle on the ground: every point `radius` metres (WGS-84 geodesic)
// from the centre.
class KitCircle : public KitOverlay {
  public:
    static std::shared_ptr<KitCircle> make(const Coordinate& position, double radiusMeters);

    Coordinate position() const { return position_; }
    void setPosition(const Coordinate& c) { position_ = c; }
    double radius() const { return radius_; }
    void setRadius(double meters) { radius_ = meters; }
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color c) { fillColor_ = c; }
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(Color c) { strokeColor_ = c; }
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double w) { strokeWidth_ = w; }

    // The ring drawn and hit-tested: `count` points at even azimuths, each
    // the geodesic destination of the radius from the centre.
    std::vector<Coordinate> ring(int count = 90) const;

  private:
    KitCircle(const Coordinate& position, double radius)
        : KitOverlay(false), position_(position), radius_(radius) {}
    Coordinate position_;
    double radius_;
    Color fillColor_ = Color::clear();
    Color strokeColor_ = Color::black();
    double strokeWidth_ = 1;
};

}  // namespace platform
