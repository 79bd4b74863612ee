/*
 * Keeps the spinner type and tint in one static record that is tied to the progress display's
 * shared view through a weak pointer, and rebuilds the display's indefinite spinner from them.
 * Every setter and reader goes through valuesOfSharedView, which empties the record whenever the
 * shared view differs from the one it last saw, so values never carry over to a new view. Setting
 * the tint goes back through setActivityIndicatorType when a type is kept, so both setters end by
 * replacing the spinner and showing a visible display again.
 */
#include "kit/ProgressDisplay+DDActivityIndicatorView.hpp"

#include <map>
#include <memory>
#include <string>
#include <variant>

#include "kit/ActivityIndicatorAnimatedView.hpp"
#include "platform/ui/View.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace {

using Stored = std::variant<unsigned long, platform::Color>;

// Values kept with one shared view; a new shared view (a fresh display)
// starts with none.
struct Associated {
    std::weak_ptr<platform::View> owner;
    std::map<std::string, Stored> values;
};

Associated& associated() {
    static Associated kept;
    return kept;
}

// The values of the display's shared view, or none without a shared view.
std::map<std::string, Stored>* valuesOfSharedView() {
    std::shared_ptr<platform::View> view = platform::ProgressDisplay::shared().sharedView();
    if (!view)
        return nullptr;
    Associated& kept = associated();
    // An expired owner locks to null and so also differs from the live view: a destroyed view and
    // a replaced one both clear the old values.
    if (kept.owner.lock() != view) {
        kept.owner = view;
        kept.values.clear();
    }
    return &kept.values;
}

template <typename T>
std::optional<T> read(const char* key) {
    auto* values = valuesOfSharedView();
    if (!values)
        return std::nullopt;
    auto found = values->find(key);
    if (found == values->end())
        return std::nullopt;
    // The setters below write each key with only one alternative, the type as unsigned long and
    // the tint as a Color, and that is the one std::get asks for here.
    return std::get<T>(found->second);
}

}  // namespace

void DDActivityIndicatorView::setActivityIndicatorType(unsigned long type) {
    auto* values = valuesOfSharedView();
    if (!values)
        return;
    (*values)[kIndicatorTypeTag] = type;
    platform::ProgressDisplay& display = platform::ProgressDisplay::shared();
    // The old spinner is taken out before the tint is looked up and the new one is built.
    display.setIndefiniteAnimatedView(nullptr);
    std::optional<platform::Color> tint = activityIndicatorTintColor();
    if (!tint) {
        tint = display.defaultStyle() == platform::ProgressDisplayStyle::Dark
                   ? platform::Color::whiteColor()
                   : platform::Color::black();
    }
    display.setIndefiniteAnimatedView(std::make_shared<ActivityIndicatorAnimatedView>(type, tint));
    // Only a visible display is shown again; a hidden one just keeps the new spinner set.
    if (display.isVisible())
        display.show();
}

void DDActivityIndicatorView::setActivityIndicatorTintColor(const platform::Color& color) {
    auto* values = valuesOfSharedView();
    if (!values)
        return;
    (*values)[kTintColorTag] = color;
    // With no type kept, this only stores the tint, and the spinner is built with it once a type
    // is set.
    updateActivityIndicator();
}

void DDActivityIndicatorView::updateActivityIndicator() {
    if (auto type = activityIndicatorType())
        setActivityIndicatorType(*type);
}

void DDActivityIndicatorView::unsetActivityIndicator() {
    auto* values = valuesOfSharedView();
    if (!values)
        return;
    // The tint stays kept, so a later type picks it up again.
    values->erase(kIndicatorTypeTag);
    platform::ProgressDisplay& display = platform::ProgressDisplay::shared();
    display.setIndefiniteAnimatedView(nullptr);
    if (display.isVisible())
        display.show();
}

std::optional<unsigned long> DDActivityIndicatorView::activityIndicatorType() {
    return read<unsigned long>(kIndicatorTypeTag);
}

std::optional<platform::Color> DDActivityIndicatorView::activityIndicatorTintColor() {
    return read<platform::Color>(kTintColorTag);
}
