#pragma once
// A card row that starts an action: an icon, a name, an optional value and a
// disclosure image.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class ActionCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "ActionCellIdentifier";
    // From "ActionCell" ("ActionCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<ActionCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::ImageView> idxImgView;
    std::weak_ptr<platform::ImageView> indicator;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
