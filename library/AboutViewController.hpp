#pragma once
// The about screen: the privacy policy, the terms of service, the contact
// page and the developer's store page, each opened outside the app; on a
// device of the China region also the national filing page.

#include <cstdint>
#include <memory>
#include <string>

#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/TableView.hpp"

class AboutViewController : public VelmorantRotationViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
  public:
    // The pushing screen chooses the layout ("AboutViewController", or
    // "AboutViewControllerPad" on a tablet).
    explicit AboutViewController(const std::string& layoutName);

    std::weak_ptr<platform::TableView> settingView;
    std::weak_ptr<platform::ImageView> logoView;
    std::weak_ptr<platform::Button> beiAnBtn;
    // The device region read when the screen loads (DeviceRegion).
    uint64_t region = 0;

    // The filing button shows only in the China region.
    void viewDidLoad() override;
    // Light status bar while the screen shows, dark again when it goes.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void beiAnPressed(const std::shared_ptr<platform::Control>& sender);
    void backPressed(const std::shared_ptr<platform::Control>& sender);

    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& table, int section) override;
    std::optional<double> heightForFooter(platform::TableView& table, int section) override;
    // Opens the row's page outside the app.
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
