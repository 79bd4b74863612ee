#pragma once
// The detail screen of one shape: its map, name, results, colour and points,
// with the altitude query, the KML hand-off, the text share and the delete.
//
// Table: section 0 the map, 1 the information rows (name, the results of
// the shape's type, the colour), then one section of four rows per point
// (name, latitude, longitude, altitude), and last the four actions.
//
// The model records are the pushing screen's own: a point or the shape
// deleted here leaves that screen's lists too.

#include <memory>
#include <optional>
#include <string>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "library/MeasurementMapCell.hpp"
#include "measure/MarkerViewControllerDelegate.hpp"
#include "measure/MeasurementViewControllerDelegate.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/sheets/ColorPickerViewController.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/widgets/ScreenTransition.hpp"

class MeasurementViewController : public VelmorantRotationViewController,
                                  public MarkerViewControllerDelegate,
                                  public MeasurementMapCellDelegate,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::DocumentInteractionControllerDelegate,
                                  public platform::ColorPickerViewControllerDelegate {
  public:
    // The pushing screen chooses the layout ("MeasurementViewController", or
    // "MeasurementViewControllerPad" on a tablet).
    explicit MeasurementViewController(const std::string& layoutName);

    void setTransition(const std::shared_ptr<platform::ScreenTransition>& transition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}

    // Set by the pushing screen before the push.
    std::shared_ptr<MeasurementObj> measurement;
    std::shared_ptr<NewMeasureObj> nMeasureObj;
    MarkerListRef pointsArray;  // the pushing screen's own list, shared
    // Opened (through the measurement detail) from the saved list: the map
    // row opens the measuring screen, queried altitudes are written to the
    // store at once, and closing posts nothing.
    bool isEdit = false;
    // Set only by the measuring screen.
    std::weak_ptr<MeasurementViewControllerDelegate> delegate;
    std::shared_ptr<platform::ScreenTransition> transition;

    // Rows of the information section, by shape type; fixed at load.
    long infosCount = 0;
    std::shared_ptr<MeasurementMapCell> mapCell;
    // The last KML hand-off, kept while its menu may be shown.
    std::shared_ptr<platform::DocumentInteractionController> documentController;

    std::weak_ptr<platform::TableView> tableView;
    std::weak_ptr<platform::Label> titleLabel;

    // The information rows a shape type shows, the colour row included: 4
    // for a polygon, 3 for a line or a star, 6 for a rectangle, 5 for a
    // circle, none for an untyped shape.
    static long infosCountFor(int64_t shapeType);

    void viewDidLoad() override;
    // Measures the shape again and reloads the table, so that a point moved
    // or deleted on the point detail shows at once.
    void viewWillAppear(bool animated) override;
    // The map follows rotations and engine changes.
    void updateAutoLayout() override;

    // ---- Actions ----
    // The altitude query for every point of the shape without one.
    void queryAltitudePressed();
    // Nothing when every point has an altitude; otherwise shows the progress
    // display and asks a moment later, so that the display is drawn before
    // the main thread waits for the reply.
    void startQuery();
    void querying(const MarkerList& points);
    // In edit mode, writes every point's altitude in one transaction; false
    // when that failed (outside edit mode nothing is written: true).
    [[nodiscard]] bool updatePointsAltitudesData();
    // The whole measurement as KML, handed to another app from the cell.
    void exportByKML(const std::shared_ptr<platform::TableViewCell>& cell);
    // The whole measurement as text, through the share sheet.
    void exportByCSV(const std::shared_ptr<platform::TableViewCell>& cell);
    // Asks, then deleteNow.
    void deleteMeasurementPressed();
    // Takes the shape out of the measurement (the only shape is emptied
    // instead), saves a stored measurement again and closes; when that save
    // fails, nothing changes and the screen stays.
    void deleteNow();
    void showColorPicker();
    // In edit mode, opens the measuring screen on the measurement.
    void mapPressed() override;
    void savePressed(const std::shared_ptr<platform::Control>& sender);
    // Outside edit mode tells the measuring screen to redraw the shape.
    void closePressed(const std::shared_ptr<platform::Control>& sender);

    // "Area: …" for shapes with an area, "Distance: …" for the others.
    std::string getStatisticInfo() const;

    // From the point detail: the point's row, the point in the shape and in
    // the measurement's point list go; when the row cannot be deleted, all of
    // them stay.
    void deleteMarker(const std::shared_ptr<MarkerObj>& marker) override;

    void colorPickerViewControllerDidSelectColor(platform::ColorPickerViewController& picker,
                                                 platform::Color color, bool continuously) override;
    void colorPickerViewControllerDidFinish(platform::ColorPickerViewController& picker) override;

    // ---- Table ----
    int numberOfSections(platform::TableView& table) override;
    int numberOfRows(platform::TableView& table, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRow(platform::TableView& table,
                                       const platform::IndexPath& indexPath) override;
    std::optional<double> heightForHeader(platform::TableView& table, int section) override;
    std::optional<double> heightForFooter(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForHeader(platform::TableView& table, int section) override;
    std::shared_ptr<platform::View> viewForFooter(platform::TableView& table, int section) override;
    void didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void registerOutlets(platform::OutletRegistry& registry) override;

  private:
    std::shared_ptr<MeasurementViewController> self();
    int pointCount() const;
    int actionSection() const { return pointCount() + 2; }
    std::shared_ptr<platform::TableViewCell> mapRow(platform::TableView& table);
    std::shared_ptr<platform::TableViewCell> infoRow(platform::TableView& table, int row);
    std::shared_ptr<platform::TableViewCell> pointRow(platform::TableView& table,
                                                      const MarkerObj& point, int section, int row);
    std::shared_ptr<platform::TableViewCell> actionRow(platform::TableView& table, int row);
    void openNameEditor();
    void openPointDetail(const std::shared_ptr<MarkerObj>& point);
    void reloadTable();
    // The store's half of a delete, tried before the model changes; false
    // when it failed, the model then as it was.
    bool deleteStoredMarker(const std::shared_ptr<MarkerObj>& point);
    bool saveWithoutShape();
    // The shape's picture as the map row draws it.
    std::shared_ptr<const platform::Image> shapePicture();

    std::shared_ptr<platform::ScreenTransitioningDelegate> transitionDelegate_;
};
