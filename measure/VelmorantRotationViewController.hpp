#pragma once
// The base of every screen: one orientation rule (a screen turns only while
// autoRotate is set) and one layout rule (five constraints of the screen's
// layout file take the layout constants of AppGlobals, which the app
// delegate recomputes whenever the platform asks for the orientations).

#include <memory>
#include <string>

#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/ViewController.hpp"

class VelmorantRotationViewController : public platform::ViewController {
  public:
    using platform::ViewController::ViewController;

    void viewDidLoad() override;
    // Subclasses call this first: it reapplies the constants each time the
    // screen is about to be shown.
    void viewWillAppear(bool animated) override;
    bool shouldAutorotate() override;
    // All orientations while autoRotate is set; otherwise stores the
    // landscape flag, logs it, and keeps the current orientation class. The
    // layout constants are left alone.
    platform::InterfaceOrientationMask supportedInterfaceOrientations() override;
    // Reapplies the constants inside the size-change animation.
    void viewWillTransitionToSize(platform::Size size,
                                  platform::TransitionCoordinator& coordinator) override;

    // Sets the connected outlets' constants in the order leading, trailing,
    // top, bottom, width; an unconnected outlet is skipped.
    virtual void updateAutoLayout();

    // The five outlets, any of which a layout file may leave unconnected.
    std::shared_ptr<platform::LayoutConstraint> topLayout() const { return topLayout_.lock(); }
    void setTopLayout(const std::shared_ptr<platform::LayoutConstraint>& c) { topLayout_ = c; }
    std::shared_ptr<platform::LayoutConstraint> leadingLayout() const {
        return leadingLayout_.lock();
    }
    void setLeadingLayout(const std::shared_ptr<platform::LayoutConstraint>& c) {
        leadingLayout_ = c;
    }
    std::shared_ptr<platform::LayoutConstraint> trailingLayout() const {
        return trailingLayout_.lock();
    }
    void setTrailingLayout(const std::shared_ptr<platform::LayoutConstraint>& c) {
        trailingLayout_ = c;
    }
    std::shared_ptr<platform::LayoutConstraint> bottomLayout() const {
        return bottomLayout_.lock();
    }
    void setBottomLayout(const std::shared_ptr<platform::LayoutConstraint>& c) {
        bottomLayout_ = c;
    }
    std::shared_ptr<platform::LayoutConstraint> widthLayout() const { return widthLayout_.lock(); }
    void setWidthLayout(const std::shared_ptr<platform::LayoutConstraint>& c) { widthLayout_ = c; }

    // Subclasses that register outlets of their own call this first.
    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::weak_ptr<platform::LayoutConstraint> topLayout_;
    std::weak_ptr<platform::LayoutConstraint> leadingLayout_;
    std::weak_ptr<platform::LayoutConstraint> trailingLayout_;
    std::weak_ptr<platform::LayoutConstraint> bottomLayout_;
    std::weak_ptr<platform::LayoutConstraint> widthLayout_;
};
