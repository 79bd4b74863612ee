#pragma once
// The recommendation row of the general settings screen: one of the maker's
// other apps with its icon, name, subtitle and rating stars.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TableViewCell.hpp"

class AppCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "AppCellIdentifier";
    // From "AppCell" ("AppCellPad" on a tablet); none when the file cannot be
    // loaded.
    static std::shared_ptr<AppCell> loadFromLayoutFile();

    std::weak_ptr<platform::LayoutConstraint> leadingLayout;
    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::Label> rateLabel;
    std::weak_ptr<platform::ImageView> idxImgView;
    std::weak_ptr<platform::ImageView> indicatorView;
    std::weak_ptr<platform::View> bgView;

    // Sweeps the "flash" image once across the card.
    void flashView();

    // The card's and the icon's rounded corners and the fonts.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
