#pragma once
// The layer under every view, and free-standing layers (shape layers, masks,
// the spinner's dots): geometry, the drawn properties the app sets (corner
// radius, border, shadow, mask, transform, opacity) and the animations running
// on it. Only the 2D part of the transform is drawn. Changes animate only
// inside a block animation (View::animate) or by an animation added to the
// layer; a free-standing layer does not animate its changes by itself.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Transform3D.hpp"

namespace platform {

class Canvas;
class View;

class Layer : public std::enable_shared_from_this<Layer> {
  public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    // ---- Geometry (model values) ----
    // The frame in the superlayer's coordinates: position and bounds through
    // the anchor point and the transform. Setting it with a transform that is
    // not the identity gives what the bounding box asks, as on the platform.
    Rect frame() const { return model_.frame(); }
    void setFrame(const Rect& frame);
    const Rect& bounds() const { return model_.bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return model_.position; }
    void setPosition(Point position);
    // The point of the bounds (in unit coordinates) that sits at the position
    // and about which the transform acts. Changing it keeps the position, so
    // the frame moves.
    Point anchorPoint() const { return model_.anchorPoint; }
    void setAnchorPoint(Point anchor);
    const Transform3D& transform() const { return model_.transform; }
    void setTransform(const Transform3D& transform);
    AffineTransform affineTransform() const { return model_.transform.affine(); }
    void setAffineTransform(const AffineTransform& t) { setTransform(Transform3D::fromAffine(t)); }

    // ---- Appearance ----
    double opacity() const { return model_.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return model_.hidden; }
    void setHidden(bool hidden);
    Color backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(Color color);
    double cornerRadius() const { return model_.cornerRadius; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) {
        if (masks != masksToBounds_)
            noteChange();
        masksToBounds_ = masks;
    }
    double borderWidth() const { return model_.borderWidth; }
    void setBorderWidth(double width);
    Color borderColor() const { return model_.borderColor; }
    void setBorderColor(Color color);

    Color shadowColor() const { return model_.shadowColor; }
    void setShadowColor(Color color);
    double shadowOpacity() const { return model_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return model_.shadowOffset; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return model_.shadowRadius; }
    void setShadowRadius(double radius);
    // The outline that casts the shadow, in the layer's own coordinates; with
    // none the layer's drawn content casts it.
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> path) {
        noteChange();
        shadowPath_ = std::move(path);
    }

    // Only what the mask covers is drawn: a shape layer masks with its path, any
    // other layer with its (rounded) bounds. The mask's frame is in this
    // layer's coordinates.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) {
        noteChange();
        mask_ = std::move(mask);
    }

    // ---- Tree ----
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();
    std::shared_ptr<Layer> superlayer() const;

    // The view whose layer this is, or none for a free-standing layer.
    View* view() const { return view_; }

    // ---- Animations ----
    // Adds a copy of the animation under the key (replacing, and ending with
    // finished = false, one of the same key); an empty key gets a unique one.
    // A begin time of 0 becomes the clock's current time.
    void addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    // The running copy under the key, or none.
    std::shared_ptr<const Animation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    bool hasAnimations() const { return !animations_.empty(); }

    const LayerState& model() const { return model_; }
    // Counts the changes of any layer's model, tree or animations, and of
    // what any view draws (View::setNeedsDisplay): while it stays, every
    // picture kept of a view is still true.
    static uint64_t changeCount();
    static void noteChange();
    // The state on the screen: the model with the running animations applied
    // at the clock's current time (or the time given).
    LayerState presentation() const;
    LayerState presentationAt(double clockTime) const;

    // Draws the layer's own content in its bounds' coordinates; a shape layer
    // draws its path. A view's layer leaves this to the view.
    virtual void drawContents(Canvas& canvas) const {}
    // The region a mask lets through, in this layer's coordinates.
    virtual Path maskPath() const;

  protected:
    // Records a change of an animatable property so that an enclosing view
    // animation can animate it from what was on the screen.
    void changing(const std::string& keyPath, const AnimationValue& before,
                  const AnimationValue& after);

  private:
    friend class View;
    struct Running {
        std::string key;
        std::shared_ptr<Animation> animation;
        uint64_t serial;
    };
    void finish(uint64_t serial);
    void end(Running&& running, bool finished);

    LayerState model_;
    bool masksToBounds_ = false;
    std::optional<Path> shadowPath_;
    std::shared_ptr<Layer> mask_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
    View* view_ = nullptr;
    std::vector<Running> animations_;
};

// A layer that draws a path: filled (black by default) and stroked (not by
// default), in its own coordinates.
class ShapeLayer : public Layer {
  public:
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    Path path;
    Color fillColor = Color::black();
    Color strokeColor = Color::clear();
    double lineWidth = 1;
    FillRule fillRule = FillRule::Winding;

    void drawContents(Canvas& canvas) const override;
    Path maskPath() const override;
};

// The clock time the animations use (the run loop's clock), as the platform's
// media time.
double currentMediaTime();

}  // namespace platform
