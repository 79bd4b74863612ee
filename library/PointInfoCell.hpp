#pragma once
// A card row with a title, a value and a colour swatch: the shape detail's
// information and point rows.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class PointInfoCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "PointInfoCellIdentifier";
    // From "PointInfoCell" ("PointInfoCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<PointInfoCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> titleLabel;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::View> bgColorView;

    // The swatch hidden and round; the fonts.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
