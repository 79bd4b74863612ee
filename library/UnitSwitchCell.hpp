#pragma once
// A card row with a name and a switch. Kept with the unit rows; no screen
// shows it at present.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Switch.hpp"

class UnitSwitchCell : public CardCell {
  public:
    // From "UnitSwitchCell" ("UnitSwitchCellPad" on a tablet); none when the
    // file cannot be loaded.
    static std::shared_ptr<UnitSwitchCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Switch> switchBtn;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
