#pragma once
// The phone editor: the phone number of a measurement, written back when the
// user goes back, with a button that dials it. The pushing screen saves.

#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class MeasurementPhoneViewController : public VelmorantRotationViewController,
                                       public platform::TextFieldDelegate {
  public:
    // The pushing screen chooses the layout ("MeasurementPhoneViewController",
    // or "MeasurementPhoneViewControllerPad" on a tablet).
    explicit MeasurementPhoneViewController(const std::string& layoutName);

    // Only a measurement has a phone number: shapes and points set here are
    // neither shown nor changed.
    std::shared_ptr<NewMeasureObj> measure;
    std::shared_ptr<MeasurementObj> measurement;
    std::shared_ptr<MarkerObj> marker;

    std::weak_ptr<platform::Label> titleLabel;
    std::weak_ptr<platform::TextField> nameField;

    // Keeps the transition and installs a delegate made from it; a
    // transitioning delegate set from outside is ignored.
    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}
    std::shared_ptr<platform::ScreenTransition> transition;

    void viewDidLoad() override;
    // Closes the keyboard.
    void viewWillDisappear(bool animated) override;
    // Writes the field's text back as the measurement's phone and goes back.
    void backPressed(const std::shared_ptr<platform::Control>& sender);
    // Asks the platform to dial the field's number; nothing with no number.
    void telephonePressed(const std::shared_ptr<platform::Control>& sender);

    bool textFieldShouldReturn(platform::TextField& field) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
