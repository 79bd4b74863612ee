/*
 * Builds pins and asks for a layout pass when an active flag or a constant changes. A width or
 * height pin made without a sibling is a fixed size; sizeOfSuperview turns that flag off. Setters
 * skip equal values, so they request no layout for them.
 */
#include "platform/ui/LayoutConstraint.hpp"

#include "platform/ui/View.hpp"

namespace platform {

// Relates to the same attribute. Only Width and Height count as fixed sizes.
LayoutConstraint::LayoutConstraint(LayoutAttribute attribute, double constant)
    : attribute_(attribute),
      related_(attribute),
      constant_(constant),
      fixedSize_(attribute == LayoutAttribute::Width || attribute == LayoutAttribute::Height) {}

// hasSibling_ is taken once here, so it stays true after the weakly held sibling goes away.
LayoutConstraint::LayoutConstraint(LayoutAttribute attribute, double constant,
                                   const std::shared_ptr<View>& sibling,
                                   std::optional<LayoutAttribute> siblingAttribute)
    : attribute_(attribute),
      related_(siblingAttribute.value_or(attribute)),
      constant_(constant),
      sibling_(sibling),
      hasSibling_(sibling != nullptr) {}

// Built as a fixed size, then turned into a pin relative to the superview's size.
std::shared_ptr<LayoutConstraint> LayoutConstraint::sizeOfSuperview(LayoutAttribute attribute,
                                                                    double constant) {
    auto c = std::make_shared<LayoutConstraint>(attribute, constant);
    c->fixedSize_ = false;
    return c;
}

void LayoutConstraint::setConstant(double constant) {
    if (constant == constant_)
        return;
    constant_ = constant;
    invalidate();
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    invalidate();
}

// A pin not yet added to a view asks for nothing. Otherwise the superview is asked, or the view
// itself when it has none.
void LayoutConstraint::invalidate() {
    if (!view_)
        return;
    if (auto super = view_->superview()) {
        super->setNeedsLayout();
    } else {
        view_->setNeedsLayout();
    }
}

}  // namespace platform
