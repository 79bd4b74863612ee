// The measuring screen's menus, the tool button, tips, the first-run guide
// and the review prompt.

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "core/VECoreManager.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/widgets/PopTipView.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

void VelmorantViewController::updateMeasureToolBtn() {
    // Completed with the menus work.
}

void VelmorantViewController::createMeasurement(bool showMessage) {
    if (!pointsArray->empty())
        pointsArray->back()->isend = 1;
    ShapeList& shapes = nMeasureObj->shapesArray;
    const int64_t tool = AppGlobals::shared().selectedToolIndex;
    const std::string color = VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(tool));
    if (shapes.empty() || !shapes.back()->pointsArray->empty()) {
        auto shape = std::make_shared<MeasurementObj>();
        shape->shapeId = shapes.empty() ? 0 : shapes.back()->shapeId + 1;
        shape->shapeType = tool;
        shape->strokeColor = color;
        shapes.push_back(shape);
    } else {
        // An empty last shape becomes the new one.
        shapes.back()->shapeType = tool;
        shapes.back()->strokeColor = color;
    }
    shapeSelectedIdx = static_cast<int64_t>(shapes.size());
    removeSelectedElements();
    shapesTableView->reloadData();
    if (showMessage) {
        platform::ProgressDisplay::shared().showText(
            platform::format("%@ %@", platform::localizedString("NEXTSHAPE"),
                             VECoreManager::stringFromShapeType(tool)));
    }
}

void VelmorantViewController::measurementPressed(const std::shared_ptr<MeasurementObj>&) {
    // Completed with the menus work (opens the shape's detail screen).
}

void VelmorantViewController::requestReview() {
    // Completed with the menus work.
}

void VelmorantViewController::showGuide() {
    // Completed with the menus work.
}

void VelmorantViewController::showPopTip(const std::shared_ptr<platform::View>& view,
                                         const std::string& text, int64_t tag) {
    // The tip as the altitude query shows it; the guide's chain of tips
    // (the delegate) is completed with the menus work.
    auto tip = std::make_shared<platform::PopTipView>(text);
    tip->setTag(tag);
    tip->textFont =
        Toolbox::manropeFont(ManropeWeightSemiBold, AppGlobals::shared().isPad ? 30 : 15);
    tip->preferredPointDirection = platform::PopTipPointDirection::Any;
    tip->bubbleColor = platform::Color::whiteColor();
    tip->textColor = platform::Color::black();
    tip->borderWidth = 0;
    tip->animation = platform::PopTipAnimation::Pop;
    tip->has3DStyle = true;
    tip->dismissTapAnywhere = true;
    tip->presentPointingAtView(view, this->view(), true);
}
