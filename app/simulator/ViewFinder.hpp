#pragma once
// Finding what a person sees in the window: views by the outlet name of their
// layout file or by their visible title, and the texts on the screen. Only
// views that show count: a hidden or fully transparent view, or one inside
// such a view or wholly outside the window, is not found.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.hpp"

namespace platform {
class View;
class Window;
}  // namespace platform

namespace simulator {

// The topmost showing view that matches. With `within`, the subviews of a
// view it refuses are not searched: a map's thousands of marks need not be
// walked to find the map.
std::shared_ptr<platform::View> findTopmostView(
    platform::Window& window, const std::function<bool(const platform::View&)>& matches,
    const std::function<bool(const platform::View&)>& within = nullptr);
// The topmost showing view bound to the outlet.
std::shared_ptr<platform::View> findViewByOutlet(platform::Window& window,
                                                 const std::string& outlet);
// The topmost showing button whose title, or label or text field whose text,
// is the title.
std::shared_ptr<platform::View> findViewByTitle(platform::Window& window, const std::string& title);

// Where a finger touches the view: the middle of the part of it inside the
// window, in window coordinates.
platform::Point touchPointOf(platform::Window& window, const platform::View& view);

struct ShownText {
    std::string text;
    std::string outlet;  // the outlet name of the view showing it, if any
};
// The texts of labels, buttons, text fields (their placeholder while empty)
// and text views that show inside `root`, back to front.
std::vector<ShownText> shownTexts(platform::Window& window, platform::View& root);

}  // namespace simulator
