#include "app/simulator/ViewFinder.hpp"

#include <functional>

#include "platform/ui/Button.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/Label.hpp"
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

// Visits the showing views of the subtree back to front (a view before its
// subviews, a subview before the later ones), so the last match is on top.
void visitShowing(platform::Window& window, const std::shared_ptr<platform::View>& view,
                  const std::function<void(const std::shared_ptr<platform::View>&)>& visit) {
    if (!showsItself(*view))
        return;
    platform::Rect inWindow = view->convertRectTo(view->bounds(), nullptr);
    if (inWindow.intersects(window.bounds()))
        visit(view);
    for (const auto& sub : view->subviews())
        visitShowing(window, sub, visit);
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
    platform::Window& window, const std::function<bool(const platform::View&)>& matches) {
    window.layoutIfNeeded();
    std::shared_ptr<platform::View> found;
    auto self = std::static_pointer_cast<platform::View>(window.shared_from_this());
    visitShowing(window, self, [&](const std::shared_ptr<platform::View>& v) {
        if (matches(*v))
            found = v;
    });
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
    visitShowing(window, self, [&](const std::shared_ptr<platform::View>& v) {
        if (isTitleOfControl(*v))
            return;
        std::string text = textOf(*v);
        if (!text.empty())
            texts.push_back({text, v->outletName()});
    });
    return texts;
}

}  // namespace simulator
