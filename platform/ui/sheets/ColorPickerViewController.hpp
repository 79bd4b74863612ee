#pragma once
// The colour picker: a selected colour that a person changes (each change is
// told to the delegate), with or without alpha, and a Done button that
// dismisses the picker and tells the delegate it finished.

#include <memory>

#include "platform/graphics/Color.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

class ColorPickerViewController;

class ColorPickerViewControllerDelegate {
  public:
    virtual ~ColorPickerViewControllerDelegate() = default;
    virtual void colorPickerViewControllerDidSelectColor(ColorPickerViewController& picker,
                                                         Color color, bool continuously) {}
    virtual void colorPickerViewControllerDidFinish(ColorPickerViewController& picker) {}
};

class ColorPickerViewController : public SystemSheet {
  public:
    Color selectedColor() const { return selected_; }
    // Set by the app: the delegate hears nothing.
    void setSelectedColor(Color color);
    bool supportsAlpha() const { return supportsAlpha_; }
    void setSupportsAlpha(bool supports) { supportsAlpha_ = supports; }

    std::shared_ptr<ColorPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ColorPickerViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // A person picks a colour (continuously while dragging across the
    // spectrum). Without alpha support the colour is made opaque. False when
    // the picker is not on the screen.
    bool pickColor(Color color, bool continuously = false);

    static constexpr const char* kDoneTitle = "Done";

    std::string kind() const override { return "colour"; }
    std::string sheetMessage() const override;
    std::vector<SheetButton> buttons() const override { return {{kDoneTitle}}; }

  protected:
    void buttonPressed(const std::string& title) override;

  private:
    Color selected_ = Color::whiteColor();
    bool supportsAlpha_ = true;
    std::weak_ptr<ColorPickerViewControllerDelegate> delegate_;
};

}  // namespace platform
