#pragma once
// The name editor: one line with the name of a measurement, a shape or a
// point, written back when the user goes back. The pushing screen saves.

#include <memory>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class MeasurementEditViewController : public VelmorantRotationViewController,
                                      public platform::TextFieldDelegate {
  public:
    // The pushing screen chooses the layout ("MeasurementEditViewController",
    // or "MeasurementEditViewControllerPad" on a tablet).
    explicit MeasurementEditViewController(const std::string& layoutName);

    // The pushing screen sets one; the first set, in this order, is edited.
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
    // Writes the field's text back as the record's name ("UNNAMED" when it is
    // empty) and goes back.
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    bool textFieldShouldReturn(platform::TextField& field) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::string* editedName() const;

    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
