/*
 * Presents a colour picker panel: a grid of colours drawn by one control, a round sample of the
 * selected colour, and a hex text field. Taps on the grid, whole hex strings typed in the field
 * and typed answers all go through pickColor, which stores the colour, tells the delegate and then
 * calls showSelection. showSelection redraws the grid's ring, fills the sample and rewrites the
 * field. The views are held weakly and built again by panelContent whenever the panel is
 * refreshed, for example when the screen changes size. Grid colours are whole bytes, so the grid,
 * the hex text and the selection agree byte for byte.
 */
#include "platform/ui/sheets/ColorPickerViewController.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/Touch.hpp"
#include "platform/ui/TransitionCoordinator.hpp"

namespace platform {
namespace {

constexpr double kPadding = 16;
constexpr double kRowGap = 12;
constexpr double kRowHeight = 36;
constexpr double kHexFieldWidth = 116;
constexpr double kHexLabelWidth = 90;
constexpr double kGridCornerRadius = 8;
// Below this a cell is too small to tap; the grid then runs past the room
// it was given rather than shrink further.
constexpr double kSmallestCell = 12;

// Clamps to 0...1 before scaling, so out-of-range components give 0 or 255; 0.5 gives 127.5, which
// rounds to 128.
int byteOf(double component) {
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

// Hue (degrees), saturation and lightness to a colour whose components are
// whole bytes, so that its "#RRGGBB" text reads back as the same colour.
Color fromHSL(double hueDegrees, double saturation, double lightness) {
    // c is the chroma, h the sextant of the wheel and x the second-largest component. For example,
    // hue 0, saturation 1 and lightness 0.5 give c=1, x=0, m=0, which is pure red (255, 0, 0).
    double c = (1 - std::fabs(2 * lightness - 1)) * saturation;
    double h = hueDegrees / 60;
    double x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    double m = lightness - c / 2;
    return Color::rgba8(byteOf(r + m), byteOf(g + m), byteOf(b + m));
}

// Compares only the three colour bytes: alpha and differences below one byte are ignored.
bool sameOnScreen(Color a, Color b) {
    return byteOf(a.red) == byteOf(b.red) && byteOf(a.green) == byteOf(b.green) &&
           byteOf(a.blue) == byteOf(b.blue);
}

// Returns -1 for anything that is not a hex digit, in either case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

// The grid: drawn as one view, a tap picks the cell under the finger.
class ColorPickerViewController::Grid : public Control {
  public:
    Grid(const Rect& frame, double cell, std::weak_ptr<ColorPickerViewController> picker)
        : Control(frame), cell_(cell), picker_(std::move(picker)) {}

    Rect cellRect(int row, int column) const {
        return Rect(column * cell_, row * cell_, cell_, cell_);
    }

    // The cells are clipped to one rounded rectangle, so only the outer corner cells are rounded.
    void draw(Canvas& canvas, const Rect&) override {
        auto picker = picker_.lock();
        const auto& colors = gridColors();
        canvas.save();
        canvas.clip(Path::roundedRect(bounds(), kGridCornerRadius));
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < kGridColumns; ++column)
                canvas.fillRect(cellRect(row, column), colors[index(row, column)]);
        }
        canvas.restore();
        if (!picker)
            return;
        // Only the first cell matching the selection gets the ring; a selection that is on no cell
        // shows no ring, and without a picker the grid is drawn without one.
        for (int i = 0; i < kGridColumns * kGridRows; ++i) {
            if (!sameOnScreen(colors[static_cast<size_t>(i)], picker->selectedColor()))
                continue;
            // A ring that shows on light and dark cells alike.
            Rect r = cellRect(i / kGridColumns, i % kGridColumns);
            StrokeStyle outer;
            outer.width = 2;
            // A dark outer stroke and a white inner one keep the ring visible on white and on
            // black cells.
            canvas.stroke(Path::rect(r.insetBy(1, 1)), Color::white(0.1), outer);
            StrokeStyle inner;
            inner.width = 1.5;
            canvas.stroke(Path::rect(r.insetBy(2.75, 2.75)), Color::whiteColor(), inner);
            break;
        }
    }

