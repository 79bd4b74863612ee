// The measuring screen's set-up: layout and outlets on each device, the
// first camera on each engine, the display link, switching engines, edit
// mode, and a screen that leaves the navigation stack.

#include "measure/VelmorantViewController.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/VEGeoLimited.hpp"
#include "kit/SFCSBView.hpp"
#include "measure/VELabel.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/TextField.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"

namespace {

using platform::Coordinate;
using screen::kBeijing;
using screen::kZurich;

class VelmorantViewControllerTest : public screen::MeasuringScreenTest {
  protected:
    // The same place in two datums is within a few metres.
    static double metresApart(const Coordinate& a, const Coordinate& b) {
        return platform::distanceBetweenLocations(a, b);
    }
};

TEST_F(VelmorantViewControllerTest, LoadsItsDeviceLayoutWithEveryOutletAsTheRootScreen) {
    struct Case {
        const char* device;
        const char* layout;
        double captionSize;
        double rowHeight;
        double tableWidth;
    } cases[] = {{"phone", "VelmorantViewController", 10, 44, 150},
                 {"tablet", "VelmorantViewControllerPad", 18, 78, 250}};
    guideSeen = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        platform::UserDefaults::standard().setInteger(ShapeTypeCircle, "KEY_TOOL_SELECTED_IDX");
        launch(c.device);
        auto s = screen();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->layoutName(), c.layout);

        for (const auto& outlet :
             std::vector<std::shared_ptr<platform::View>>{s->topbarView,
                                                          s->mapActionView,
                                                          s->markerActionView,
                                                          s->statisticView,
                                                          s->mainbarView,
                                                          s->addMarkerBtn,
                                                          s->toolBtn,
                                                          s->saveBtn,
                                                          s->measuresListBtn,
                                                          s->centerDisplayBtn,
                                                          s->locateBtn,
                                                          s->fullScreenBtn,
                                                          s->deleteMarkerBtn,
                                                          s->leftInsertMarkerBtn,
                                                          s->rightInsertMarkerBtn,
                                                          s->editMarkerBtn,
                                                          s->queryAltMarkerBtn,
                                                          s->backImgView,
                                                          s->topbarSearchField,
                                                          s->centerCoordinateLabel,
                                                          s->statisticValueLabel,
                                                          s->undoStaticLabel,
                                                          s->markStaticLabel,
                                                          s->newStaticLabel,
                                                          s->measureStaticLabel,
                                                          s->settingStaticLabel,
                                                          s->shapesTableView}) {
            ASSERT_TRUE(outlet);
            EXPECT_TRUE(outlet->isDescendantOf(s->view().get())) << outlet->outletName();
        }
        for (const auto& constraint :
             {s->mainToolbarHeightLayout, s->statisticWidthLayout, s->statisticHeightLayout,
              s->centerCoordinateLabelHeightLayout, s->centerCoorindateLabelWidthLayout,
              s->shapesTableViewWidthLayout, s->shapesTableViewHeightLayout,
              s->markerActionViewHeightLayout, s->topLayout(), s->leadingLayout(),
              s->trailingLayout(), s->bottomLayout(), s->widthLayout()}) {
            EXPECT_TRUE(constraint);
        }

        // A new measurement: one empty shape of the current tool in its
        // default colour, nothing selected.
        ASSERT_EQ(s->nMeasureObj->shapesArray.size(), 1u);
        const auto& shape = s->nMeasureObj->shapesArray.front();
        EXPECT_EQ(shape->shapeType, ShapeTypeCircle);
        EXPECT_EQ(shape->shapeId, 0);
        EXPECT_EQ(shape->strokeColor,
                  VECoreManager::hexByColor(Toolbox::getDefaultColorByShape(ShapeTypeCircle)));
        EXPECT_TRUE(s->pointsArray->empty());
        EXPECT_EQ(s->shapeSelectedIdx, 0);

