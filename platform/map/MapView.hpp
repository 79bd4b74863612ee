#pragma once
// The platform's map view: a region of the Web Mercator map seen through a
// camera, with overlays drawn by renderers and annotations shown by
// annotation views, both supplied by its delegate.
//
// Drawing, bottom to top: the plain land background of the map type with a
// graticule (of the standard type under a tile overlay that replaces the
// map content); the map's own tiles of its map type (BaseMapTiles: the
// street map, or imagery with its labels on the hybrid map), unless a tile
// overlay replaces the map content; the overlays in order through their
// renderers (a tile overlay's renderer draws the tiles that have arrived
// over the background and asks for the rest); the annotation views, which
// are subviews placed at their coordinates; the attribution of the tile
// service drawn, in the bottom-left corner. The map is drawn turned by the
// camera's heading; the pitch is kept but the map is drawn flat.
//
// Tiles are asked for when the region comes to rest, when the view gets a
// size, a map type or a tile overlay, and when it is drawn; the ones that
// have arrived are drawn the next time the view is.
//
// A finger's pan moves the map; zoomBy() changes the span. A tap on an
// annotation view selects it, a tap elsewhere deselects. Every change of the
// region, by a finger or in code, is bracketed by the delegate's
// region-will-change and region-did-change; animated moves run on the run
// loop's clock. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/IndexedList.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/map/AnnotationView.hpp"
#include "platform/map/CoordinateRegion.hpp"
#include "platform/map/MapType.hpp"
#include "platform/map/MapViewport.hpp"
#include "platform/map/Overlay.hpp"
#include "platform/map/PointAnnotation.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewPicture.hpp"

namespace platform {

class BaseMapTiles;
class GestureRecognizer;
class GestureRecognizerDelegate;
class MapAttributionLabel;
class MapViewDelegate;
class OverlayRenderer;

class MapView : public View {
  public:
    // How long an animated move takes on the clock.
    static constexpr double kAnimationSeconds = 0.3;
    // Views of removed annotations kept per reuse identifier.
    static constexpr size_t kMaximumReusableViews = 32;

    explicit MapView(const Rect& frame = Rect());
    ~MapView() override;

    // Held weakly.
    void setDelegate(const std::shared_ptr<MapViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    // ---- Region and camera ----
    CoordinateRegion region() const;
    // Shows the region fitted to the view (regionThatFits); an invalid region
    // is ignored. Before the view has a size the region is kept and shown
    // when it gets one.
    void setRegion(const CoordinateRegion& region, bool animated);
    Coordinate centerCoordinate() const;
    void setCenterCoordinate(const Coordinate& center, bool animated);
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    // The box of a region's spans about its centre, in another view's points
    // (no view: the window's); turned with the map, its bounding box.
    Rect rectForRegion(const CoordinateRegion& region, const View* toView) const;
    // The bounding map rect of what the (turned) view shows.
    MapRect visibleMapRect() const;

    // The altitude stands for the scale: the camera sees the view's height
    // (in metres at the centre's latitude) under a vertical field of view of
    // 30°, so altitude = height / (2 tan 15°). A view of no height has
    // altitude 0 and ignores one that is set. The pitch is kept within 0 to
    // 60°.
    MapCamera camera() const;
    void setCamera(const MapCamera& camera, bool animated = false);
    // Multiplies the scale: a factor above 1 zooms in (smaller spans).
    void zoomBy(double factor, bool animated);

    MapType mapType() const { return mapType_; }
    void setMapType(MapType type);

    // Stored for the app; the stand-in shows no scale, compass or user
    // location of its own.
    bool showsScale() const { return showsScale_; }
    void setShowsScale(bool shows) { showsScale_ = shows; }
    bool showsCompass() const { return showsCompass_; }
    void setShowsCompass(bool shows) { showsCompass_ = shows; }
    bool showsUserLocation() const { return showsUserLocation_; }
    void setShowsUserLocation(bool shows) { showsUserLocation_ = shows; }
    UserTrackingMode userTrackingMode() const { return userTrackingMode_; }
    void setUserTrackingMode(UserTrackingMode mode) { userTrackingMode_ = mode; }

    // What the view shows, as a viewport of its bounds' size.
    const MapViewport& viewport() const { return viewport_; }

    // ---- Conversions ----
    // Between coordinates (or map points) and points of another view (no
    // view: the window), through the heading.
    Point pointForCoordinate(const Coordinate& coordinate, const View* toView) const;
    Coordinate coordinateForPoint(Point point, const View* fromView) const;
    Point pointForMapPoint(const MapPoint& mapPoint) const;
    MapPoint mapPointForPoint(Point point) const;

    // ---- Overlays (drawn in this order) ----
    // Adding, removing and moving one overlay take constant time however
    // many there are (inserting at an index walks to it).
    void addOverlay(const std::shared_ptr<Overlay>& overlay);
    void addOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);
    void insertOverlay(const std::shared_ptr<Overlay>& overlay, size_t index);
    void removeOverlay(const std::shared_ptr<Overlay>& overlay);
    void removeOverlays(const std::vector<std::shared_ptr<Overlay>>& overlays);
    // Moves overlays on the map to the end of the list, drawn over the
    // others, in the order given, keeping their renderers; others are
    // passed over.
    void bringOverlaysToFront(const std::vector<std::shared_ptr<Overlay>>& overlays);
    const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_.objects(); }
    bool containsOverlay(const std::shared_ptr<Overlay>& overlay) const {
        return overlay && overlays_.contains(overlay.get());
    }
    std::shared_ptr<OverlayRenderer> rendererForOverlay(
        const std::shared_ptr<Overlay>& overlay) const;

