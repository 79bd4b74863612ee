#pragma once
// The map view kit's map: the second map engine. A camera (target, zoom,
// bearing, tilt) says what it shows; it draws the platform map view's plain
// background in the tint of its map type (or of its JSON style), the tiles
// of its map type over it (BaseMapTiles: the street map on the normal and
// terrain types, washed with the land colour of a JSON style; imagery, with
// its labels on the hybrid type), then its shapes, then its markers' icon
// views, then the info window of the selected marker, and the attribution of
// the tile service in the bottom-left corner. Tiles are asked for when the
// camera comes to rest, when the view gets a size or a map type, and when it
// is drawn. Its projection is the platform map view's (KitProjection).
//
// It takes its own touches: a tap goes to the topmost tappable marker, else
// to the topmost tappable shape, else to the map at a coordinate; a finger
// that moves pans the map; a long press on a draggable marker drags it. The
// delegate hears of each, and of every camera move: will move, did change
// (on every frame of an animation or pan) and idle (once the camera rests,
// on a later turn of the main loop).

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/foundation/RunLoop.hpp"
#include "platform/map/KitCameraPosition.hpp"
#include "platform/map/KitCameraUpdate.hpp"
#include "platform/map/KitMapStyle.hpp"
#include "platform/map/KitMarker.hpp"
#include "platform/map/KitOverlay.hpp"
#include "platform/map/KitProjection.hpp"
#include "platform/map/MapBackground.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewPicture.hpp"

namespace platform {

class BaseMapTiles;
class GestureRecognizer;
class KitMapView;
class MapAttributionLabel;

// The kit's numbers.
enum class KitMapType { Normal = 1, Satellite = 2, Terrain = 3, Hybrid = 4 };

// Stored for the app to set and read; the kit offers no rotate or tilt
// gesture and draws no buttons.
struct KitUISettings {
    bool rotateGestures = true;
    bool tiltGestures = true;
    bool compassButton = false;
    bool myLocationButton = false;
};

class KitMapViewDelegate {
  public:
    virtual ~KitMapViewDelegate() = default;
    // `gesture` is true when a finger moves the map.
    virtual void willMove(KitMapView& map, bool gesture) {}
    virtual void didChangeCameraPosition(KitMapView& map, const KitCameraPosition& camera) {}
    virtual void idleAtCameraPosition(KitMapView& map, const KitCameraPosition& camera) {}
    virtual void didTapAtCoordinate(KitMapView& map, const Coordinate& coordinate) {}
    virtual void didTapOverlay(KitMapView& map, const std::shared_ptr<KitOverlay>& overlay) {}
    // True when the app handled the tap; otherwise the kit selects the marker
    // (showing its info window) and moves the camera to it.
    virtual bool didTapMarker(KitMapView& map, const std::shared_ptr<KitMarker>& marker) {
        return false;
    }
    virtual void didBeginDraggingMarker(KitMapView& map, const std::shared_ptr<KitMarker>& marker) {
    }
    virtual void didDragMarker(KitMapView& map, const std::shared_ptr<KitMarker>& marker) {}
    // Also sent when the dragging finger is cancelled, with the marker where
    // the drag left it, so a drag that began always ends.
    virtual void didEndDraggingMarker(KitMapView& map, const std::shared_ptr<KitMarker>& marker) {}
};

class KitMapView : public View {
  public:
    static constexpr double kDefaultAnimationSeconds = 0.3;
    // How far from a line's stroke a tap still hits it, in points.
    static constexpr double kLineTapSlopPoints = 8;

    explicit KitMapView(const Rect& frame = Rect(), const KitCameraPosition& camera = {});
    ~KitMapView() override;

