#pragma once
// A row of the measuring screen's shapes table that also shows results: the
// shape's thumbnail, number and selection frame as in ShapeCell, and its
// values (or the totals) in an outlined label. Loaded from the layout file
// "ShapeResultCell" ("ShapeResultCellPad" on a tablet).

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"
#include "platform/widgets/StrokedLabel.hpp"

class ShapeResultCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "ShapeResultCellIdentifier";

    // The cell of the device's layout file, or none when it cannot be loaded
    // (the reason is logged).
    static std::shared_ptr<ShapeResultCell> loadFromLayoutFile();

    std::weak_ptr<platform::ImageView> shapeImgView;
    std::weak_ptr<platform::ImageView> shapeSelectImgView;
    std::weak_ptr<platform::Label> shapeIdxLabel;
    std::weak_ptr<platform::StrokedLabel> resultLabel;

    void registerOutlets(platform::OutletRegistry& registry) override;
    // As ShapeCell, and the result text lifted by a soft black shadow.
    void awakeFromNib() override;
};