    void touchesEnded(const Touches& touches) override {
        // Records where the first touch lifted, in grid coordinates, before the base call, so that
        // trackingEnded can read it for this release.
        released_ =
            touches.empty() ? std::nullopt : std::optional<Point>(touches.front()->location(this));
        Control::touchesEnded(touches);
    }

  protected:
    void trackingEnded(bool inside) override {
        // The point is taken and cleared at once, so a later tracking end without a fresh release
        // cannot reuse it.
        auto at = released_;
        released_.reset();
        auto picker = picker_.lock();
        if (!inside || !at || !picker || !bounds().contains(*at))
            return;
        // Clamping keeps a point on the far edge inside the grid: with a cell of 24, x=50 is
        // column 2, and x equal to the full width becomes the last column.
        int column = std::clamp(static_cast<int>(at->x / cell_), 0, kGridColumns - 1);
        int row = std::clamp(static_cast<int>(at->y / cell_), 0, kGridRows - 1);
        picker->pickColor(gridColors()[index(row, column)]);
    }

  private:
    static size_t index(int row, int column) {
        return static_cast<size_t>(row * kGridColumns + column);
    }

    double cell_;
    std::weak_ptr<ColorPickerViewController> picker_;
    std::optional<Point> released_;
};

const std::array<Color,
                 ColorPickerViewController::kGridColumns * ColorPickerViewController::kGridRows>&
ColorPickerViewController::gridColors() {
    // Computed once on first use and shared by every picker.
    static const auto colors = [] {
        std::array<Color, kGridColumns * kGridRows> all{};
        // The top row: white to black in even steps.
        for (int column = 0; column < kGridColumns; ++column) {
            // The first column is 255 (white) and the last is 0 (black), with even steps between
            // them.
            int v = static_cast<int>(
                std::lround(255.0 * (kGridColumns - 1 - column) / (kGridColumns - 1)));
            all[static_cast<size_t>(column)] = Color::rgba8(v, v, v);
        }
        // Then a column per twelfth of the colour wheel, from red, dark at
        // the top and light at the bottom; the middle row holds the pure hues.
        for (int row = 1; row < kGridRows; ++row) {
            // Lightness runs from 0.15 in row 1 to 0.85 in the last row; column c has hue
            // c·360/kGridColumns, so hue never reaches 360.
            double lightness = 0.15 + 0.7 * (row - 1) / (kGridRows - 2);
            for (int column = 0; column < kGridColumns; ++column) {
                all[static_cast<size_t>(row * kGridColumns + column)] =
                    fromHSL(column * 360.0 / kGridColumns, 1.0, lightness);
            }
        }
        return all;
    }();
    return colors;
}

void ColorPickerViewController::setSelectedColor(Color color) {
    selected_ = color;
    showSelection();
}

bool ColorPickerViewController::pickColor(Color color, bool continuously) {
    // Refuses when not presented, returning false, so no delegate call happens for a picker off
    // the screen.
    if (!isPresented()) {
        log("The colour picker is not on the screen; no colour was picked");
        return false;
    }
    // Without alpha support, every picked colour is made opaque.
    if (!supportsAlpha_)
        color.alpha = 1;
    selected_ = color;
    // Holds a strong reference so that the picker stays alive through showSelection even if the
    // delegate releases it.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->colorPickerViewControllerDidSelectColor(*this, color, continuously);
    showSelection();
    return true;
}

std::optional<Color> ColorPickerViewController::colorFromHex(const std::string& text) const {
    // Surrounding spaces and tabs are ignored; an empty or blank text gives no colour.
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos)
        return std::nullopt;
    std::string digits = text.substr(begin, end - begin + 1);
    if (!digits.empty() && digits.front() == '#')
        digits.erase(0, 1);
    // Only 6 digits, or 8 when alpha is supported, are accepted; a lone "#" or 3-digit short form
    // is refused.
    if (digits.size() != 6 && !(supportsAlpha_ && digits.size() == 8))
        return std::nullopt;
    // Alpha defaults to 255 when absent. " #ff5722 " gives bytes 255, 87, 34 with alpha 1.0.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < digits.size(); i += 2) {
        int high = hexDigit(digits[i]), low = hexDigit(digits[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i / 2] = high * 16 + low;
    }
    return Color::rgba8(bytes[0], bytes[1], bytes[2], bytes[3] / 255.0);
}