    // ---- Annotations ----
    // Adding, removing and moving one annotation take constant time however
    // many there are; its view is found by its address.
    void addAnnotation(const std::shared_ptr<Annotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<Annotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<Annotation>>& annotations);
    // Moves annotations on the map to the end of the list in the order
    // given, their views above the other annotation views, keeping their
    // views; others are passed over.
    void bringAnnotationsToFront(const std::vector<std::shared_ptr<Annotation>>& annotations);
    const std::vector<std::shared_ptr<Annotation>>& annotations() const {
        return annotations_.objects();
    }
    // The view showing an annotation, or none.
    std::shared_ptr<AnnotationView> viewForAnnotation(
        const std::shared_ptr<Annotation>& annotation) const;
    // A view of a removed annotation with the identifier, ready to be given
    // a new annotation; none when there is none.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& identifier);

    // At most one annotation is selected.
    std::vector<std::shared_ptr<Annotation>> selectedAnnotations() const;
    void selectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<Annotation>& annotation, bool animated);

    // ---- Tiles ----
    // Tiles asked of the tile overlays and of the map's own tile services
    // that have not come in yet.
    size_t pendingTileCount() const;
    // The URL templates of the map's own tiles for its map type now, bottom
    // first; empty when a tile overlay replaces them or no service is set.
    std::vector<std::string> baseMapURLTemplates();
    // Shows the tile service's attribution (hidden when no tiles of the
    // map's own are drawn).
    const std::shared_ptr<MapAttributionLabel>& attributionLabel() const { return attribution_; }
    // Where the attribution stands for the map as it is now, in the view's
    // points (placed now, before the next draw); empty when none is shown.
    // A fit that must keep the app's marks clear of it reads it here.
    Rect attributionFrame();

    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }
    // Annotation views are drawn from a picture kept of each, drawn again
    // only when the view changes: a field of a thousand points has two
    // thousand marks, too many to draw afresh each frame.
    bool drawSubview(Canvas& canvas, View& subview) override;
    // How many of its marks the map keeps a picture of: those on or near
    // what it last drew, within a budget.
    size_t keptMarkPictures() const { return pictures_.size(); }

    // Map views that show the annotation move its view (PointAnnotation
    // calls it when its coordinate is set).
    static void annotationCoordinateDidChange(const Annotation& annotation);

  protected:
    void boundsSizeChanged() override;
    void didMoveToWindow() override;

  private:
    friend class AnnotationView;
    class Gestures;

    void installGestures();
    std::shared_ptr<MapView> self();
    // Moves to a viewport, bracketed by the region callbacks.
    void moveTo(const MapViewport& target, bool animated);
    void applyViewport(const MapViewport& v);
    void stopAnimation();
    void beginRegionChange(bool animated);
    void endRegionChange(bool animated);
    MapViewport clamped(MapViewport v) const;
    void placeAnnotationViews();
    void placeAnnotationView(const Annotation& annotation, AnnotationView& view) const;
    void handlePan(GestureRecognizer& recognizer);
    void handleTap(GestureRecognizer& recognizer);
    void dragStateChanged(AnnotationView& view, AnnotationViewDragState newState,
                          AnnotationViewDragState oldState);
    std::shared_ptr<OverlayRenderer> makeRenderer(const std::shared_ptr<Overlay>& overlay);
    // The map's own tiles for the map type, or none under a tile overlay
    // that replaces the map content.
    void chooseBaseMap();
    // Asks for the visible tiles on the next turn of the main loop (once,
    // however often it is called before).
    void scheduleTileRequests();
    void requestTiles(double screenScale);

    std::weak_ptr<MapViewDelegate> delegate_;
    MapViewport viewport_;
    std::optional<CoordinateRegion> pendingRegion_;
    double pitch_ = 0;
    MapType mapType_ = MapType::Standard;
    bool showsScale_ = false;
    bool showsCompass_ = true;
    bool showsUserLocation_ = false;
    UserTrackingMode userTrackingMode_ = UserTrackingMode::None;

    // Each overlay with its renderer, each annotation with its view.
    IndexedList<Overlay, std::shared_ptr<OverlayRenderer>> overlays_;
    IndexedList<Annotation, std::shared_ptr<AnnotationView>> annotations_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reusable_;
    std::shared_ptr<Annotation> selected_;

    std::unique_ptr<BaseMapTiles> baseMap_;
    std::shared_ptr<MapAttributionLabel> attribution_;
    // By annotation view; a view's signature tells its own picture from
    // that of a view made later at the same address.
    std::unordered_map<const View*, ViewPicture> pictures_;
    // This frame's runs of pictured annotation views, in drawing order: the
    // first view of a run gives its index, the others -1.
    std::unordered_map<const View*, int> markPlan_;
    std::vector<PictureStack> markRuns_;
    // What the plan was made for: the views' change count and the canvas.
    uint64_t plannedAt_ = UINT64_MAX;
    AffineTransform plannedFor_;
    double plannedScale_ = 0;
    PixelRect plannedShown_;
    void planMarks(Canvas& canvas);
    bool tileRequestScheduled_ = false;

    bool regionChanging_ = false;
    TimerHandle animation_;
    std::shared_ptr<GestureRecognizer> pan_;
    std::shared_ptr<GestureRecognizer> tap_;
    std::shared_ptr<GestureRecognizerDelegate> tapDelegate_;
    MapPoint panStartCenter_;
    bool gesturesInstalled_ = false;
};

}  // namespace platform
