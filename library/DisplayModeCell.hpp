#pragma once
// A card row of the map display settings: a picture of how the map draws
// with the choice, its description and a check mark read from the user
// defaults.

#include <cstdint>
#include <memory>

#include "library/CardCell.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"

class DisplayModeCell : public CardCell {
  public:
    static constexpr const char* kReuseIdentifier = "DisplayModeCellIdentifier";
    // From "DisplayModeCell" ("DisplayModeCellPad" on a tablet); none when
    // the file cannot be loaded.
    static std::shared_ptr<DisplayModeCell> loadFromLayoutFile();

    std::weak_ptr<platform::ImageView> displayModeImgView;
    std::weak_ptr<platform::ImageView> checkImgView;
    std::weak_ptr<platform::Label> descriptionLabel;

    int64_t index() const { return index_; }
    // Keeps the row and, for rows 0 to 3, shows its picture and its check
    // mark as the user defaults have it: rows 0 and 1 are the two point
    // modes ("radioon" on the stored one), rows 2 and 3 the side-length and
    // area switches ("radioset" while on). Any other row changes nothing
    // else.
    void setIndex(int64_t index);

    // The description's font.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    int64_t index_ = 0;
};