    // ---- Camera ----
    // What the map shows now (mid-animation: the frame on the screen).
    KitCameraPosition camera() const { return camera_; }
    // At once: ends a running animation; will move, did change, then idle.
    // A camera equal to the current one changes nothing.
    void setCamera(const KitCameraPosition& camera);
    void moveCamera(const KitCameraUpdate& update);
    // On the main clock from the camera on the screen. An animation asked for
    // while another runs starts from where that one is, towards its target
    // with the new change applied, so that calls made together (zoom, then
    // tilt) end in one camera. A duration of 0 or less moves at once.
    void animateToCameraPosition(const KitCameraPosition& camera,
                                 double durationSeconds = kDefaultAnimationSeconds);
    void animateWithCameraUpdate(const KitCameraUpdate& update,
                                 double durationSeconds = kDefaultAnimationSeconds);
    void animateToLocation(const Coordinate& target,
                           double durationSeconds = kDefaultAnimationSeconds);
    void animateToZoom(float zoom, double durationSeconds = kDefaultAnimationSeconds);
    void animateToBearing(double bearing, double durationSeconds = kDefaultAnimationSeconds);
    void animateToViewingAngle(double viewingAngle,
                               double durationSeconds = kDefaultAnimationSeconds);
    bool isAnimatingCamera() const { return animation_.has_value(); }

    // The camera that shows the bounds within the view less the insets.
    std::optional<KitCameraPosition> cameraForBounds(const KitCoordinateBounds& bounds,
                                                     const EdgeInsets& insets) const;

    // For the camera and the view's size as they are now.
    KitProjection projection() const;

    // ---- Look ----
    KitMapType mapType() const { return mapType_; }
    void setMapType(KitMapType type);
    // Shown on the normal map type only; kept while another type is shown.
    const std::optional<KitMapStyle>& mapStyle() const { return style_; }
    void setMapStyle(const std::optional<KitMapStyle>& style) { style_ = style; }
    // The background drawn for the map type and style now.
    MapBackgroundStyle backgroundStyle() const;

    // The URL templates of the tiles drawn for the map type now, bottom
    // first; empty when its service is not set.
    std::vector<std::string> tileURLTemplates();
    // Tiles asked for that have not come in yet.
    size_t pendingTileCount() const;
    // Shows the tile service's attribution (hidden when no tiles are drawn).
    const std::shared_ptr<MapAttributionLabel>& attributionLabel() const { return attribution_; }
    // Where the attribution stands for the map as it is now, in the view's
    // points (placed now, before the next draw); empty when none is shown.
    Rect attributionFrame();

    KitUISettings& settings() { return settings_; }
    const KitUISettings& settings() const { return settings_; }

