#include "app/simulator/ViewFinder.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/Button.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/TextView.hpp"
#include "platform/ui/Window.hpp"

namespace simulator {
namespace {

// Below this alpha a view neither shows nor takes touches.
constexpr double kInvisibleAlpha = 0.01;

bool showsItself(const platform::View& view) {
    return !view.isHidden() && view.alpha() >= kInvisibleAlpha;
}

// From a view's coordinates to those of the root it stands under.
platform::AffineTransform toRootOf(const platform::View& view) {
    platform::AffineTransform t;
    for (const platform::View* v = &view; v->superview(); v = v->superview().get())
        t = t.concat(platform::layerToSuperlayer(v->layer().model()));
    return t;
}

// Visits the showing views of the subtree back to front (a view before its
// subviews, a subview before the later ones), so the last match is on top.
// The way to the window is carried down, not walked up again from each of
// a map's thousands of marks.
// Below a view `within` refuses, nothing is visited.
void visitShowing(platform::Window& window, const std::shared_ptr<platform::View>& view,
                  const platform::AffineTransform& toWindow,
                  const std::function<void(const std::shared_ptr<platform::View>&)>& visit,
                  const std::function<bool(const platform::View&)>& within = nullptr) {
    if (!showsItself(*view))
        return;
    const platform::Rect b = view->bounds();
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const platform::Point& corner :
         {platform::Point{b.minX(), b.minY()}, platform::Point{b.maxX(), b.minY()},
          platform::Point{b.minX(), b.maxY()}, platform::Point{b.maxX(), b.maxY()}}) {
        const platform::Point p = toWindow.apply(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (platform::Rect(x0, y0, x1 - x0, y1 - y0).intersects(window.bounds()))
        visit(view);
    if (within && !within(*view))
        return;
    for (const auto& sub : view->subviews()) {
        const platform::LayerState& s = sub->layer().model();
        if (!s.transform.affine().isIdentity()) {
            visitShowing(window, sub, platform::layerToSuperlayer(s).concat(toWindow), visit,
                         within);
            continue;
        }
        // Most views are only moved: the same, without multiplying out.
        const double dx =
            s.position.x - (s.bounds.origin.x + s.anchorPoint.x * s.bounds.size.width);
        const double dy =
            s.position.y - (s.bounds.origin.y + s.anchorPoint.y * s.bounds.size.height);
        platform::AffineTransform moved = toWindow;
        moved.tx += toWindow.a * dx + toWindow.c * dy;
        moved.ty += toWindow.b * dx + toWindow.d * dy;
        visitShowing(window, sub, moved, visit, within);
    }
}

// Whether the view and everything above it up to the window show.
bool ancestorsShow(const platform::View& view) {
    for (auto v = view.superview(); v; v = v->superview()) {
        if (!showsItself(*v))
            return false;
    }
    return true;
}

std::string textOf(const platform::View& view) {
    if (auto button = dynamic_cast<const platform::Button*>(&view))
        return button->currentTitle();
    if (auto label = dynamic_cast<const platform::Label*>(&view))
        return label->text();
    if (auto field = dynamic_cast<const platform::TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto textView = dynamic_cast<const platform::TextView*>(&view))
        return textView->text().empty() ? textView->placeholder() : textView->text();
    return "";
}

// A button draws its title with a label of its own; the button stands for it.
bool isTitleOfControl(const platform::View& view) {
    auto parent = view.superview();
    return parent && dynamic_cast<const platform::Button*>(parent.get()) &&
           dynamic_cast<const platform::Label*>(&view);
}

}  // namespace

std::shared_ptr<platform::View> findTopmostView(
    platform::Window& window, const std::function<bool(const platform::View&)>& matches,
    const std::function<bool(const platform::View&)>& within) {
    window.layoutIfNeeded();
    std::shared_ptr<platform::View> found;
    auto self = std::static_pointer_cast<platform::View>(window.shared_from_this());
    visitShowing(
        window, self, toRootOf(*self),
        [&](const std::shared_ptr<platform::View>& v) {
            if (matches(*v))
                found = v;
        },
        within);
    return found;
}

std::shared_ptr<platform::View> findViewByOutlet(platform::Window& window,
                                                 const std::string& outlet) {
    // Views without an outlet have the empty name; it names none of them.
    return findTopmostView(window, [&](const platform::View& v) {
        return !outlet.empty() && v.outletName() == outlet;
    });
}

std::shared_ptr<platform::View> findViewByTitle(platform::Window& window,
                                                const std::string& title) {
    return findTopmostView(window, [&](const platform::View& v) {
        return !isTitleOfControl(v) && !title.empty() && textOf(v) == title;
    });
}

platform::Point touchPointOf(platform::Window& window, const platform::View& view) {
    platform::Rect inWindow = view.convertRectTo(view.bounds(), nullptr);
    platform::Rect part = inWindow.intersection(window.bounds());
    return {part.midX(), part.midY()};
}

std::vector<ShownText> shownTexts(platform::Window& window, platform::View& root) {
    window.layoutIfNeeded();
    std::vector<ShownText> texts;
    if (!ancestorsShow(root))
        return texts;
    auto self = std::static_pointer_cast<platform::View>(root.shared_from_this());
    visitShowing(window, self, toRootOf(*self), [&](const std::shared_ptr<platform::View>& v) {
        if (isTitleOfControl(*v))
            return;
        std::string text = textOf(*v);
        if (!text.empty())
            texts.push_back({text, v->outletName()});
    });
    return texts;
}

}  // namespace simulator
