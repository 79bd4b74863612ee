/*
 * Keeps four per-state tables (title, title colour, image, background image) keyed by the
 * ControlState bits, and resolves each for a state through lookup. Every title, colour or image
 * setter, and every enabled, selected or highlighted change, calls refresh. refresh pushes the
 * resolved title, colour and image into the label and image view and asks for layout.
 * layoutSubviews then centres image and title as one row inside the content insets. The background
 * image is no subview: draw paints it across the bounds.
 */
#include "platform/ui/Button.hpp"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Resources.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

namespace {
// The ControlState value as the unsigned key of the tables; Normal is 0, so normal entries sit
// under key 0.
unsigned bits(ControlState s) {
    return static_cast<unsigned>(s);
}
// An empty title or image counts as unset, so lookup passes over it to the next fallback; a colour
// always counts as set.
bool present(const std::string& s) {
    return !s.empty();
}
bool present(const Image& i) {
    return !i.isEmpty();
}
bool present(const Color&) {
    return true;
}
}  // namespace

Button::Button(const Rect& frame)
    : Control(frame),
      titleLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    // The normal title colour starts white, and refresh fills the label and image view from the
    // tables before any setter has run.
    titleColors_[bits(ControlState::Normal)] = Color::whiteColor();
    refresh();
}

template <typename T>
T Button::lookup(const std::map<unsigned, T>& table, unsigned state, T fallback) const {
    auto find = [&](unsigned s) -> const T* {
        auto it = table.find(s);
        return it != table.end() && present(it->second) ? &it->second : nullptr;
    };
    if (const T* v = find(state))
        return *v;
    // A combined state falls back to its selected, then highlighted part.
    if (state & bits(ControlState::Selected)) {
        if (const T* v = find(bits(ControlState::Selected)))
            return *v;
    }
    if (state & bits(ControlState::Highlighted)) {
        if (const T* v = find(bits(ControlState::Highlighted)))
            return *v;
    }
    if (const T* v = find(bits(ControlState::Normal)))
        return *v;
    return fallback;
}

void Button::setTitle(const std::string& title, ControlState state) {
    titles_[bits(state)] = title;
    refresh();
}
std::string Button::title(ControlState state) const {
    return lookup(titles_, bits(state), std::string());
}
void Button::setTitleColor(Color color, ControlState state) {
    titleColors_[bits(state)] = color;
    refresh();
}
Color Button::titleColor(ControlState state) const {
    return lookup(titleColors_, bits(state), Color::whiteColor());
}
void Button::setImage(const Image& image, ControlState state) {
    images_[bits(state)] = image;
    refresh();
}
Image Button::image(ControlState state) const {
    return lookup(images_, bits(state), Image());
}
void Button::setBackgroundImage(const Image& image, ControlState state) {
    backgrounds_[bits(state)] = image;
}
Image Button::backgroundImage(ControlState state) const {
    return lookup(backgrounds_, bits(state), Image());
}

std::string Button::currentTitle() const {
    return lookup(titles_, state(), std::string());
}
Image Button::currentImage() const {
    return lookup(images_, state(), Image());
}
Image Button::currentBackgroundImage() const {
    return lookup(backgrounds_, state(), Image());
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    refresh();
}
void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refresh();
}
void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refresh();
}

void Button::refresh() {
    titleLabel_->setText(currentTitle());
    titleLabel_->setTextColor(lookup(titleColors_, state(), Color::whiteColor()));
    imageView_->setImage(currentImage());
    setNeedsLayout();
}

Size Button::sizeThatFits(Size size) const {
    // Ignores the proposed size: the image and unclipped title side by side plus the insets, but
    // never smaller than the background image. Example: a 20×20 image, a 60×18 title and insets of
    // 5 all round give 90×30, or 100×40 with a 100×40 background.
    Size image = currentImage().size();
    Size title = titleLabel_->sizeThatFits({0, 0});
    Size content{image.width + title.width, std::max(image.height, title.height)};
    Size bg = currentBackgroundImage().size();
    return {std::max(content.width + contentInsets_.left + contentInsets_.right, bg.width),
            std::max(content.height + contentInsets_.top + contentInsets_.bottom, bg.height)};
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    Rect area = bounds().inset(contentInsets_);
    Size image = currentImage().size();
    bool hasTitle = !titleLabel_->text().empty();
    Size title = hasTitle ? titleLabel_->sizeThatFits({0, 0}) : Size{0, 0};
    // The title narrows so image and title fit the inset area, never below zero width. Example:
    // area 100 wide, image 24, title 90 gives title 76, total 100, so x starts 50 left of the
    // area's centre.
    title.width = std::min(title.width, std::max(0.0, area.width() - image.width));
    double total = image.width + title.width;
    double x = area.midX() - total / 2;
    imageView_->setHidden(currentImage().isEmpty());
    imageView_->setFrame(Rect(x, area.midY() - image.height / 2, image.width, image.height));
    titleLabel_->setHidden(!hasTitle);
    titleLabel_->setFrame(
        Rect(x + image.width, area.midY() - title.height / 2, title.width, title.height));
}

void Button::draw(Canvas& canvas, const Rect& rect) {
    // Only the background is painted here, stretched over the bounds; the image and title draw as
    // subviews.
    Image bg = currentBackgroundImage();
    if (!bg.isEmpty())
        canvas.drawImage(bg, bounds());
}

bool Button::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    // "title", "image", "backgroundImage" and "titleColor" take a state suffix:
    // ".highlighted", ".selected", ".disabled".
    std::string base = name;
    ControlState state = ControlState::Normal;
    // Example: "title.selected" splits into base "title" and state Selected; an unknown suffix
    // returns false at once, without reaching Control.
    auto dot = name.find('.');
    if (dot != std::string::npos) {
        base = name.substr(0, dot);
        std::string s = name.substr(dot + 1);
        if (s == "highlighted") {
            state = ControlState::Highlighted;
        } else if (s == "selected") {
            state = ControlState::Selected;
        } else if (s == "disabled") {
            state = ControlState::Disabled;
        } else {
            return false;
        }
    }
    // Each branch returns true only when the value has the right kind; a value of the wrong kind
    // falls through to Control's properties.
    if (base == "title") {
        if (auto t = value.text())
            return setTitle(*t, state), true;
    } else if (base == "localizedTitle") {
        if (auto t = value.text())
            return setTitle(localizedString(*t), state), true;
    } else if (base == "titleColor") {
        if (auto c = value.color())
            return setTitleColor(*c, state), true;
    } else if (base == "image") {
        if (auto t = value.text())
            return setImage(imageNamed(*t), state), true;
    } else if (base == "backgroundImage") {
        if (auto t = value.text())
            return setBackgroundImage(imageNamed(*t), state), true;
    } else if (dot != std::string::npos) {
        // A suffix on a property with no per-state form is rejected rather than passed up.
        return false;
    } else if (name == "font") {
        if (auto t = value.text()) {
            return titleLabel_->setFont(Font::named(*t, titleLabel_->font().pointSize())), true;
        }
    } else if (name == "fontSize") {
        if (auto n = value.number())
            return titleLabel_->setFont(titleLabel_->font().withSize(*n)), true;
    } else if (name == "contentEdgeInsets") {
        if (auto e = value.insets())
            return setContentEdgeInsets(*e), true;
    }
    return Control::setLayoutProperty(name, value);
}

}  // namespace platform
