#pragma once
// A card row with a small logo, a name, a value and a value picture. Kept
// with the settings rows; no screen shows it at present.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class ConfigLogoCell : public CardCell {
  public:
    // From "ConfigLogoCell" ("ConfigLogoCellPad" on a tablet); none when the
    // file cannot be loaded.
    static std::shared_ptr<ConfigLogoCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::ImageView> valueImgView;
    std::weak_ptr<platform::ImageView> logoImgView;

    // The logo's rounded corners.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
