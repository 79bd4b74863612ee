#pragma once
// A card row of a unit choice with two lines: the unit's name and its
// conversion ("1 ft = 0.3048 m"), and a radio mark.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"

class UnitDoubleCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "UnitDoubleCellIdentifier";
    // From "UnitDoubleCell" ("UnitDoubleCellPad" on a tablet); none when the
    // file cannot be loaded.
    static std::shared_ptr<UnitDoubleCell> loadFromLayoutFile();

    std::weak_ptr<platform::LayoutConstraint> leadingLayout;
    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::ImageView> checkImgView;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
