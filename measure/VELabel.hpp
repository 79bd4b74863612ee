#pragma once
// The label class of the measuring screen's statistics text: a plain label
// under its own name, so the layout file can name it.

#include "platform/ui/Label.hpp"

class VELabel : public platform::Label {
  public:
    using platform::Label::Label;

    void awakeFromNib() override;
    void draw(platform::Canvas& canvas, const platform::Rect& rect) override;
};