        EXPECT_EQ(s->undoStaticLabel->text(), "UNDO");
        EXPECT_EQ(s->settingStaticLabel->text(), "SETTINGS");
        EXPECT_EQ(s->markStaticLabel->font().pointSize(), c.captionSize);
        EXPECT_EQ(s->topbarSearchField->placeholder(), "Search for a place");
        EXPECT_EQ(s->shapesTableView->rowHeight(), c.rowHeight);
        // All results are shown on a first launch: the wide table.
        EXPECT_EQ(s->shapesTableViewWidthLayout->constant(), c.tableWidth);
        EXPECT_TRUE(s->statisticView->isHidden());
        EXPECT_EQ(s->markerActionView->alpha(), 0);
        // The platform map lies under everything else; the guide is noted as shown.
        EXPECT_EQ(s->view()->subviews().front(), s->mapView);
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("KEY_APP_SHOW_GUIDE_0"));
        EXPECT_EQ(AppGlobals::shared().distanceUnitLabel, "m");
        EXPECT_EQ(AppGlobals::shared().areaUnitLabel, "km²");
        EXPECT_EQ(AppGlobals::shared().altitudeUnitLabel, "ft");
        relaunch();
    }
}

TEST_F(VelmorantViewControllerTest, FirstCameraComesFromTheLastLaunchOrTheDefault) {
    struct Case {
        const char* name;
        bool stored;
        float zoom;  // stored; 0 leaves it unset
        Coordinate expectedCenter;
        double expectedZoom;
    } cases[] = {
        {"nothing stored", false, 0, {39.9152, 116.4011}, 3},
        {"a centre and zoom", true, 14.5f, {47.3769f, 8.5417f}, 14.5},
        {"zoom above the limit", true, 25, {47.3769f, 8.5417f}, 20},
        {"zoom below the limit", true, 0.5f, {47.3769f, 8.5417f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults& d = platform::UserDefaults::standard();
        if (c.stored) {
            d.setFloat(47.3769f, "lastlatitude");
            d.setFloat(8.5417f, "lastlongitude");
            d.setDouble(c.zoom, "lastzoomlevel");
        }
        launch();
        auto s = screen();
        const platform::CoordinateRegion shown = s->mapView->region();
        EXPECT_NEAR(shown.center.latitude, c.expectedCenter.latitude, 1e-6);
        EXPECT_NEAR(shown.center.longitude, c.expectedCenter.longitude, 1e-6);
        // The zoom level read back is the one the map was given.
        ASSERT_TRUE(s->zoomLevelForMapView(*s->mapView));
        EXPECT_NEAR(*s->zoomLevelForMapView(*s->mapView), c.expectedZoom, 1e-6);
        relaunch();
        platform::UserDefaults::standard().removeObject("lastlatitude");
        platform::UserDefaults::standard().removeObject("lastlongitude");
        platform::UserDefaults::standard().removeObject("lastzoomlevel");
    }
}

TEST_F(VelmorantViewControllerTest, KitEngineStartsAtTheDefaultCameraOrTheStoredZoom) {
    platform::UserDefaults::standard().setInteger(MapEngineMapViewKit, "unitmaptype");
    launch();
    auto s = screen();
    ASSERT_TRUE(s->gMapView);
    EXPECT_FALSE(s->mapView);
    EXPECT_EQ(s->view()->subviews().front(), s->gMapView);
    EXPECT_EQ(s->gMapView->delegate().get(), static_cast<platform::KitMapViewDelegate*>(s.get()));
    EXPECT_EQ(s->gMapView->camera().target, kBeijing);
    EXPECT_FLOAT_EQ(s->gMapView->camera().zoom, 16.059f);

    platform::UserDefaults::standard().setDouble(12.25, "lastzoomlevel");
    ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
    relaunchApp();
    EXPECT_FLOAT_EQ(screen()->gMapView->camera().zoom, 12.25f);
}

TEST_F(VelmorantViewControllerTest, ZoomLevelRegionsHaveTheirSpansAndInvalidRegionsAreNotApplied) {
    launch();
    auto s = screen();
    ASSERT_EQ(s->mapView->bounds().size, (platform::Size{390, 844}));
    {
        // Zoom 3 asks for 68.5546875° of longitude by 148.359375°; the map
        // fits that to its own aspect. The latitudes are held to what the
        // world holds about Zurich in Mercator: from its top edge,
        // 85.0511288°, to as far below Zurich, -58.2966009°, 143.3477297°
        // (asked whole, the map showed blank above the world's edge).
        s->setMapViewToZoomLevel(*s->mapView, 3, kZurich);
        settle();
        const auto asked = platform::makeCoordinateRegion(kZurich, 143.34772972066378, 68.5546875);
        const auto fitted = s->mapView->regionThatFits(asked);
        EXPECT_NEAR(s->mapView->region().span.longitudeDelta, fitted.span.longitudeDelta, 1e-9);
    }
    {
        platform::LogCapture log;
        s->setMapViewToZoomLevel(*s->mapView, 1, kZurich);
        EXPECT_TRUE(log.contains("Invalid latitudeDelta: 593.437500. Adjusting to maximum"));
        EXPECT_FALSE(log.contains("Invalid longitudeDelta"));
    }
    {
        settle();
        const auto before = s->mapView->region();
        platform::LogCapture log;
        s->setMapViewToZoomLevel(*s->mapView, 12, platform::kCoordinateInvalid);
        settle();
        EXPECT_TRUE(log.contains("Invalid region: center={-180, -180} span="));
        EXPECT_EQ(s->mapView->region().center, before.center);
    }
}

TEST_F(VelmorantViewControllerTest, TheDisplayLinkTurnsOnlyTheSideLabelsWithTheMap) {
    launch();
    showRegion(kZurich);
    auto s = screen();
    auto shape = s->nMeasureObj->shapesArray.front();
    shape->shapeType = ShapeTypePolygon;
    placeAt(shape, {{47.3760, 8.5400}, {47.3780, 8.5400}, {47.3780, 8.5430}});
    std::shared_ptr<VEAnnotation> side, area;
    for (const auto& label : labelsOf(0))
        (label->showArea ? area : side) = label;
    ASSERT_TRUE(side && area);

    platform::MapCamera camera = s->mapView->camera();
    camera.heading = 30;
    s->mapView->setCamera(camera);
    settle(0.05);
    EXPECT_DOUBLE_EQ(s->previousHeading, 30);
    const platform::AffineTransform turned = bubbleOf(side)->transform();
    EXPECT_NEAR(std::atan2(turned.b, turned.a) * 180 / M_PI, side->angle - 30, 1e-9);
    EXPECT_TRUE(bubbleOf(area)->transform().isIdentity());

    // A change below a thousandth of a degree leaves the labels alone.
    camera.heading = 30.0005;
    s->mapView->setCamera(camera);
    settle(0.05);
    EXPECT_DOUBLE_EQ(s->previousHeading, 30);
}

TEST_F(VelmorantViewControllerTest, SwitchingEnginesKeepsBothMapsAndTheGroundPositionInChina) {
    // Every stored layer is applied as the engines come up; the kit's
    // satellite and hybrid imagery (layers 1 and 2) is drawn in WGS-84, its
    // other types in the shifted datum.
    for (int64_t layer = 0; layer <= 6; ++layer) {
        SCOPED_TRACE(testing::Message() << "stored layer " << layer);
        if (layer > 0) {
            delegate.reset();
            relaunch();
        }
        platform::UserDefaults::standard().setInteger(layer, "unitmaplayer");
        platform::UserDefaults::standard().setInteger(MapEngineAppleMapKit, "unitmaptype");
        launch();
        auto s = screen();
        showRegion(kBeijing);  // the platform map shows the shifted datum here
        const Coordinate shown = s->mapView->centerCoordinate();
        const Coordinate ground = VEGeoLimited::sharedInstance().guobiaoToHuoXing(shown);
        ASSERT_GT(metresApart(shown, ground), 300);  // the shift is a few hundred metres
        ASSERT_NEAR(s->realCoordinate.latitude, ground.latitude, 1e-12);
        const bool kitImagery = layer == 1 || layer == 2;
        const Coordinate kitTarget = kitImagery ? ground : shown;

        // To the kit: the camera stands on the same spot. It used to take
        // the WGS-84 centre unchanged on the normal map; and with the stored
        // layer applied only after the datum was chosen, the satellite and
        // hybrid imagery got the shifted centre, as far off.
        AppGlobals::shared().mapEngine = MapEngineMapViewKit;
        platform::NotificationCenter::defaultCenter().post("updateMapUnit");
        settle();
        ASSERT_TRUE(s->gMapView);
        EXPECT_EQ(s->view()->subviews().front(), s->gMapView);
        EXPECT_FALSE(s->mapView->superview());
        EXPECT_LT(metresApart(s->gMapView->camera().target, kitTarget), 5);

        // Back to the platform map: the kit's target (shifted datum) used to
        // be shifted a second time.
        AppGlobals::shared().mapEngine = MapEngineAppleMapKit;
        auto kit = s->gMapView;
        auto platformMap = s->mapView;
        s->updateMapUnit();
        settle();
        EXPECT_EQ(s->mapView, platformMap);
        EXPECT_EQ(s->gMapView, kit);
        EXPECT_FALSE(kit->superview());
        EXPECT_EQ(s->view()->subviews().front(), s->mapView);
        EXPECT_LT(metresApart(s->mapView->centerCoordinate(), shown), 5);

        // To the tile engine, whose tiles are WGS-84: the centre is the
        // ground position itself, with the layer's tile source (3, 6, 7 for
        // layers 0 to 2, else the base source 2) under the shapes.
        AppGlobals::shared().mapEngine = MapEngineTileOverlay;
        s->updateMapUnit();
        settle();
        EXPECT_LT(metresApart(s->mapView->centerCoordinate(), ground), 5);
        const int64_t sources[] = {3, 6, 7, 2, 2, 2, 2};
        EXPECT_EQ(s->mapView->osmType(), sources[layer]);
        ASSERT_FALSE(s->mapView->overlays().empty());
        EXPECT_EQ(s->mapView->overlays().front(), s->mapView->tileServerOverlay());

        // And back to the kit: moved to index 0 again with a new camera.
        AppGlobals::shared().mapEngine = MapEngineMapViewKit;
        s->updateMapUnit();
        settle();
        EXPECT_EQ(s->gMapView, kit);
        EXPECT_EQ(s->view()->subviews().front(), kit);
        EXPECT_LT(metresApart(kit->camera().target, kitTarget), 5);
    }
}

TEST_F(VelmorantViewControllerTest, EditModeShowsItsImagesAndSelectsTheLastShape) {
    launch();
    auto measure = std::make_shared<NewMeasureObj>();
    for (int64_t id : {0, 1, 2}) {
        auto shape = std::make_shared<MeasurementObj>();
        shape->shapeId = id;
        shape->shapeType = ShapeTypeLine;
        measure->shapesArray.push_back(shape);
    }
    auto edit = std::make_shared<VelmorantViewController>("NewMeasureViewController");
    edit->isEdit = true;
    edit->nMeasureObj = measure;
    edit->pointsArray = std::make_shared<MarkerList>();
    navigation()->pushViewController(edit, false);
    settle();
    EXPECT_EQ(edit->layoutName(), "VelmorantViewController");
    EXPECT_EQ(edit->nMeasureObj, measure);
    EXPECT_EQ(edit->shapeSelectedIdx, 3);
    EXPECT_EQ(edit->backImgView->image().pngData(),
              platform::imageNamed("back-black-mini").pngData());
    EXPECT_EQ(edit->measuresListBtn->backgroundImage(platform::ControlState::Normal).pngData(),
              platform::imageNamed("search_mini").pngData());
    // The root screen shows the normal images.
    EXPECT_EQ(screen()->backImgView->image().pngData(),
              platform::imageNamed("search_mini").pngData());
}

TEST_F(VelmorantViewControllerTest, APoppedScreenStopsItsDisplayLinkAndObserversAndGoesAway) {
    launch();
    std::weak_ptr<VelmorantViewController> weak;
    std::weak_ptr<platform::DisplayLink> link;
    {
        auto edit = std::make_shared<VelmorantViewController>();
        edit->isEdit = true;
        edit->nMeasureObj = std::make_shared<NewMeasureObj>();
        edit->nMeasureObj->shapesArray.push_back(std::make_shared<MeasurementObj>());
        edit->pointsArray = std::make_shared<MarkerList>();
        weak = edit;
        navigation()->pushViewController(edit, true);
        settle();
        link = edit->dfs;
        ASSERT_TRUE(edit->dfs && edit->dfs->isValid());
        navigation()->popViewController(true);
        settle();
        EXPECT_FALSE(edit->dfs);
        EXPECT_FALSE(link.lock());
    }
    // Nothing keeps the popped screen alive (a link that held it strongly
    // leaked it with its maps), and later notifications reach only the root.
    EXPECT_TRUE(weak.expired());
    auto root = screen();
    AppGlobals::shared().mapEngine = MapEngineTileOverlay;
    platform::NotificationCenter::defaultCenter().post("updateMapUnit");
    settle();
    // The stored layer, standard, is the tile engine's source 3.
    EXPECT_EQ(root->mapView->osmType(), 3);
    // The root screen keeps its own link.
    ASSERT_TRUE(root->dfs);
    EXPECT_TRUE(root->dfs->isValid());
}

}  // namespace
