#pragma once
// One row of the popup menu, from the layout file "PopMenuCell" (phone) or
// "PopMenuCellPad" (tablet): an icon, the title and an indicator image.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TableViewCell.hpp"

class PopMenuCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "PopMenuCellIdentifier";

    // The last cell of the device's layout file, or none when it cannot be
    // loaded (the reason is logged).
    static std::shared_ptr<PopMenuCell> loadFromLayoutFile();

    std::weak_ptr<platform::LayoutConstraint> iconViewWidthLayout;
    std::weak_ptr<platform::LayoutConstraint> iconViewTrailingLayout;
    std::weak_ptr<platform::ImageView> iconView;
    std::weak_ptr<platform::Label> txtLabel;
    std::weak_ptr<platform::ImageView> indicatorView;

    void registerOutlets(platform::OutletRegistry& registry) override;
    // Sets the title font: Manrope SemiBold, 27 points on a tablet, 15 on a
    // phone.
    void awakeFromNib() override;
};
