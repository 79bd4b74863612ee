#pragma once
// A row showing one shape (its picture, name and results in one line), or a
// whole saved measurement the way the saved list shows it.

#include <memory>

#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableViewCell.hpp"

class MeasurementCellDelegate {
  public:
    virtual ~MeasurementCellDelegate() = default;
    virtual void deleteMeasurementPressed(const std::shared_ptr<MeasurementObj>& measurement) {}
};

class MeasurementCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "MeasurementCellIdentifier";
    // From "MeasurementCell" ("MeasurementCellPad" on a tablet); none when
    // the file cannot be loaded.
    static std::shared_ptr<MeasurementCell> loadFromLayoutFile();

    std::weak_ptr<platform::Label> nameLabel;
    std::weak_ptr<platform::Label> timestampLabel;
    std::weak_ptr<platform::Label> statisticValueLabel;
    std::weak_ptr<platform::ImageView> protraitImgView;  // the misspelling is the outlet's own
    std::weak_ptr<platform::View> bgView;

    std::shared_ptr<MeasurementObj> measurement;
    std::shared_ptr<NewMeasureObj> nMeasure;
    std::weak_ptr<MeasurementCellDelegate> delegate;

    // Shows the shape: its name, its picture, and its results in the current
    // units, chosen by its type (nothing when it has none to show).
    void setMeasurement(const std::shared_ptr<MeasurementObj>& measurement);
    // Shows a saved measurement: its name, its save time and the picture
    // "<id>.png" of the documents folder, which is made from the first shape
    // with a picture when it cannot be read.
    void setNMeasure(const std::shared_ptr<NewMeasureObj>& nMeasure);

    // The delete button (wired in the layout file).
    void deletePressed(const std::shared_ptr<platform::Control>& sender);

    // Rounded picture, card and time label.
    void awakeFromNib() override;
    void registerOutlets(platform::OutletRegistry& registry) override;
};
