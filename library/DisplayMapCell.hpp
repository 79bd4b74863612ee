#pragma once
// A map engine card of the engine choice: a picture of the engine's map, its
// name and a radio mark; the chosen card is framed in black.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class DisplayMapCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "DisplayMapCellIdentifier";
    // From "DisplayMapCell" ("DisplayMapCellPad" on a tablet); none when the
    // file cannot be loaded.
    static std::shared_ptr<DisplayMapCell> loadFromLayoutFile();

    std::weak_ptr<platform::View> bgView;
    std::weak_ptr<platform::ImageView> selectedImgView;
    std::weak_ptr<platform::ImageView> mapTypeBgView;
    std::weak_ptr<platform::Label> mapNameLabel;

    // The card's rounded corners and black frame (not drawn until the card
    // is chosen), and the name's font.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