    void setDelegate(const std::shared_ptr<KitMapViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<KitMapViewDelegate> delegate() const { return delegate_.lock(); }

    // ---- Objects ----
    // The marker whose info window (title, then snippet) is shown. A marker
    // that is not on this map is not taken.
    std::shared_ptr<KitMarker> selectedMarker() const { return selected_; }
    void setSelectedMarker(const std::shared_ptr<KitMarker>& marker);

    // Every object on the map, markers included, in drawing order. The map
    // keeps them in that order as they come and go, so adding or taking off
    // one object takes logarithmic time however many there are.
    std::vector<std::shared_ptr<KitOverlay>> overlays() const;
    // Takes everything off the map.
    void clear();

    // The topmost tappable marker / shape under a point of this view, as a
    // tap there finds them (hidden icons are passed over).
    std::shared_ptr<KitMarker> markerAtPoint(Point p) const;
    std::shared_ptr<KitOverlay> shapeAtPoint(Point p) const;

    void draw(Canvas& canvas, const Rect& rect) override;
    // Draws from state it does not report: no picture of it is kept.
    bool keepsItsDrawing() const override { return false; }

    // How many of its markers the map keeps a picture of: those on or near
    // what it last drew, within a budget.
    size_t keptMarkerPictures() const { return iconPictures_.size(); }

    struct GestureDelegate;

  protected:
    void boundsSizeChanged() override;
    void didMoveToWindow() override;

  private:
    friend class KitOverlay;
    void addObject(const std::shared_ptr<KitMapView>& self,
                   const std::shared_ptr<KitOverlay>& object);
    void removeObject(const std::shared_ptr<KitOverlay>& object);
    // Applies a change of the object's z-index, keeping the drawing order.
    void changeOrder(KitOverlay& object, const std::function<void()>& change);

    // Shapes first, then markers; by z-index; then by when they came.
    struct DrawingOrder {
        using is_transparent = void;
        static bool less(const KitOverlay& a, const KitOverlay& b);
        bool operator()(const std::shared_ptr<KitOverlay>& a,
                        const std::shared_ptr<KitOverlay>& b) const {
            return less(*a, *b);
        }
        bool operator()(const std::shared_ptr<KitOverlay>& a, const KitOverlay* b) const {
            return less(*a, *b);
        }
        bool operator()(const KitOverlay* a, const std::shared_ptr<KitOverlay>& b) const {
            return less(*a, *b);
        }
    };
    using ObjectSet = std::set<std::shared_ptr<KitOverlay>, DrawingOrder>;

    // Camera moves and their callbacks.
    void changeCamera(const KitCameraPosition& next);
    void scheduleIdle();
    void stopAnimation();
    void stepAnimation(double now);
    KitCameraPosition animationBase() const;

    // Tiles.
    void chooseBaseMap();
    void scheduleTileRequests();

    // Gestures.
    void handleTap(GestureRecognizer& recognizer);
    void handlePan(GestureRecognizer& recognizer);
    void handleLongPress(GestureRecognizer& recognizer);
    std::shared_ptr<KitMarker> draggableMarkerAtPoint(Point p) const;

    // Drawing.
    void drawShape(Canvas& canvas, const MapViewport& viewport, const KitOverlay& shape) const;
    void drawMarker(Canvas& canvas, const KitProjection& projection, const KitMarker& marker,
                    double now) const;
    void drawInfoWindow(Canvas& canvas, const KitProjection& projection,
                        const KitMarker& marker) const;

    KitCameraPosition camera_;
    struct Animation {
        KitCameraPosition from;
        KitCameraPosition to;
        double start = 0;
        double duration = 0;
        std::shared_ptr<DisplayLink> link;
    };
    std::optional<Animation> animation_;
    bool idlePending_ = false;
    bool panning_ = false;
    KitCameraPosition panStart_;

    KitMapType mapType_ = KitMapType::Normal;
    std::optional<KitMapStyle> style_;
    KitUISettings settings_;
    std::weak_ptr<KitMapViewDelegate> delegate_;

    ObjectSet objects_;  // in drawing order
    uint64_t nextOrder_ = 0;
    std::shared_ptr<KitMarker> selected_;

    std::unique_ptr<BaseMapTiles> baseMap_;
    std::shared_ptr<MapAttributionLabel> attribution_;
    // A picture kept of each marker's icon on or near the canvas, drawn
    // again only when the icon changes: a field of a thousand points has two
    // thousand markers.
    std::unordered_map<const View*, ViewPicture> iconPictures_;
    std::vector<PictureStack> iconRuns_;
    // What the markers were last planned for, and how each marker in
    // drawing order is drawn then.
    struct MarkerPlan {
        uint64_t layers = UINT64_MAX, markers = 0;
        AffineTransform toPixels;
        double scale = 0;
        KitCameraPosition camera;
        Size size;
        PixelRect shown;
        bool operator==(const MarkerPlan& o) const {
            return layers == o.layers && markers == o.markers && toPixels == o.toPixels &&
                   scale == o.scale && camera == o.camera && size == o.size && shown == o.shown;
        }
    };
    struct MarkerStep {
        enum class Kind {
            Hidden,    // draws nothing on the canvas
            Pictured,  // its picture, in a run
            Listed,    // drawn as it is, in a run
            Drawn,     // drawn as it is, by drawMarker
        };
        Kind kind = Kind::Hidden;
        ViewPicture* picture = nullptr;
        AffineTransform toPixels;  // from the icon's superview to the canvas's pixels
        uint64_t signature = 0;
        PixelRect ink;
    };
    MarkerPlan markerPlan_;
    std::vector<MarkerStep> markerSteps_;
    // Plans each marker for the canvas; whether one is still popping.
    bool planMarkers(Canvas& canvas, const KitProjection& projection, double now,
                     const PixelRect& shown);
    bool tileRequestScheduled_ = false;

    std::shared_ptr<GestureDelegate> gestureDelegate_;
    std::shared_ptr<KitMarker> dragged_;
    Point dragOffset_;  // from the finger to the dragged marker's position, in view points
};

}  // namespace platform
