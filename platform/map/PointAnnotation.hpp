#pragma once
// A point annotation: something with a coordinate and a title that a map view
// shows through an annotation view. Subclasses may answer a coordinate other
// than the stored one. Map views follow an annotation's coordinate: setting
// it moves the annotation's view on every map that shows it.

#include <memory>
#include <string>

#include "platform/map/Coordinate.hpp"

namespace platform {

class Annotation {
  public:
    virtual ~Annotation() = default;
    virtual Coordinate coordinate() const = 0;
    virtual std::string title() const { return std::string(); }
    virtual std::string subtitle() const { return std::string(); }

  protected:
    // Tells the map views that show this annotation to move its view; a
    // subclass whose coordinate changes in another way calls it too. Does
    // nothing off the main thread (the next draw places the view).
    void coordinateDidChange() const;
};

class PointAnnotation : public Annotation {
  public:
    PointAnnotation() = default;
    ~PointAnnotation() override = default;

    Coordinate coordinate() const override { return coordinate_; }
    virtual void setCoordinate(const Coordinate& c) {
        coordinate_ = c;
        coordinateDidChange();
    }
    std::string title() const override { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    std::string subtitle() const override { return subtitle_; }
    void setSubtitle(const std::string& s) { subtitle_ = s; }

  protected:
    // The stored coordinate, whatever a subclass answers from coordinate().
    Coordinate storedCoordinate() const { return coordinate_; }

  private:
    Coordinate coordinate_{0, 0};
    std::string title_;
    std::string subtitle_;
};

}  // namespace platform