std::string ColorPickerViewController::hexText(Color color) {
    // Digits are upper case; alpha is appended only when it is not a full byte, so 0.5 alpha adds
    // "80".
    std::string text =
        format("#%02X%02X%02X", byteOf(color.red), byteOf(color.green), byteOf(color.blue));
    if (byteOf(color.alpha) != 255)
        text += format("%02X", byteOf(color.alpha));
    return text;
}

std::optional<Rect> ColorPickerViewController::gridCellFrame(int row, int column) const {
    auto grid = grid_.lock();
    // Returns nothing when the grid is gone, the picker is not presented, or the row or column is
    // outside the grid.
    if (!grid || !isPresented() || row < 0 || row >= kGridRows || column < 0 ||
        column >= kGridColumns)
        return std::nullopt;
    return grid->convertRectTo(grid->cellRect(row, column), nullptr);
}

std::string ColorPickerViewController::otherAnswers() const {
    return supportsAlpha_ ? "a colour as #RRGGBB or #RRGGBBAA" : "a colour as #RRGGBB";
}

bool ColorPickerViewController::takeOtherAnswer(const std::string& answer) {
    auto color = colorFromHex(answer);
    // Succeeds only when the text parses and the picker is on the screen to take it.
    return color && pickColor(*color);
}

std::shared_ptr<View> ColorPickerViewController::panelContent(double width, double maxHeight) {
    // The cell is the largest whole size that fits the width less padding and the height less the
    // row below the grid; it never goes below kSmallestCell.
    double cell = std::floor(std::min((width - 2 * kPadding) / kGridColumns,
                                      (maxHeight - kRowGap - kRowHeight) / kGridRows));
    cell = std::max(cell, kSmallestCell);
    const double gridWidth = cell * kGridColumns;
    // The grid is centred, and any leftover width is split with the left margin rounded down.
    const double left = std::floor((width - gridWidth) / 2);

    auto content =
        std::make_shared<View>(Rect(0, 0, width, cell * kGridRows + kRowGap + kRowHeight));
    // Controls hold the picker weakly, so the panel's views never keep it alive.
    auto self = std::static_pointer_cast<ColorPickerViewController>(shared_from_this());
    auto grid = std::make_shared<Grid>(Rect(left, 0, gridWidth, cell * kGridRows), cell, self);
    content->addSubview(grid);

    // The row under the grid lines up with it, or spans the panel where the
    // grid is too narrow for the label's words (a phone in landscape).
    const double rowY = cell * kGridRows + kRowGap;
    // The row needs 36 + 90 + 116 + 2·12 = 266 points; a narrower grid makes the row use the full
    // panel width inside the padding.
    const bool span = gridWidth < kRowHeight + kHexLabelWidth + kHexFieldWidth + 2 * kRowGap;
    const double rowLeft = span ? kPadding : left;
    const double rowRight = span ? width - kPadding : left + gridWidth;
    auto sample = std::make_shared<View>(Rect(rowLeft, rowY, kRowHeight, kRowHeight));
    sample->layer().setCornerRadius(kRowHeight / 2);
    sample->layer().setBorderWidth(0.5);
    sample->layer().setBorderColor(Color::white(0.6));
    content->addSubview(sample);

    const double fieldX = rowRight - kHexFieldWidth;
    const double labelX = rowLeft + kRowHeight + kRowGap;
    auto label = std::make_shared<Label>(
        Rect(labelX, rowY, std::max(0.0, fieldX - kRowGap - labelX), kRowHeight));
    label->setText(kHexLabel);
    label->setFont(Font::system(15));
    label->setTextColor(Color::white(0.35));
    content->addSubview(label);

    auto field = std::make_shared<TextField>(Rect(fieldX, rowY, kHexFieldWidth, kRowHeight));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setFont(Font::system(17));
    field->setKeyboardType(KeyboardType::ASCIICapable);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field->setPlaceholder("#RRGGBB");
    std::weak_ptr<ColorPickerViewController> weak = self;
    field->addTarget(ControlEvent::EditingChanged, [weak](const auto&) {
        if (auto s = weak.lock())
            s->hexChanged();
    });
    // The return key only ends editing; the end-of-editing target below then rewrites the field.
    field->addTarget(ControlEvent::EditingDidEndOnExit, [](const std::shared_ptr<Control>& sender) {
        sender->resignFirstResponder();
    });
    field->addTarget(ControlEvent::EditingDidEnd, [weak](const auto&) {
        if (auto s = weak.lock())
            s->hexEnded();
    });
    content->addSubview(field);

    // Stored only after the build, then showSelection fills the new sample and field with the
    // current colour.
    grid_ = grid;
    sample_ = sample;
    hexField_ = field;
    showSelection();
    return content;
}

