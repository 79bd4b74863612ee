#pragma once
// The colour picker: a sheet along the bottom of the screen with a grid of
// colours (a row of greys, then twelve hues from dark to light) and a hex
// field, over a Done button. Each colour a person picks (a tap on the grid, a
// whole hex colour typed) is told to the delegate at once; Done dismisses
// the picker and tells the delegate it finished. A script answers with a
// colour as "#RRGGBB" (see SystemSheet::answerOther).

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.hpp"
#include "platform/ui/sheets/SystemSheet.hpp"

namespace platform {

class ColorPickerViewController;
class Label;
class TextField;

class ColorPickerViewControllerDelegate {
  public:
    virtual ~ColorPickerViewControllerDelegate() = default;
    virtual void colorPickerViewControllerDidSelectColor(ColorPickerViewController& picker,
                                                         Color color, bool continuously) {}
    virtual void colorPickerViewControllerDidFinish(ColorPickerViewController& picker) {}
};

class ColorPickerViewController : public SystemSheet {
  public:
    static constexpr int kGridColumns = 12;
    static constexpr int kGridRows = 10;
    // The grid's colours, row by row from the top left.
    static const std::array<Color, kGridColumns * kGridRows>& gridColors();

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

    // "#RRGGBB" (or "#RRGGBBAA" when alpha is supported), the "#" optional,
    // hex digits in either case, blanks around allowed. Nothing for any
    // other text.
    std::optional<Color> colorFromHex(const std::string& text) const;
    // "#RRGGBB", or "#RRGGBBAA" for a colour that is not opaque.
    static std::string hexText(Color color);

    // Where the grid's cell is on the screen (window coordinates) while the
    // picker shows; nothing when it does not, or the cell is out of range.
    std::optional<Rect> gridCellFrame(int row, int column) const;
    // The hex field while the picker shows.
    std::shared_ptr<TextField> hexField() const { return hexField_.lock(); }

    static constexpr const char* kDoneTitle = "Done";
    static constexpr const char* kTitle = "Colours";
    static constexpr const char* kHexLabel = "Hex colour";

    std::string kind() const override { return "colour"; }
    std::string sheetTitle() const override { return kTitle; }
    std::vector<SheetButton> buttons() const override { return {{kDoneTitle}}; }
    std::string otherAnswers() const override;

    void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator) override;

  protected:
    void buttonPressed(const std::string& title) override;
    SheetPlacement placement() const override { return SheetPlacement::Bottom; }
    std::shared_ptr<View> panelContent(double width, double maxHeight) override;
    bool takeOtherAnswer(const std::string& answer) override;

  private:
    class Grid;
    // Shows the selected colour in the grid, the sample and, unless the
    // person is typing there, the hex field.
    void showSelection();
    void hexChanged();
    void hexEnded();

    Color selected_ = Color::whiteColor();
    bool supportsAlpha_ = true;
    std::weak_ptr<ColorPickerViewControllerDelegate> delegate_;
    std::weak_ptr<Grid> grid_;
    std::weak_ptr<View> sample_;
    std::weak_ptr<TextField> hexField_;
};

}  // namespace platform
