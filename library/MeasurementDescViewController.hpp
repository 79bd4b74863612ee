#pragma once
// The description editor: several lines describing a measurement, a shape or
// a point, written back when the user goes back. The pushing screen saves.

#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class MeasurementDescViewController : public VelmorantRotationViewController,
                                      public platform::TextViewDelegate {
  public:
    // The pushing screen chooses the layout ("MeasurementDescViewController",
    // or "MeasurementDescViewControllerPad" on a tablet).
    explicit MeasurementDescViewController(const std::string& layoutName);

    // The pushing screen sets one; the first set, in this order, is edited.
    std::shared_ptr<NewMeasureObj> measure;
    std::shared_ptr<MeasurementObj> measurement;
    std::shared_ptr<MarkerObj> marker;

    std::weak_ptr<platform::Label> titleLabel;
    std::weak_ptr<platform::TextView> textView;

    // Keeps the transition and installs a delegate made from it; a
    // transitioning delegate set from outside is ignored.
    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}
    std::shared_ptr<platform::ScreenTransition> transition;

    void viewDidLoad() override;
    // Closes the keyboard.
    void viewWillDisappear(bool animated) override;
    // The base screen's constants, then the text's width: the layout width,
    // less the margins on a phone in portrait.
    void updateAutoLayout() override;
    // Writes the text back as the record's description (empty stays empty)
    // and goes back.
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    bool shouldChangeText(platform::TextView& view, platform::TextRange range,
                          const std::string& replacement) override {
        return true;
    }
    void textViewDidChange(platform::TextView& view) override {}

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::string* editedDescription() const;

    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
