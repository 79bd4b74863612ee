/*
 * Runs the about screen as a fixed table of four rows, each with an icon, a localized name and a
 * link setting key; the controller is both the table's data source and its delegate. Tapping a
 * row, or the filing button shown only in the China region, gives selection feedback and opens the
 * link's setting text outside the app, and the back button pops the navigation stack.
 * registerOutlets binds the outlets and button actions by name, and viewDidLoad then styles the
 * table and wires the controller in as data source and delegate.
 */
#include "library/AboutViewController.hpp"

#include "core/AppGlobals.hpp"
#include "kit/DeviceFeedback.hpp"
#include "kit/RegionUtils.hpp"
#include "library/AboutCell.hpp"
#include "library/AppLinks.hpp"
#include "library/SettingsTable.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/LayoutFile.hpp"
#include "platform/ui/NavigationController.hpp"

namespace {

// One row holds an image name, a localization key for its label and an AppLinks setting key for
// the page it opens.
struct AboutRow {
    const char* icon;
    const char* nameKey;
    const char* linkKey;
};

const AboutRow kRows[] = {
    {"privacy", "PRIVACYPOLICY", applinks::kPrivacyPolicy},
    {"service", "TERMOFSERVICE", applinks::kTermsOfService},
    {"contact", "CONTACTUS", applinks::kContact},
    {"about", "ABOUTUS", applinks::kStoreDeveloperPage},
};
// Must equal the number of entries in kRows; numberOfRows reports it and didSelectRow bounds its
// lookup by it.
constexpr int kRowCount = 4;

// Reads the link on every call; an unset key gives an empty string, and then nothing is opened.
void open(const char* linkKey) {
    const std::string url = AppLinks::text(linkKey);
    if (!url.empty())
        platform::Application::shared().openURL(url);
}

}  // namespace

AboutViewController::AboutViewController(const std::string& layoutName)
    : VelmorantRotationViewController(layoutName) {}

void AboutViewController::viewDidLoad() {
    VelmorantRotationViewController::viewDidLoad();
    if (auto table = settingView.lock()) {
        table->setBackgroundColor(platform::Color::clear());
        table->setSeparatorStyle(platform::TableViewSeparatorStyle::None);
        // The table receives shared pointers to this controller, so a shared_ptr must already own
        // the controller by the time its view loads.
        auto self = std::static_pointer_cast<AboutViewController>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
    }
    // The region is read only here, so the filing button's visibility is fixed until the view
    // loads again.
    region = RegionUtils::currentDeviceRegion();
    if (auto button = beiAnBtn.lock())
        button->setHidden(region != DeviceRegionChina);
}

void AboutViewController::viewWillAppear(bool animated) {
    VelmorantRotationViewController::viewWillAppear(animated);
    // Paired with viewWillDisappear, which sets the dark style back; both call the base class
    // first.
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::LightContent);
}

void AboutViewController::viewWillDisappear(bool animated) {
    VelmorantRotationViewController::viewWillDisappear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::DarkContent);
}

void AboutViewController::beiAnPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    open(applinks::kFilingPage);
}

void AboutViewController::backPressed(const std::shared_ptr<platform::Control>&) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

int AboutViewController::numberOfRows(platform::TableView&, int) {
    return kRowCount;
}

std::shared_ptr<platform::TableViewCell> AboutViewController::cellForRow(
    platform::TableView& table, const platform::IndexPath& indexPath) {
    auto cell = settingstable::dequeueOrLoad<AboutCell>(table);
    if (!cell)
        return nullptr;
    const AboutRow& row = kRows[indexPath.row];
    if (auto icon = cell->iconView.lock())
        icon->setImage(platform::imageNamed(row.icon));
    if (auto label = cell->nameLabel.lock())
        label->setText(platform::localizedString(row.nameKey));
    cell->setBackgroundColor(platform::Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> AboutViewController::heightForRow(platform::TableView&,
                                                        const platform::IndexPath&) {
    // Row height in points: 115 on a tablet, 74 on a phone.
    return AppGlobals::shared().isPad ? 115 : 74;
}

std::shared_ptr<platform::View> AboutViewController::viewForHeader(platform::TableView& table,
                                                                   int) {
    // A clear spacer 24 points high across the table's width sits above the rows, matching
    // heightForHeader.
    auto header =
        std::make_shared<platform::View>(platform::Rect(0, 0, table.bounds().width(), 24));
    header->setBackgroundColor(platform::Color::clear());
    return header;
}

std::optional<double> AboutViewController::heightForHeader(platform::TableView&, int) {
    return 24;
}

std::shared_ptr<platform::View> AboutViewController::viewForFooter(platform::TableView& table,
                                                                   int) {
    // The footer is the shared empty view of the settings tables, with its height given by
    // settingstable::kHiddenHeight.
    return settingstable::emptyView(table.bounds().width());
}

std::optional<double> AboutViewController::heightForFooter(platform::TableView&, int) {
    return settingstable::kHiddenHeight;
}

void AboutViewController::didSelectRow(platform::TableView&, const platform::IndexPath& indexPath) {
    DeviceFeedback::generate(DeviceFeedbackSelection);
    // A row outside 0 to kRowCount - 1 still gives the tap feedback but opens nothing.
    if (indexPath.row >= 0 && indexPath.row < kRowCount)
        open(kRows[indexPath.row].linkKey);
}

void AboutViewController::registerOutlets(platform::OutletRegistry& registry) {
    VelmorantRotationViewController::registerOutlets(registry);
    registry.outlet("settingView", settingView);
    registry.outlet("logoView", logoView);
    registry.outlet("beiAnBtn", beiAnBtn);
    // The buttons hold their actions and may outlive the screen.
    std::weak_ptr<platform::Responder> weak = weak_from_this();
    // action turns a member function into a button callback that locks the weak pointer on each
    // tap and calls the member on the locked controller; for example,
    // action(&AboutViewController::backPressed) pops the screen only while the controller still
    // exists.
    auto action =
        [weak](void (AboutViewController::*handler)(const std::shared_ptr<platform::Control>&)) {
            return [weak, handler](const std::shared_ptr<platform::Control>& sender) {
                if (auto self = std::static_pointer_cast<AboutViewController>(weak.lock()))
                    (self.get()->*handler)(sender);
            };
        };
    registry.action("backPressed", action(&AboutViewController::backPressed));
    registry.action("beiAnPressed", action(&AboutViewController::beiAnPressed));
}
