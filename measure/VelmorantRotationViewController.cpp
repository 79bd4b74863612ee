/*
 * A screen that applies the AppGlobals layout constants to five optional constraint outlets, which
 * are registered by name for the layout file. It applies them before it appears and again while a
 * size transition animates. It rotates only while autoRotate is set; otherwise it allows just the
 * current orientation class.
 */
#include "measure/VelmorantRotationViewController.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/TransitionCoordinator.hpp"

void VelmorantRotationViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
}

void VelmorantRotationViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Runs on every appearance, so constants computed after an earlier change still reach this
    // screen.
    updateAutoLayout();
}

bool VelmorantRotationViewController::shouldAutorotate() {
    return AppGlobals::shared().autoRotate;
}

platform::InterfaceOrientationMask
VelmorantRotationViewController::supportedInterfaceOrientations() {
    AppGlobals& globals = AppGlobals::shared();
    if (globals.autoRotate)
        return platform::kOrientationMaskAll;
    // The landscape flag is refreshed only while rotation is locked; with autoRotate set the
    // method returns before this point.
    globals.landscapeOrientation = Toolbox::isLandscape();
    platform::log("landscape %d", globals.landscapeOrientation ? 1 : 0);
    return globals.landscapeOrientation ? platform::kOrientationMaskLandscape
                                        : platform::kOrientationMaskPortrait;
}

void VelmorantRotationViewController::viewWillTransitionToSize(
    platform::Size size, platform::TransitionCoordinator& coordinator) {
    // The controller must be owned by a shared_ptr for shared_from_this. The weak copy means the
    // animation does not keep it alive.
    std::weak_ptr<VelmorantRotationViewController> weakSelf =
        std::static_pointer_cast<VelmorantRotationViewController>(shared_from_this());
    coordinator.animateAlongsideTransition(
        [weakSelf](const platform::TransitionCoordinator::Context&) {
            if (auto self = weakSelf.lock())
                self->updateAutoLayout();
        });
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
}

void VelmorantRotationViewController::updateAutoLayout() {
    const AppGlobals& globals = AppGlobals::shared();
    // An outlet missing from the layout file is skipped, and its constraint keeps the value the
    // layout file gave it.
    if (auto c = leadingLayout())
        c->setConstant(globals.leadingLayoutConstant);
    if (auto c = trailingLayout())
        c->setConstant(globals.trailingLayoutConstant);
    if (auto c = topLayout())
        c->setConstant(globals.topLayoutConstant);
    if (auto c = bottomLayout())
        c->setConstant(globals.bottomLayoutConstant);
    if (auto c = widthLayout())
        c->setConstant(globals.widthLayoutConstant);
}

void VelmorantRotationViewController::registerOutlets(platform::OutletRegistry& registry) {
    // The base registers its outlets first. These five names must match the layout file's outlet
    // names exactly, or the constraints stay unset.
    platform::ViewController::registerOutlets(registry);
    registry.outlet("topLayout", topLayout_);
    registry.outlet("leadingLayout", leadingLayout_);
    registry.outlet("trailingLayout", trailingLayout_);
    registry.outlet("bottomLayout", bottomLayout_);
    registry.outlet("widthLayout", widthLayout_);
}
