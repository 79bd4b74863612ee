#pragma once
// A card row of the unit kinds list: the kind's name, its current value and
// a chevron.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class ConfigCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "ConfigCellIdentifier";
    // From "ConfigCell" ("ConfigCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<ConfigCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::ImageView> valueImgView;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
