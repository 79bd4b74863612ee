#pragma once
// A rectangle of the interface: geometry, its layer's drawn properties,
// subviews, conversion between coordinate spaces, the layout pass (with the
// pins of layout files), drawing, hit testing, gesture recognisers and block
// animations on the run loop's clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutOwner.hpp"
#include "platform/ui/Responder.hpp"
#include "platform/ui/ViewAnimation.hpp"

namespace platform {

class Canvas;
class GestureRecognizer;
class LayoutConstraint;
class LayoutValue;
class ViewController;
class Window;

// How a view fits its content (an image) into its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of the size given lands in the bounds for a content mode.
Rect rectForContentMode(ContentMode mode, const Rect& bounds, Size content);

class View : public Responder, public LayoutOwner {
  public:
    explicit View(const Rect& frame = Rect());
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // ---- Geometry ----
    Rect frame() const { return layer_->frame(); }
    void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    void setCenter(Point center) { layer_->setPosition(center); }
    AffineTransform transform() const { return layer_->affineTransform(); }
    void setTransform(const AffineTransform& t) { layer_->setAffineTransform(t); }

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& sharedLayer() const { return layer_; }

    // ---- Appearance ----
    // 0 makes the view untouchable as well as invisible.
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha) { layer_->setOpacity(alpha); }
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    Color backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(Color color) { layer_->setBackgroundColor(color); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // The view's own tint, else its superview's, else the platform blue.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);

    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    // The outlet name the view was bound to in its layout file, or its id
    // there when it has no outlet (empty when neither), so the simulator can
    // find a view by the name a person reads there.
    const std::string& outletName() const { return outletName_; }
    void setOutletName(const std::string& name) { outletName_ = name; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

    // ---- Tree ----
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view,
                            const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    // Moves subviews above the others, in the order given, in one pass over
    // the subviews however many move; views that are not subviews are passed
    // over.
    void bringSubviewsToFront(const std::vector<std::shared_ptr<View>>& views);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    // This view or the first descendant (depth first, in subview order) with
    // the tag.
    std::shared_ptr<View> viewWithTag(int64_t tag);
    bool isDescendantOf(const View* ancestor) const;
    std::shared_ptr<Window> window() const;

    // Hooks for subclasses around moves in the tree.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // ---- Coordinates ----
    // Between this view's coordinates and another view's, through every
    // transform on the way; no view means the window's coordinates.
    Point convertPointTo(Point point, const View* view) const;
    Point convertPointFrom(Point point, const View* view) const;
    Rect convertRectTo(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;
    // From this view's coordinates to its superview's and back.
    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;

    // ---- Layout ----
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view when it needs it, then its subviews, down the tree.
    void layoutIfNeeded();
    // Places the subviews; the base applies the pins of subviews that have
    // any. Subclasses call it first.
    virtual void layoutSubviews();
    virtual Size sizeThatFits(Size size) const { return bounds().size; }
    void sizeToFit();

    // Pins that place this view in its superview (layout files make them).
    const std::vector<std::shared_ptr<LayoutConstraint>>& pins() const { return pins_; }
    void addPin(const std::shared_ptr<LayoutConstraint>& pin);
    void removePin(const std::shared_ptr<LayoutConstraint>& pin);

    // The insets of the window's safe area that overlap this view.
    EdgeInsets safeAreaInsets() const;

    // ---- Drawing ----
    // Draws the view's own content in its bounds' coordinates, over its
    // background colour and under its subviews.
    virtual void draw(Canvas& canvas, const Rect& rect) {}
    // What the view draws of its own stays the same until its layer changes
    // or this is called: a view that draws from anything else calls it when
    // that changes (the platform's views do), so that a picture kept of it
    // (a map's marks) is drawn again.
    void setNeedsDisplay() {
        displayGeneration_ = nextDisplayGeneration();
        Layer::noteChange();
    }
    // Unique to the view and what it last drew from: no two views, nor one
    // view before and after setNeedsDisplay(), share a value.
    uint64_t displayGeneration() const { return displayGeneration_; }
    static uint64_t nextDisplayGeneration();
    // False for a view whose drawing follows what it cannot report (the
    // clock, a model it reads while drawing): no picture of it is kept.
    virtual bool keepsItsDrawing() const { return true; }
    // Where draw() can put ink, in the bounds' coordinates.
    virtual Rect drawingExtent() const { return bounds(); }
    // Draws a subview, in the canvas's coordinates of this view's bounds,
    // in a way of its own (a picture kept of it); false leaves it to the
    // renderer.
    virtual bool drawSubview(Canvas& canvas, View& subview) { return false; }

    // ---- Touches ----
    // The deepest visible, touchable view under the point (in this view's
    // coordinates), topmost first; views that are hidden, of alpha 0 (or below
    // 0.01), or with interaction off are skipped with their subtrees.
    virtual std::shared_ptr<View> hitTest(Point point);
    virtual bool pointInside(Point point) const;
    // Whether this view can take touches itself, apart from visibility.
    virtual bool isTouchable() const { return userInteractionEnabled_; }
    // Asked of the view a touch began in: false keeps a recogniser of an
    // ancestor from taking the touch (controls keep their taps).
    virtual bool allowsAncestorGesture(const GestureRecognizer& recognizer) const { return true; }

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }

    // Resigns the first responder when it is this view or inside it.
    bool endEditing(bool force);

    std::shared_ptr<Responder> nextResponder() const override;

    // ---- Animations ----
    // Changes made in `changes` are applied to the model at once and shown
    // moving from what was on the screen over the duration (after the delay),
    // on the run loop's clock; the completion runs when the last of them ends.
    static void animate(double duration, double delay, AnimationOptions options,
                        const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});
    static void animateSpring(double duration, double delay, double dampingRatio,
                              double initialVelocity, AnimationOptions options,
                              const std::function<void()>& changes,
                              std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& changes);

    // ---- Layout files ----
    // Called on every object of a layout file after the whole file is loaded
    // and its outlets are bound.
    virtual void awakeFromNib() {}
    // Sets one property named in a layout file; false for a name the class
    // does not know (the load then fails, naming it). Subclasses handle their
    // own names and pass the rest to their base.
    virtual bool setLayoutProperty(const std::string& name, const LayoutValue& value);
    // The view that receives the subviews of this view in a layout file (a
    // cell puts them in its content view).
    virtual View* layoutContainer() { return this; }

    // The controller whose root view this is (set by the controller).
    std::shared_ptr<ViewController> owningViewController() const;

  protected:
    // Called when the bounds' size changes.
    virtual void boundsSizeChanged() { setNeedsLayout(); }

  private:
    friend class ViewController;
    friend class Window;
    void attach(const std::shared_ptr<View>& view, size_t index);
    void detachFromSuperview();
    void notifyWindowChange();
    void applyPins();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<LayoutConstraint>> pins_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<ViewController> controller_;
    std::optional<Color> tintColor_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    int64_t tag_ = 0;
    std::string outletName_;
    uint64_t frontMark_ = 0;  // the pass of bringSubviewsToFront that moves it
    uint64_t displayGeneration_ = nextDisplayGeneration();
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    // This view or one below it needs layout: layoutIfNeeded() passes over
    // the rest of the tree (a map's thousands of marks) untouched.
    bool subtreeNeedsLayout_ = true;
    // Marks the way up from this view to the root as holding a view that
    // needs layout.
    void noteSubtreeNeedsLayout();
};

}  // namespace platform
