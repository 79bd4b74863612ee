#pragma once
// The view that stands for an annotation on a map view. The map view places
// it by its centre (the annotation's point plus the centre offset), so a view
// that is turned by a transform keeps its place; its image, if any, fills
// its bounds. A selected view that is draggable follows a finger: the drag
// goes through the drag states, and a cancelled drag puts the annotation
// back where the drag began.

#include <memory>
#include <string>

#include "platform/graphics/Image.hpp"
#include "platform/map/Coordinate.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class Annotation;
class MapView;

enum class AnnotationViewDragState { None, Starting, Dragging, Canceling, Ending };

class AnnotationView : public View {
  public:
    AnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    ~AnnotationView() override;

    const std::shared_ptr<Annotation>& annotation() const { return annotation_; }
    virtual void setAnnotation(std::shared_ptr<Annotation> annotation);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Called when the view is handed out again by dequeue.
    virtual void prepareForReuse();

    // Setting an image sizes the bounds to it (the centre stays).
    const Image& image() const { return image_; }
    void setImage(const Image& image);
    // From the annotation's point to the view's centre, in points.
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point offset);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated);

    bool isDraggable() const { return draggable_; }
    void setDraggable(bool draggable) { draggable_ = draggable; }
    AnnotationViewDragState dragState() const { return dragState_; }

    // The map view that shows it, if any.
    std::shared_ptr<MapView> containingMapView() const;

    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesBegan(const Touches& touches) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    // While it can be dragged, the map's pan does not take its touches.
    bool allowsAncestorGesture(const GestureRecognizer& recognizer) const override;

  protected:
    // Moves to a drag state and tells the map view's delegate.
    void setDragState(AnnotationViewDragState state);

  private:
    bool canDrag() const;

    std::shared_ptr<Annotation> annotation_;
    std::string reuseIdentifier_;
    Image image_;
    Point centerOffset_;
    bool selected_ = false;
    bool draggable_ = false;
    AnnotationViewDragState dragState_ = AnnotationViewDragState::None;
    Point grabOffset_;  // from the view's centre to the finger, in the map view
    Coordinate dragStart_{0, 0};
};

// The map's own view for an annotation its delegate gives no view for: a
// red pin whose point is at the coordinate.
class PinAnnotationView : public AnnotationView {
  public:
    PinAnnotationView(std::shared_ptr<Annotation> annotation, std::string reuseIdentifier);
    void draw(Canvas& canvas, const Rect& rect) override;
};

}  // namespace platform
