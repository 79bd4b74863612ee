#pragma once
// The progress display's indefinite spinner: a view whose animated layer sits
// at its centre. The display gives the view its frame before the layer is
// first asked for, so a subclass may size its layer from the frame; the
// layer is built once and kept.

#include <memory>

#include "platform/ui/Layer.hpp"
#include "platform/ui/View.hpp"

namespace platform {

class ProgressSpinnerView : public View {
  public:
    explicit ProgressSpinnerView(const Rect& frame = Rect());

    // The display's own: a three-quarter ring in the tint colour turning
    // once a second. Subclasses build their own.
    virtual std::shared_ptr<Layer> indefiniteAnimatedLayer();

    Color strokeColor = Color::whiteColor();

    // Puts the animated layer in the view's layer, centred.
    void layoutSubviews() override;

  private:
    std::shared_ptr<Layer> ring_;
};

}  // namespace platform
