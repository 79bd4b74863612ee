#pragma once
// A row of the about screen: an icon, a name, a detail line and a chevron on
// a rounded card.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class AboutCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "AboutCellIdentifier";
    // From "AboutCell" ("AboutCellPad" on a tablet); none when the file
    // cannot be loaded.
    static std::shared_ptr<AboutCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> detailLabel;
    std::weak_ptr<platform::ImageView> arrowView;
    std::weak_ptr<platform::ImageView> iconView;
    std::weak_ptr<platform::View> bgView;

    // The card's rounded corners.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
