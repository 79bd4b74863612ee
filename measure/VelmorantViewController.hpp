#pragma once
// The map measuring screen: the root of the navigation stack, and pushed
// again in edit mode by the detail screens. One class over several source
// files, one per topic:
//
//   VelmorantViewController.cpp            set-up, the display link, the engine
//   VelmorantViewController+ZoomLevel.cpp  zoom level to region and back, the
//                                          last centre and zoom
//   VelmorantViewController+Placing.cpp    points at the map centre, the centre
//                                          display, taps that select a shape
//   VelmorantViewController+Drawing.cpp    shapes and value labels on the
//                                          platform map view
//   VelmorantViewController+MapDelegate.cpp the platform map view's delegate
//   VelmorantViewController+Statistics.cpp per-shape results, totals, the
//                                          statistics panel, the red line
//   VelmorantViewController+Search.cpp     the search field
//   VelmorantViewController+AddButton.cpp the add button and the point guide
//   VelmorantViewController+Notifications.cpp what the screen observes, the
//                                          unit labels
//   VelmorantViewController+Toolbar.cpp   the toolbar and side buttons, undo,
//                                          the eraser, clearing, the display
//                                          switches
//   VelmorantViewController+PointActions.cpp inserting, deleting and editing
//                                          the selected point
//   VelmorantViewController+Altitude.cpp  the altitude query
//   VelmorantViewController+MapLayers.cpp the map layers and their menus
//   VelmorantViewController+KitDrawing.cpp shapes and value labels on the
//                                          map view kit
//   VelmorantViewController+KitCallbacks.cpp the map view kit's callbacks, the
//                                          location callbacks
//   VelmorantViewController+ShapesTable.cpp the shapes table
//   VelmorantViewController+Menus.cpp      the menus, new shapes, the shape
//                                          detail, the guide, the review prompt
//   VelmorantViewController+TextShare.cpp  the text share
//   VelmorantViewController+KML.cpp        the KML export
//   VelmorantViewController+Pictures.cpp   picture shares, shape thumbnails
//   VelmorantViewController+Layout.cpp     layout, fitting, the back button
//   VelmorantViewController+Saving.cpp     saving, the detail screens' reports
//
// Main thread only. The screen's state is public so that its topics and the
// tests read it by the names the rest of the app uses.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MarkerObj.hpp"
#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "kit/PopMenu.hpp"
#include "measure/MarkerViewControllerDelegate.hpp"
#include "measure/MeasurementViewControllerDelegate.hpp"
#include "measure/NewMeasureViewControllerDelegate.hpp"
#include "measure/OSMMapView.hpp"
#include "measure/VEPointView.hpp"
#include "measure/VelmorantRotationViewController.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/map/KitMapView.hpp"
#include "platform/map/LocationManager.hpp"
#include "platform/map/MapViewDelegate.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "platform/ui/sheets/DocumentInteractionController.hpp"
#include "platform/widgets/PopTipView.hpp"

namespace platform {
class Button;
class Control;
class DocumentInteractionController;
class GestureRecognizer;
class ImageView;
class Label;
class LayoutConstraint;
class MapSnapshot;
class ScreenTransition;
class ScreenTransitioningDelegate;
class TableView;
class View;
}  // namespace platform

class KMLWriter;
class SFCSBView;
struct DrawingPlan;
struct KitShapeDrawing;
struct LabelStyle;
struct MapShapeDrawing;
struct ShapeDrawings;
class VEAnnotation;
class VECircle;
class VELabel;
class VELine;
class VEPolygon;

// What the centre button shows and whether the red line is drawn.
enum CenterDisplayMode : int64_t {
    CenterDisplayModeCrossLine = 0,   // "tt1", red line
    CenterDisplayModeTargetLine = 1,  // "tt2", red line
    CenterDisplayModeTarget = 2,      // "tt2", no red line
    CenterDisplayModeCross = 3,       // "tt1", no red line
};

// How point marks are drawn: 0 full size with the number, 1 small.
enum PointDisplayMode : int64_t {
    PointDisplayModeFull = 0,
    PointDisplayModeSmall = 1,
};

