#pragma once
// A card row of the general settings screen: an icon, a name, a value, and
// either a disclosure chevron or a switch.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"

class SettingCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "SettingCellIdentifier";
    // From "SettingCell" ("SettingCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<SettingCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::ImageView> logoImgView;
    std::weak_ptr<platform::ImageView> indicatorImgView;
    std::weak_ptr<platform::Switch> switchBtn;

    // The icon's rounded corners and the fonts.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
