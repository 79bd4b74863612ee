#pragma once
// A button: per-state title, title colour, image and background image (normal,
// highlighted, selected, disabled, and their combinations), falling back to
// the normal state's; the image and title sit side by side in the middle.

#include <map>
#include <memory>
#include <string>

#include "platform/graphics/Image.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

namespace platform {

class Button : public Control {
  public:
    explicit Button(const Rect& frame = Rect());

    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    std::string title(ControlState state) const;
    void setTitleColor(Color color, ControlState state = ControlState::Normal);
    Color titleColor(ControlState state) const;
    void setImage(const Image& image, ControlState state = ControlState::Normal);
    Image image(ControlState state) const;
    void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
    Image backgroundImage(ControlState state) const;

    // What the current state shows.
    std::string currentTitle() const;
    Image currentImage() const;
    Image currentBackgroundImage() const;

    // The label that draws the title (set its font here) and the image view.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

  private:
    template <typename T>
    T lookup(const std::map<unsigned, T>& table, unsigned state, T fallback) const;
    void refresh();

    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
};

}  // namespace platform
