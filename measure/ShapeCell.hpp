#pragma once
// A compact row of the measuring screen's shapes table: the shape's
// thumbnail with its number, and the selection frame when the row is the
// selected one. Loaded from the layout file "ShapeCell" ("ShapeCellPad" on a
// tablet); the table fills it.

#include <memory>

#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class ShapeCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "ShapeCellIdentifier";

    // The cell of the device's layout file, or none when it cannot be loaded
    // (the reason is logged).
    static std::shared_ptr<ShapeCell> loadFromLayoutFile();

    std::weak_ptr<platform::ImageView> shapeImgView;
    std::weak_ptr<platform::ImageView> shapeSelectImgView;
    std::weak_ptr<platform::Label> shapeIdxLabel;

    void registerOutlets(platform::OutletRegistry& registry) override;
    // A white rounded thumbnail and a round number badge, sized for the
    // device.
    void awakeFromNib() override;
};
