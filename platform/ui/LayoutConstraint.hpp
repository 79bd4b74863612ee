#pragma once
// A pin: one edge, centre or size of a view fixed to its superview, to a
// sibling, or (a size) to a constant. Layout files make them; a named one is
// an outlet whose constant the app changes at run time, and the next layout
// pass moves the view. There is no solver: each axis of a view is resolved
// from its own pins (two edges, an edge and a size, a centre and a size …).

#include <memory>
#include <optional>
#include <string>

namespace platform {

class View;

enum class LayoutAttribute { Leading, Trailing, Top, Bottom, CenterX, CenterY, Width, Height };

class LayoutConstraint {
  public:
    // A pin to the superview's attribute of the same kind (an edge or centre),
    // or a fixed size for Width and Height.
    LayoutConstraint(LayoutAttribute attribute, double constant);
    // A pin to a sibling's attribute (the same one when none is given; "top
    // to the sibling's bottom" stacks views).
    LayoutConstraint(LayoutAttribute attribute, double constant,
                     const std::shared_ptr<View>& sibling,
                     std::optional<LayoutAttribute> siblingAttribute = std::nullopt);
    // A size equal to the superview's size plus the constant.
    static std::shared_ptr<LayoutConstraint> sizeOfSuperview(LayoutAttribute attribute,
                                                             double constant);

    LayoutAttribute attribute() const { return attribute_; }
    // For leading, top and the centres the constant is added to the reference;
    // for trailing and bottom it is an inset from it (positive moves inwards);
    // for sizes it is added to the reference size (or is the size).
    double constant() const { return constant_; }
    // Asks the pinned view's superview for a new layout pass.
    void setConstant(double constant);
    bool isActive() const { return active_; }
    void setActive(bool active);

    // The pinned view (set when the pin is added to it).
    View* view() const { return view_; }
    // The sibling, or none for the superview (or a fixed size).
    std::shared_ptr<View> sibling() const { return sibling_.lock(); }
    bool hasSibling() const { return hasSibling_; }
    LayoutAttribute relatedAttribute() const { return related_; }
    // True for a size pinned to nothing: the constant is the size.
    bool isFixedSize() const { return fixedSize_; }

    std::string identifier;

  private:
    friend class View;
    void invalidate();

    LayoutAttribute attribute_;
    LayoutAttribute related_;
    double constant_ = 0;
    std::weak_ptr<View> sibling_;
    bool hasSibling_ = false;
    bool fixedSize_ = false;
    bool active_ = true;
    View* view_ = nullptr;
};

}  // namespace platform
