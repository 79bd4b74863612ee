#pragma once
// A card row of a one-line choice (a coordinate format, an altitude unit, a
// number of decimals) with a radio mark.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class UnitSingleCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "UnitSingleCellIdentifier";
    // From "UnitSingleCell" ("UnitSingleCellPad" on a tablet); none when the
    // file cannot be loaded.
    static std::shared_ptr<UnitSingleCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::ImageView> checkImgView;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
