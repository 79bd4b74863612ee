#pragma once
// The app's spinner for the progress display: one of 32 layer animations,
// built when the display first asks for the spinner's layer and kept for the
// life of the view. Sizes come from the view's frame at that moment: S is
// 2/3 of its width, Sh 2/3 of its height. The indicator layer has no size;
// its elements lie around its origin, which the display puts at the
// spinner's centre.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Animation.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/widgets/ProgressSpinnerView.hpp"

// The recipe number (0-31); the app shows only the three dots.
using ActivityIndicatorType = unsigned long;
inline constexpr ActivityIndicatorType ActivityIndicatorTypeThreeDots = 6;
inline constexpr ActivityIndicatorType kActivityIndicatorTypeCount = 32;

class ActivityIndicatorAnimatedView : public platform::ProgressSpinnerView {
  public:
    // No tint draws transparent elements.
    ActivityIndicatorAnimatedView(unsigned long type, std::optional<platform::Color> tintColor);

    unsigned long indicatorAnimationType = ActivityIndicatorTypeThreeDots;
    std::optional<platform::Color> tintColor;

    // Built on the first request from the frame the view has then; later
    // requests answer the same layer.
    std::shared_ptr<platform::Layer> indefiniteAnimatedLayer() override;
    // A new layer filled by the type's recipe; empty for a type above 31.
    std::shared_ptr<platform::Layer> generateActivityIndicatorLayer() const;

    // A forever-repeating group of a scale 1 → 0.6 → 1 and a full turn (or a
    // turn backwards), both paced by the timing function.
    static std::shared_ptr<platform::AnimationGroup> createAnimationInDuration(
        double duration, const platform::TimingFunction& timing, bool reverse);
    // A disc of the size, filled; and a ring of the size, stroked 1 wide.
    static std::shared_ptr<platform::ShapeLayer> createCirleWith(double size,
                                                                 const platform::Color& color);
    static std::shared_ptr<platform::ShapeLayer> createCircleWithSize(double size,
                                                                      const platform::Color& color);
    // "hx" → dx, "fx" → 2·dx, "hy" → dy, "fy" → 2·dy, numbers written "%f".
    static std::string translate(const std::string& text, double deltaX, double deltaY);
    // Sets the animation's values to one translation per template ("{x,y}").
    static std::shared_ptr<platform::KeyframeAnimation> changeAnimation(
        const std::shared_ptr<platform::KeyframeAnimation>& animation,
        const std::vector<std::string>& values, double deltaX, double deltaY);

  private:
    std::shared_ptr<platform::Layer> animatedLayer_;
};