// User-defaults keys of the screen's display settings and last camera.
inline constexpr const char* kKeyCenterDisplay = "centerdisplay";
inline constexpr const char* kKeyPointDisplay = "pointdisplay";
inline constexpr const char* kKeyMapLayer = "unitmaplayer";
inline constexpr const char* kKeyLastLatitude = "lastlatitude";
inline constexpr const char* kKeyLastLongitude = "lastlongitude";
inline constexpr const char* kKeyLastZoomLevel = "lastzoomlevel";
inline constexpr const char* kKeyShowGuide0 = "KEY_APP_SHOW_GUIDE_0";
// Set once the point guide has been shown after the first point ever added.
inline constexpr const char* kKeyAppPoint = "apppoint";

// Posted by the shape detail when it closes, with the shape (a
// std::shared_ptr<MeasurementObj>) under kUserInfoMeasurement.
inline constexpr const char* kNotificationUpdateMeasurement = "NOTIFICATION_UPDATE_MEASUREMENT";
inline constexpr const char* kUserInfoMeasurement = "measurement";
// Asks the measuring screen to save its measurement.
inline constexpr const char* kNotificationSaveNewMeasurement = "NOTIFICATION_SAVE_NEW_MEASUREMENT";

// The id that marks the red line from the last point to the map centre.
inline constexpr int64_t kCenterLineId = -3333;

