#pragma once
// The section header of the settings screens: one title label.

#include <memory>

#include "platform/ui/Label.hpp"
#include "platform/ui/View.hpp"

class TableHeaderView : public platform::View {
  public:
    using platform::View::View;

    // From "TableHeaderView" ("TableHeaderViewPad" on a tablet), bound to the
    // owner's outlets as well; none when the file cannot be loaded.
    static std::shared_ptr<TableHeaderView> loadFromLayoutFile(
        platform::LayoutOwner* owner = nullptr);

    std::weak_ptr<platform::Label> titleLabel;

    // The title's font.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
