#pragma once
// A card row with an icon, a title, a value and a colour swatch: the
// measurement detail's property rows.

#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class PointImgCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "PointImgCellIdentifier";
    // From "PointImgCell" ("PointImgCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<PointImgCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> titleLabel;
    std::weak_ptr<platform::ImageView> logoImgView;
    std::weak_ptr<platform::Label> valueLabel;
    std::weak_ptr<platform::View> bgColorView;

    // The swatch hidden and round; the fonts.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
