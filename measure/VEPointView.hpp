#pragma once
// The view of one point of a measurement on the platform map view: the
// point image with the point's number, a small form, a selected look, and
// dragging with a finger.
//
// Only the selected point is dragged, and only on the engines whose map is
// drawn in the displayed datum (not on the tile engine): the finger keeps
// its grip on the view, the point takes the displayed coordinate under the
// view's centre and its WGS-84 coordinate converted from it. A drag that
// moved the point tells the delegate when the finger lifts; a drag that the
// system cancels puts the point back where it was when the drag began.

#include <cstdint>
#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "platform/map/AnnotationView.hpp"
#include "platform/map/MapView.hpp"
#include "platform/ui/Label.hpp"

class VEPointViewDelegate {
  public:
    virtual ~VEPointViewDelegate() = default;
    // A drag of the point ended.
    virtual void movedAnnotation(const std::shared_ptr<MarkerObj>& marker) {}
};

class VEPointView : public platform::AnnotationView {
  public:
    VEPointView(std::shared_ptr<platform::Annotation> annotation,
                const std::string& reuseIdentifier);

    int64_t index() const { return index_; }
    void setIndex(int64_t index);
    int64_t type() const { return type_; }
    void setType(int64_t type);
    int64_t mark() const { return mark_; }
    void setMark(int64_t mark);
    bool tapped() const { return tapped_; }
    void setTapped(bool tapped);
    // Shows the view; true gives the small form without the number.
    void hideView(bool small);
    void updateImage(const std::string& name);

    void setMapView(const std::shared_ptr<platform::MapView>& mapView) { mapView_ = mapView; }
    std::shared_ptr<platform::MapView> mapView() const { return mapView_.lock(); }
    void setDelegate(const std::shared_ptr<VEPointViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<VEPointViewDelegate> delegate() const { return delegate_.lock(); }

    const std::shared_ptr<platform::Label>& numValueLabel() const { return numValueLabel_; }
    bool isSmaller() const { return isSmaller_; }
    bool isMoving() const { return isMoving_; }

    void layoutSubviews() override;
    void touchesBegan(const platform::Touches& touches) override;
    void touchesMoved(const platform::Touches& touches) override;
    void touchesEnded(const platform::Touches& touches) override;
    void touchesCancelled(const platform::Touches& touches) override;
    // While the point can be dragged, the map does not pan under the finger.
    bool allowsAncestorGesture(const platform::GestureRecognizer& recognizer) const override;

  protected:
    void setOffsetsFromTouch(const platform::Touch& touch);
    void updateCoordinateFromTouch(const platform::Touch& touch);
    void clearTouch();

  private:
    // The selected point, on an engine whose map is in the displayed datum.
    bool canDragWithFinger() const;
    std::shared_ptr<MarkerObj> marker() const;

    int64_t index_ = 0;
    int64_t type_ = 0;
    int64_t mark_ = 0;
    bool tapped_ = false;
    std::weak_ptr<VEPointViewDelegate> delegate_;
    std::weak_ptr<platform::MapView> mapView_;
    std::shared_ptr<platform::Label> numValueLabel_;
    bool isSmaller_ = false;
    bool isMoving_ = false;
    float touchXOffset = 0;
    float touchYOffset = 0;
    // Where the point was when the drag began, and whether it has moved.
    platform::Coordinate dragStartCoordinate_{0, 0};
    platform::Coordinate dragStartRealCoordinate_{0, 0};
    bool movedByDrag_ = false;
};