class VelmorantViewController : public VelmorantRotationViewController,
                                public platform::MapViewDelegate,
                                public platform::KitMapViewDelegate,
                                public platform::TextFieldDelegate,
                                public VEPointViewDelegate,
                                public NewMeasureViewControllerDelegate,
                                public MeasurementViewControllerDelegate,
                                public MarkerViewControllerDelegate,
                                public PopMenuDelegate,
                                public platform::LocationManagerDelegate,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::PopTipViewDelegate,
                                public platform::DocumentInteractionControllerDelegate {
  public:
    // The root screen: the layout "VelmorantViewControllerPad" on a tablet,
    // else "VelmorantViewController".
    VelmorantViewController();
    // The detail screens pass a layout name; it is ignored, the device
    // chooses as above.
    explicit VelmorantViewController(const std::string& ignoredLayoutName);
    ~VelmorantViewController() override;

    // The layout file the device takes.
    static std::string layoutNameForDevice();

    // ---- Properties ----
    std::shared_ptr<NewMeasureObj> nMeasureObj;      // the measurement being built or edited
    MarkerListRef pointsArray;                       // every point of the measurement
    bool isEdit = false;                             // set by a pushing detail screen
    std::shared_ptr<OSMMapView> mapView;             // engines 0 and 2
    std::shared_ptr<platform::KitMapView> gMapView;  // engine 1
    bool fullScreen = false;
    platform::Image shapeSelectImg;  // the frame around the selected row of the shapes table
    std::shared_ptr<PopMenu> popMenu;
    std::shared_ptr<platform::DocumentInteractionController> documentController;
    std::shared_ptr<platform::ScreenTransition> transition;

    // ---- Selection and model ----
    int64_t shapeSelectedIdx = 0;  // 1-based index into shapesArray; 0: none, totals shown
    // The map centre in WGS-84 as the platform engines last reported it; on
    // the map view kit, its camera target as reported. Invalid until the
    // first report.
    platform::Coordinate realCoordinate = platform::kCoordinateInvalid;
    int64_t continueUndoCount = 0;

    // ---- Display settings ----
    int64_t targetDisplayMode = CenterDisplayModeCrossLine;
    int64_t pointDisplayMode = PointDisplayModeFull;
    bool distanceDisplay = false;
    bool areaDisplay = false;
    double pitch = 0;
    double previousHeading = 0;  // the heading last applied to the small labels
    std::shared_ptr<platform::DisplayLink> dfs;

    // ---- Map view kit objects ----
    std::vector<std::shared_ptr<platform::KitPolyline>> gLinesArray;
    std::vector<std::shared_ptr<platform::KitPolygon>> gPolygonsArray;
    std::vector<std::shared_ptr<platform::KitCircle>> gCirclesArray;
    std::vector<std::shared_ptr<platform::KitMarker>> gNoteMarkersArray;  // value labels
    std::vector<std::shared_ptr<platform::KitMarker>> gMarkersArray;      // points

    // ---- Red line and totals ----
    std::shared_ptr<VELine> centerLine;
    std::shared_ptr<platform::KitPolyline> centerLineGMaps;
    double redlineDistance = 0;
    double totalDistance = 0;
    double totalPerimeter = 0;
    double totalArea = 0;

    // ---- Shapes chosen by a tap ----
    std::shared_ptr<VEPolygon> selectPolygonShape;
    std::shared_ptr<VECircle> selectCircleShape;
    std::shared_ptr<VELine> selectPolylineShape;
    std::shared_ptr<platform::KitPolygon> selectedPolygonShapeGMaps;
    std::shared_ptr<platform::KitCircle> selectedCircleShapeGMaps;
    std::shared_ptr<platform::KitPolyline> selectedPolylineShapeGMaps;

    // ---- Points and gestures ----
    std::shared_ptr<VEPointView> pointSelected;
    std::shared_ptr<platform::KitMarker> pointSelectedGMaps;
    bool markerIsSelected = false;
    bool draggingMap = false;  // true while the platform map moves

    // ---- Location and search ----
    std::shared_ptr<platform::LocationManager> locationManager;  // made by the first locate
    bool locating = false;
    std::vector<std::string> searchArray;

    // ---- Other ----
    double tableViewMaxHeight = 0;

    // ---- Outlets ----
    std::shared_ptr<SFCSBView> topbarView, mapActionView, markerActionView, statisticView;
    std::shared_ptr<platform::View> mainbarView;
    std::shared_ptr<platform::Button> addMarkerBtn, toolBtn, saveBtn, measuresListBtn,
        centerDisplayBtn, locateBtn, fullScreenBtn, deleteMarkerBtn, leftInsertMarkerBtn,
        rightInsertMarkerBtn, editMarkerBtn, queryAltMarkerBtn;
    std::shared_ptr<platform::ImageView> backImgView;
    std::shared_ptr<platform::TextField> topbarSearchField;
    std::shared_ptr<platform::Label> centerCoordinateLabel;
    std::shared_ptr<VELabel> statisticValueLabel;
    std::shared_ptr<platform::Label> undoStaticLabel, markStaticLabel, newStaticLabel,
        measureStaticLabel, settingStaticLabel;
    std::shared_ptr<platform::TableView> shapesTableView;
    // The name "centerCoorindate…" is the outlet's own spelling.
    std::shared_ptr<platform::LayoutConstraint> mainToolbarHeightLayout, statisticWidthLayout,
        statisticHeightLayout, centerCoordinateLabelHeightLayout, centerCoorindateLabelWidthLayout,
        shapesTableViewWidthLayout, shapesTableViewHeightLayout, markerActionViewHeightLayout;
    // The statistics panel's inset from the top bar's leading edge; on a
    // turned phone it clears the point actions (+Layout.cpp).
    std::shared_ptr<platform::LayoutConstraint> statisticLeadingLayout;

    void registerOutlets(platform::OutletRegistry& registry) override;

    // ---- Set-up (VelmorantViewController.cpp) ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A screen popped off the navigation stack stops its display link and
    // its observers here: nothing calls into it after it has left.
    void viewDidDisappear(bool animated) override;
    // An empty measurement: one shape of the current tool, no points.
    void initNewMeasureObj();
    // Every frame: turns the small labels when the heading has changed.
    void displaying(double timestamp);
    // The value passed is not used.
    void updateHeadings(double heading);
    // Chooses the map engine, makes or shows its map view and sets its first
    // camera.
    void updateMapUnit();
    // Pushes the measurement's detail screen after a save outside edit mode.
    void openNewMeasureViewController();

    // ---- Zoom level (VelmorantViewController+ZoomLevel.cpp) ----
    // Gives a platform map view the region of a zoom level around a centre
    // (zoom held to 1 … 20); an invalid region is logged and not applied.
    void setMapViewToZoomLevel(platform::MapView& map, double zoomLevel,
                               const platform::Coordinate& center);
    // The zoom level that, given to setMapViewToZoomLevel at the map's
    // centre, shows the map at its present scale; nothing for a map whose
    // span or size gives no zoom.
    std::optional<double> zoomLevelForMapView(const platform::MapView& map) const;
    // The active engine's zoom level.
    std::optional<double> getCurrentMapZoomLevel() const;
    // Stores the map centre and zoom for the next launch.
    void appEnterBackgroundNotification();

    // ---- Placing points (VelmorantViewController+Placing.cpp) ----
    // A point at the platform map view's centre (engines 0 and 2); false,
    // and nothing changed, while the map is moving.
    bool addMarkerOnAppleMaps(const std::shared_ptr<MeasurementObj>& shape);
    // A point at the kit camera's target (engine 1); always true.
    bool addMarkerOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void addKitMarker(const std::shared_ptr<MarkerObj>& marker);
    void updateCenterDisplay();
    void removeCenterLine();
    void drawCenterLine();
    // The single tap on the platform map view: selects a shape by hit test.
    void handleMapTap(platform::GestureRecognizer& recognizer);
    void shapeSelected(int64_t shapeId);
    // The metres that `points` view points cover to the right of a point of
    // the platform map view.
    double metersFromPixel(unsigned points, platform::Point at) const;
    // The plane centroid of a closed polygon (latitude as x, longitude as
    // y); (0, 0) below 3 coordinates; the mean of the coordinates when they
    // enclose no area.
    platform::Coordinate centroidOfPoints(const platform::Coordinate* coordinates,
                                          size_t count) const;

    // ---- Drawing on the platform map (VelmorantViewController+Drawing.cpp) ----
    // Takes the shape off the active map and draws it again.
    void updateShape(const std::shared_ptr<MeasurementObj>& shape);
    // The whole measurement on the platform map view.
    void refreshAppleMaps();
    void updatePolygon(const std::shared_ptr<MeasurementObj>& shape);
    void updateRectangle(const std::shared_ptr<MeasurementObj>& shape);
    void updateLine(const std::shared_ptr<MeasurementObj>& shape);
    void updateCircle(const std::shared_ptr<MeasurementObj>& shape);
    void updateAsterisk(const std::shared_ptr<MeasurementObj>& shape);

    // ---- Platform map delegate (VelmorantViewController+MapDelegate.cpp) ----
    std::shared_ptr<platform::OverlayRenderer> mapViewRendererForOverlay(
        platform::MapView& map, const std::shared_ptr<platform::Overlay>& overlay) override;
    std::shared_ptr<platform::AnnotationView> mapViewViewForAnnotation(
        platform::MapView& map, const std::shared_ptr<platform::Annotation>& annotation) override;
    void mapViewDidSelectAnnotationView(
        platform::MapView& map, const std::shared_ptr<platform::AnnotationView>& view) override;
    void mapViewDidDeselectAnnotationView(
        platform::MapView& map, const std::shared_ptr<platform::AnnotationView>& view) override;
    void mapViewRegionWillChangeAnimated(platform::MapView& map, bool animated) override;
    void mapViewRegionDidChangeAnimated(platform::MapView& map, bool animated) override;
    void resetMarkerSelected();
    void updateCenterCoordinateLabel();
    void movedAnnotation(const std::shared_ptr<MarkerObj>& marker) override;
    // Takes the shape's value labels and overlays off the active map; its
    // point marks stay.
    void removeShape(const std::shared_ptr<MeasurementObj>& shape);
    // The text a value bubble shows for the label's values.
    std::string valueTextOfLabel(const VEAnnotation& label) const;
    // Answers the text unchanged.
    std::string assignValueToLastMarker(const std::string& text, int64_t shapeId) const;
    void mapViewDidUpdateUserLocation(platform::MapView& map, const platform::Coordinate& location);
    // The region of 0.01 by 0.01 degree around the coordinate, animated.
    void setRegionByCoordinate(const platform::Coordinate& coordinate);

    // ---- Statistics (VelmorantViewController+Statistics.cpp) ----
    // Redraws every shape on the active engine, then the statistics.
    void generateShapes();
    // Each shape's results into its statObj, the totals from the value labels
    // on the map, and the statistics panel: the selected shape's values, or
    // the totals while no shape is selected; hidden below two points.
    void statisticMeasurements();
    // The totals text, short (the shapes table's totals row) or long (the
    // statistics panel); empty when there is nothing to total.
    std::string updateTotalStatisticValue(bool shortForm) const;
    // Shows the text in the statistics panel sized to it; an empty text hides
    // the panel.
    void updateStatisticValueLabel(const std::string& text);
    // The red line from the followed shape's anchor point to the map centre
    // on the platform map view, and on the map view kit; each answers its
    // length in metres, 0 when none is drawn.
    double updateCenterRedline();
    double updateCenterRedlineGMaps();

    // ---- Search (VelmorantViewController+Search.cpp) ----
    // Moves the map to the search field's text: "latitude, longitude", or a
    // place the geocoder finds.
    void searchPressed(const std::shared_ptr<platform::Control>& sender);
    bool textFieldShouldReturn(platform::TextField& field) override;

    // ---- Add button (VelmorantViewController+AddButton.cpp) ----
    // A point at the map centre at the end of the selected shape.
    void addMapMarkerPressed(const std::shared_ptr<platform::Control>& sender);
    // Shows the point actions once, after the first point ever added.
    void showPointGuide();

    // ---- Notifications and unit labels (+Notifications.cpp) ----
    void initNotifications();
    void perimeterUnitUpdate();
    void distanceUnitUpdate();
    void areaUnitUpdate();
    void altUnitUpdate();
    void areaUnitNotification();
    void perimeterUnitNotification();
    void distanceUnitNotification();
    void coordinateUnitNotification();
    // Redraws the shape under "measurement" when it is one of this screen's.
    void updateMeasurement(const platform::Notification& notification);

    // ---- Toolbar (+Toolbar.cpp) ----
    void fullScreenPressed(const std::shared_ptr<platform::Control>& sender);
    // Steps the centre display through its four modes and keeps the choice.
    void centerPressed(const std::shared_ptr<platform::Control>& sender);
    void copyStatisticValuePressed(const std::shared_ptr<platform::Control>& sender);
    // The saved list; in edit mode the button searches.
    void measuresListPressed(const std::shared_ptr<platform::Control>& sender);
    void settingPressed(const std::shared_ptr<platform::Control>& sender);
    // Takes back the last point of the selected shape (or the last point
    // placed); an empty selected shape goes instead.
    void revertPressed(const std::shared_ptr<platform::Control>& sender);
    // The first two presses after a placed point undo at once; later ones
    // offer undo or clear in a menu pointing at the button.
    void earserPressed(const std::shared_ptr<platform::Control>& sender);
    // Every point and shape but the first goes; the first shape stays, empty.
    void clearPressed();
    void pitchPressed(const std::shared_ptr<platform::Control>& sender);
    void updateLocateBtnByPitch();
    void locatePressed(const std::shared_ptr<platform::Control>& sender);
    void updateLocationNow();
    void showNoGPSAuthorAlert();
    void openGPSSetting();

    // ---- Point actions (+PointActions.cpp) ----
    void leftMarkerPressed(const std::shared_ptr<platform::Control>& sender);
    void rightMarkerPressed(const std::shared_ptr<platform::Control>& sender);
    void editMarkerPressed(const std::shared_ptr<platform::Control>& sender);
    void deleteMarkerPressed(const std::shared_ptr<platform::Control>& sender);
    // Takes a point off the map and out of its shape; the caller has taken
    // it out of pointsArray.
    void deleteMarkerNow(const std::shared_ptr<MarkerObj>& marker);
    // Shows the point's current mark on the map (its kit icon or point view).
    void markUpdate(const std::shared_ptr<MarkerObj>& marker);
    // The kit marker that shows the point, if any.
    std::shared_ptr<platform::KitMarker> kitMarkerOfPoint(const MarkerObj& point) const;
    // A new point at the map centre in the shape of `beside`, numbered after
    // every point of the measurement, without an altitude.
    std::shared_ptr<MarkerObj> markerAtMapCenter(const MarkerObj& beside) const;

    // ---- Altitude query (+Altitude.cpp) ----
    void queryAltitudesPressed(const std::shared_ptr<platform::Control>& sender);
    // Asks the elevation service for the points without an altitude, behind
    // the progress display.
    void queryAltitude();
    void querying(const MarkerList& points);

    // ---- Map layers (+MapLayers.cpp) ----
    void layerPressed(const std::shared_ptr<platform::Control>& sender);
    // The map view kit's style alone: 0 none, 1 retro, 2 silver, 3 night.
    void updateMapStyle(int64_t style);

    // ---- Saving, the kit, the toolbar, menus, layers and layout ----
    // Saving and the detail screens' callbacks (+Saving.cpp).
    // Stores the measurement; false when there was nothing to store or the
    // store refused it.
    bool saveNewMeasureDB();
    void deleteNewMeasure(const std::shared_ptr<NewMeasureObj>& measure) override;
    void deleteMeasurementShape(const std::shared_ptr<MeasurementObj>& shape) override;
    void updateNewMeasure() override;
    // Point actions (+PointActions.cpp).
    void deleteMarker(const std::shared_ptr<MarkerObj>& marker) override;
    // Drawing on the map view kit (+KitDrawing.cpp).
    void refreshMapViewKit();
    void updatePolygonMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void updateRectangleMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void updateCircleMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void updateLineMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    void updateAsteriskMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    // Map view kit callbacks (+KitCallbacks.cpp).
    bool hiddenByTap();

    // ---- Map view kit drawing, callbacks, location and shapes table ----
    // A kit marker with the label's text in a value bubble, on the kit map at
    // the label's place for the map type shown (+KitDrawing.cpp).
    std::shared_ptr<platform::KitMarker> createKitMarker(
        const std::shared_ptr<VEAnnotation>& label);
    // The kit's callbacks (+KitCallbacks.cpp): a tap on a shape selects it;
    // a tap on a point selects it and shows the point actions; a tap on a
    // shape's results bubble is a tap on the shape, one on a side's bubble is
    // ignored; a tap on the map ends the search's editing and drops the
    // selected point; every camera move follows the centre; a dragged point
    // takes the marker's place by the datum of the map type shown.
    void didTapOverlay(platform::KitMapView& map,
                       const std::shared_ptr<platform::KitOverlay>& overlay) override;
    // The point actions panel's height on either map: tall enough for the
    // insert buttons when the point's shape takes inserts
    // (+MapDelegate.cpp).
    static double pointActionsHeight(bool insertable);
    bool didTapMarker(platform::KitMapView& map,
                      const std::shared_ptr<platform::KitMarker>& marker) override;
    // The kit circle or polygon whose results the bubble shows, if any.
    std::shared_ptr<platform::KitOverlay> kitShapeOfResults(
        const platform::KitMarker& bubble) const;
    void didTapAtCoordinate(platform::KitMapView& map,
                            const platform::Coordinate& coordinate) override;
    void didChangeCameraPosition(platform::KitMapView& map,
                                 const platform::KitCameraPosition& camera) override;
    void didEndDraggingMarker(platform::KitMapView& map,
                              const std::shared_ptr<platform::KitMarker>& marker) override;
    // The located position moves the active map there once, then locating
    // stops; a failure only stops it (+KitCallbacks.cpp).
    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didFailWithError(platform::LocationManager& manager,
                          const platform::LocationError& error) override;
    // The shapes table (+ShapesTable.cpp): a totals row, then a row per
    // shape with its thumbnail, number and, while all results are shown,
    // its values; selecting a row selects that shape (0: the totals).
    int numberOfSections(platform::TableView& tableView) override;
    int numberOfRows(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void didSelectRow(platform::TableView& tableView,
                      const platform::IndexPath& indexPath) override;
    // Toolbar (+Toolbar.cpp).
    void updateFullScreenBtn();
    // Drops the highlight of the selected point.
    void removeSelectedElements();
    void updatePointVisible();
    void updateLineVisible();
    void updateAreaVisible();
    // Menus, guide and review prompt (+Menus.cpp).
    void updateMeasureToolBtn();
    // Starts a new shape of the current tool (or retypes an empty last shape)
    // and selects it; with `showMessage` the progress display names it.
    void createMeasurement(bool showMessage);
    void measurementPressed(const std::shared_ptr<MeasurementObj>& shape);
    void requestReview();
    void showGuide();
    void showPopTip(const std::shared_ptr<platform::View>& view, const std::string& text,
                    int64_t tag);
    // Map layers (+MapLayers.cpp).
    void updateMapLayer(int64_t layer);
    // Layout and fitting (+Layout.cpp).
    void updateAutoLayout() override;
    // The bottom toolbar's height for the device and orientation; 0 in
    // full-screen mode.
    void updateMainToolbarHeight(bool landscape);
    void updateMapViewLayout();
    void animateShape();

    // ---- Menus, sharing, layout and saving ----
    // The popup menus' choices, by the menu's tag: 0 tool, 1 save and
    // share, 2 undo, 3 new, 5-7 the map layers of each engine (+Menus.cpp).
    void popMenuDidSelectedAtIndex(long index, PopMenu& menu) override;
    void popMenuClosed(PopMenu& menu) override;
    void measureToolboxPressed(const std::shared_ptr<platform::Control>& sender);
    void newMeasurePressed(const std::shared_ptr<platform::Control>& sender);
    // Asks first; "YES" clears the map and starts a fresh measurement.
    void createNewMeasure();
    // The guide's next tip after one of its own (+Menus.cpp).
    void popTipViewWasDismissedByUser(platform::PopTipView& tip) override;
    // The results and every point's coordinates as text, with a picture of
    // the map, through the share sheet (+TextShare.cpp).
    void emailPressed();
    // The header (name, totals, time) and the numbered point list that the
    // text share hands on.
    std::string shareHeaderText() const;
    std::string sharePointListText() const;
    // The measurement as "velmorant.kml", offered to other apps (+KML.cpp).
    void kmlSharePressed();
    // One placemark holding a value label's totals.
    void addNotePlaceMarker(KMLWriter& writer, const VEAnnotation& label) const;
    // The value labels on the active engine's map, in the engine's order;
    // the red line's label is left out.
    std::vector<std::shared_ptr<VEAnnotation>> valueLabelsOnMap() const;
    // Pictures (+Pictures.cpp): the map as shown, or a picture fitted to
    // the whole measurement (platform map on a phone), with the statistics
    // text at the bottom, offered as "screenshot.png".
    void screenshotPressed();
    void shareScreenShot();
    void bigScreenshotPressed();
    // Shares a picture with the statistics text laid over its bottom;
    // false when the file could not be written.
    bool sharePicture(const platform::Image& picture);
    // The region that holds every point and every circle's ring, with a
    // tenth more on each axis.
    platform::CoordinateRegion getRegion() const;
    // Draws the measurement onto a map snapshot of the platform map.
    platform::Image drawMeasurementOnSnapshot(const platform::MapSnapshot& snapshot) const;
    // The shape's thumbnail from its points' places on the active map, drawn
    // to fit `shownSize`; none below two points or when they share a column
    // or a row.
    std::shared_ptr<const platform::Image> getShapeScreenshot(MeasurementObj& shape,
                                                              platform::Size shownSize);
    // The same shape at its size on the active map, for the photo library.
    std::shared_ptr<const platform::Image> getShapeScreenshot(MeasurementObj& shape);
    // Layout (+Layout.cpp).
    void viewDidLayoutSubviews() override;
    // Keeps the centre mark on the map's centre.
    void updateCenterFrame();
    // Fits the platform map to the coordinates' box times the ratio, or the
    // kit camera to their bounds with a margin in points.
    void centerSelectShapeOnAppleMap(const std::vector<platform::Coordinate>& coordinates,
                                     double spaceRatio);
    void centerSelectShapeOnMapViewKit(const std::vector<platform::Coordinate>& coordinates,
                                       double span);
    bool shouldChangeCharacters(platform::TextField& field, platform::TextRange range,
                                const std::string& replacement) override;
    bool textFieldShouldClear(platform::TextField& field) override;
    // Leaves the screen in edit mode; otherwise searches.
    void backPressed(const std::shared_ptr<platform::Control>& sender);
    void viewWillDisappear(bool animated) override;
    // The pushing screen's transition; the only way to set this screen's
    // transitioning delegate.
    void setTransition(const std::shared_ptr<platform::ScreenTransition>& newTransition);
    void setTransitioningDelegate(
        const std::shared_ptr<platform::ViewControllerTransitioningDelegate>&) override {}
    std::shared_ptr<platform::ScreenTransitioningDelegate> customTransitioningDelegate;
    // Saving (+Saving.cpp).
    void saveMeasuresPressed(const std::shared_ptr<platform::Control>& sender);
    // Fits the map, stores the measurement and, outside edit mode, opens its
    // detail screen; false when nothing was stored.
    bool saveNewMeasure();

  private:
    std::shared_ptr<VelmorantViewController> self();
    // The shape drawn on the active engine from its type.
    void drawShapeOnAppleMaps(const std::shared_ptr<MeasurementObj>& shape);
    void drawShapeOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape);
    // What each shape has on the maps, and its points' measures.
    ShapeDrawings& drawings();
    // What the value labels' views show besides their values, now.
    LabelStyle labelStyle() const;
    // Puts a builder's plan on the platform map: after everything else, as
    // the shape's builder adds it, keeping what the shape had that is the
    // same. `rectangle`: the rectangle builder, which also takes off another
    // polygon of the shape when the shape is drawn afresh.
    void drawOnAppleMaps(const std::shared_ptr<MeasurementObj>& shape, DrawingPlan& plan,
                         bool rectangle);
    void drawOnMapViewKit(const std::shared_ptr<MeasurementObj>& shape, DrawingPlan& plan);
    // Forgets what is no longer on the map (cleared, or taken off otherwise).
    void forgetGoneFromMap(MapShapeDrawing& drawn) const;
    void forgetGoneFromKit(KitShapeDrawing& drawn) const;
    // Whether taking the shape off removes exactly what it drew (see
    // removeShape); otherwise it is taken off by looking at all the map has.
    static bool takesOffAtOnce(const MapShapeDrawing& drawn);
    static bool takesOffAtOnce(const KitShapeDrawing& drawn);
    // Takes a shape id's labels and overlays off by going through everything
    // the map holds, so nothing drawn under that id is left behind.
    void removeShapeFromAppleMaps(int64_t shapeId);
    void removeShapeFromMapViewKit(int64_t shapeId);
    // The point that a new mark gets: its two coordinates and its numbering.
    std::shared_ptr<MarkerObj> makeMarker(const MeasurementObj& shape,
                                          const platform::Coordinate& realCoordinate,
                                          const platform::Coordinate& coordinate) const;
    // Appends a new point as the shape's end.
    void appendMarker(MeasurementObj& shape, const std::shared_ptr<MarkerObj>& marker);
    // The kit's map type shows WGS-84 imagery (satellite, hybrid).
    bool kitShowsSatellite() const;
    // Sets the shape's points' screenCoordinate from the active map; false
    // below two points or without a map.
    bool placeOnScreen(MeasurementObj& shape);
    // Stops the display link and the observers.
    void stopObserving();
    // Brings shapeSelectedIdx back into 0 … the number of shapes when the
    // shape it named is gone.
    void clampShapeSelectedIdx();
    // The shape the red line follows: the selected one, or the last one while
    // none is selected; none without shapes.
    std::shared_ptr<MeasurementObj> followedShape();
    // A point's coordinate in the datum the active map's centre is given in.
    platform::Coordinate inCenterDatum(const MarkerObj& point) const;
    // The active map's centre as the map gives it.
    platform::Coordinate mapCenter() const;
    // Where the screen's popup menus may lie, in window coordinates: the
    // screen's safe area (+Layout.cpp).
    platform::Rect menuSafeArea() const;
    // Where they would rather lie: between the top bar and the toolbar (the
    // add button that rises above it included), or the screen's own margins
    // where those are not shown, within the safe area (+Layout.cpp).
    platform::Rect menuArea() const;
    // Opens the screen's popup menu of the titles and icons at a view, kept
    // within those areas (+Layout.cpp).
    std::shared_ptr<PopMenu> openMenu(const std::shared_ptr<platform::View>& view,
                                      const std::vector<std::string>& titles,
                                      const std::vector<platform::Image>& icons, int64_t tag);

    std::vector<platform::ObserverToken> observers_;
    // The engine whose map view the screen last put on show (-1: none yet).
    int64_t shownEngine_ = -1;
    std::unique_ptr<ShapeDrawings> drawings_;
    // Set while every shape is drawn anew: each adds to what is there.
    bool drawingFresh_ = false;
};
