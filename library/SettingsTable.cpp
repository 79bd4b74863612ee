/*
 * Implements the helpers that the settings screens share. They style a screen's view, table and
 * title, build section headers and hidden header or footer views, and save the user defaults with
 * a visible notice when saving fails. None of these functions keeps state between calls. The split
 * between phone and tablet comes from AppGlobals::isPad.
 */
#include "library/SettingsTable.hpp"

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "library/TableHeaderView.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

namespace settingstable {

void styleScreen(platform::View& view, platform::TableView* table, platform::Label* title,
                 const std::string& titleText) {
    // Either pointer may be null when the layout has no such outlet. The missing part is skipped,
    // but the page colour is still applied.
    if (title) {
        title->setFont(
            Toolbox::manropeFont(ManropeWeightMedium, AppGlobals::shared().isPad ? 30 : 15));
        title->setText(titleText);
    }
    if (table) {
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        table->setBackgroundColor(platform::Color::clear());
        table->setSectionHeaderTopPadding(0);
    }
    view.setBackgroundColor(pageColor());
}

void keepChoice(const char* failureKey) {
    // A true result means the write went through, so nothing is shown. On false the user sees the
    // localized text and feels an error haptic.
    if (platform::UserDefaults::standard().synchronize())
        return;
    platform::ProgressDisplay::shared().showText(platform::localizedString(failureKey));
    DeviceFeedback::generate(DeviceFeedbackError);
}

std::shared_ptr<platform::View> header(const std::string& title) {
    auto view = TableHeaderView::loadFromLayoutFile();
    // If the layout file fails to load, the table still gets a header object: a zero-width empty
    // view instead of null.
    if (!view)
        return emptyView(0);
    if (auto label = view->titleLabel.lock())
        label->setText(title);
    return view;
}

double headerHeight() {
    return AppGlobals::shared().isPad ? 78 : 44;
}

std::shared_ptr<platform::View> emptyView(double width) {
    auto view = std::make_shared<platform::View>(platform::Rect(0, 0, width, kHiddenHeight));
    view->setBackgroundColor(platform::Color::clear());
    return view;
}

}  // namespace settingstable