void ColorPickerViewController::showSelection() {
    // The grid is redrawn so that the ring follows the selection.
    if (auto grid = grid_.lock())
        grid->setNeedsDisplay();
    if (auto sample = sample_.lock())
        sample->setBackgroundColor(selected_);
    auto field = hexField_.lock();
    // The text a person is typing stays as typed: "ff5722" is not turned
    // into "#FF5722" under their fingers.
    if (field && !field->isEditing())
        field->setText(hexText(selected_));
}

void ColorPickerViewController::hexChanged() {
    auto field = hexField_.lock();
    if (!field)
        return;
    auto color = colorFromHex(field->text());
    // Comparing hex text skips texts that name the selected colour already, e.g. "ff5722" while
    // #FF5722 is selected, so the delegate is not told again.
    if (color && hexText(*color) != hexText(selected_))
        pickColor(*color);
}

void ColorPickerViewController::hexEnded() {
    // A colour half typed is dropped: the field shows the colour picked.
    if (auto field = hexField_.lock())
        field->setText(hexText(selected_));
}

void ColorPickerViewController::viewWillTransitionToSize(Size size,
                                                         TransitionCoordinator& coordinator) {
    SystemSheet::viewWillTransitionToSize(size, coordinator);
    // The grid is sized to the screen: it is made again for the new one.
    std::weak_ptr<ColorPickerViewController> weak =
        std::static_pointer_cast<ColorPickerViewController>(shared_from_this());
    coordinator.animateAlongsideTransition({}, [weak](const TransitionCoordinator::Context&) {
        auto self = weak.lock();
        if (!self || !self->isPresented())
            return;
        auto field = self->hexField_.lock();
        // Editing is noted before the refresh because refreshPanel builds a new field, and focus
        // is moved onto that new field afterwards.
        const bool typing = field && field->isFirstResponder();
        if (typing)
            field->resignFirstResponder();
        self->refreshPanel();
        if (auto again = self->hexField_.lock(); typing && again)
            again->becomeFirstResponder();
    });
}

void ColorPickerViewController::buttonPressed(const std::string& title) {
    // Keeps the picker alive through dismiss and the delegate call.
    auto keep = shared_from_this();
    // A colour typed but not yet whole is not taken; the field's editing ends.
    if (auto field = hexField_.lock())
        field->resignFirstResponder();
    dismiss(false);
    // The delegate hears of the finish only after the sheet is dismissed.
    if (auto d = delegate())
        d->colorPickerViewControllerDidFinish(*this);
}

}  // namespace platform
