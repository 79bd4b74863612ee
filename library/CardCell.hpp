#pragma once
// A row of a rounded card: the rows of one table section are drawn as one
// card, the first row rounding its top corners, the last its bottom corners
// (and hiding its separator line), the rows between square. The detail and
// settings rows derive from it.

#include <memory>

#include "platform/ui/TableViewCell.hpp"

class CardCell : public platform::TableViewCell {
  public:
    using platform::TableViewCell::TableViewCell;

    // Outlets of the layout file: the card's background and the line under
    // the row.
    std::weak_ptr<platform::View> bgView;
    std::weak_ptr<platform::View> separateView;

    bool isFirstCell() const { return isFirstCell_; }
    void setIsFirstCell(bool isFirstCell);
    bool isLastCell() const { return isLastCell_; }
    // Also hides the separator of the last row and shows it on any other.
    void setIsLastCell(bool isLastCell);

    // Masks bgView by the corner flags: a rounded rectangle as wide as the
    // card (the layout width, less the phone's 10-point margins) and as high
    // as the row; no mask when neither flag is set.
    void layoutSubviews() override;

    // Subclasses that register outlets of their own call this first.
    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    bool isFirstCell_ = false;
    bool isLastCell_ = false;
};
