#pragma once
// Utility operations of the app: the measuring and KML half serves the core,
// the interface half serves the screens. Class operations only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/MeasurementObj.hpp"
#include "core/NewMeasureObj.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/graphics/AttributedText.hpp"
#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/map/Coordinate.hpp"
#include "platform/ui/sheets/StoreProductViewController.hpp"

class KMLWriter;

namespace platform {
class Label;
class View;
class ViewController;
}  // namespace platform

class SFCSBView;

// The app's font faces; any other value stands for the system font.
enum ManropeWeight : int64_t {
    ManropeWeightRegular = 0,
    ManropeWeightMedium = 1,
    ManropeWeightSemiBold = 2,
    ManropeWeightBold = 3,
    ManropeWeightExtraBold = 4,
};

// Stateless: class operations only, except that an instance can close the
// store pages it is the delegate of.
class Toolbox : public platform::StoreProductViewControllerDelegate {
  public:
    // ---- Geometry (Toolbox+Geometry.cpp) ----
    // Great-circle midpoint of two coordinates (longitude not wrapped).
    static platform::Coordinate getCoordinateBetween(const platform::Coordinate& a,
                                                     const platform::Coordinate& b);
    // Plane offset in metres of `point` from `origin`: x east along the
    // origin's parallel, y north along the origin's meridian.
    static platform::Point pointDistanceByPoint(const platform::Coordinate& point,
                                                const platform::Coordinate& origin);
    // The 21 coordinates of the ring that stands for a circle of
    // `radiusMeters` around `center`; the last does not repeat the first.
    static std::vector<platform::Coordinate> radiusSearchPoints(const platform::Coordinate& center,
                                                                double radiusMeters);
    // Default colour of a shape type; black for any other value.
    static platform::Color getDefaultColorByShape(int64_t shapeType);

    // ---- KML writer (Toolbox+KML.cpp) ----
    // Coordinates written are the points' WGS-84 realCoordinate; shapes are
    // styled by type, not by their own colours. A point without altitude is
    // written at altitude 0.

    // Writes the whole measurement to "velmorant.kml" in the documents folder
    // and answers its path; nothing when the document or the file could not
    // be written.
    static std::optional<std::string> kmlPathObj(const NewMeasureObj& measure);
    // One shape's elements by its type, as the whole export writes them.
    static void kmlFromShape(KMLWriter& writer, const MeasurementObj& shape);
    // Writes a finished document to "velmorant.kml" in the documents folder,
    // atomically, in place of the earlier export (other files are left
    // alone); answers its path, or nothing when the write failed.
    static std::optional<std::string> kmlPath(const std::string& kml);
    // The nine styles every document holds: five icon styles and the line
    // and fill styles of the polygon, circle, line and asterisk.
    static void createKMLStyles(KMLWriter& writer);
    // One shape with the point placemarks of its points. Each writes nothing
    // unless it has its count of points: a polygon more than 2, a line more
    // than 1, a rectangle and a circle exactly 2 (first and last point).
    static void kmlFromPolygon(KMLWriter& writer, const MarkerList& ar);
    static void kmlFromLine(KMLWriter& writer, const MarkerList& ar);
    static void kmlFromRectangle(KMLWriter& writer, const MarkerList& ar);
    // The ring that stands for the circle and a placemark per ring point; the
    // two measured points get none.
    static void kmlFromCircle(KMLWriter& writer, const MarkerList& ar);
    // One ray of an asterisk, given as the list [centre, end] (more than 1
    // point), styled "#starStyle".
    static void kmlFromAster(KMLWriter& writer, const MarkerList& ar);
    // One placemark holding a Point per point, at the point's altitude.
    static void addPlaceMarkers(KMLWriter& writer, const MarkerList& ar);
    // The same for plain coordinates, at altitude 0.
    static void addPlaceMarkersByCoordinate(KMLWriter& writer,
                                            const std::vector<platform::Coordinate>& ar);
    // Appends one "lon,lat,alt\n" line per point (or per coordinate, at
    // altitude 0) to `text`.
    static void getDefaultCSVString(const MarkerList& points, std::string& text);
    static void getDefaultCSVByCoordinate(const std::vector<platform::Coordinate>& coordinates,
                                          std::string& text);

    // ---- Interface operations (Toolbox+Interface.cpp) ----
    // Main thread only. A missing view does nothing.

    // Overlay dim views are found again by these tags: the base plus the
    // caller's tag for showView/closeView, the fixed tag for popView.
    static constexpr int64_t kOverlayDimTagBase = 1000000;
    static constexpr int64_t kPopDimTag = 11111;

    // A quick swell to 1.15 and back, under the layer's animation key "pulse".
    static void pulseView(const std::shared_ptr<platform::View>& view);
    // Scale from `fromValue` to `toValue` (single precision), `times` plays,
    // back again when `reverse`; also under the key "pulse".
    static void bounceView(const std::shared_ptr<platform::View>& view, int64_t times,
                           double fromValue, double toValue, bool reverse, double duration);
    // A rocking about the z axis, `count` plays of 0.1 s each way. `sound` is
    // not used.
    static void shakeView(const std::shared_ptr<platform::View>& view, double count,
                          const std::shared_ptr<void>& sound = nullptr);
    // Sweeps `image` (stretched to a square of the view's height) across the
    // view from left to right, `times` sweeps one after another (one when
    // `times` is 1 or less). The view clips its subviews from then on.
    static void flashView(const std::shared_ptr<platform::View>& view, const platform::Image& image,
                          int64_t times, double duration);
    // The card look: shadow in `color`, rounded corners (larger on a tablet).
    static void addShadow(const std::shared_ptr<platform::View>& view, platform::Color color);

    // Shows `view` over a full-screen dim view of `bgColor`, springing in from
    // two thirds of the screen height: `position` 0 to the screen's centre, 1
    // onto the parent's bottom edge, anything else it stays there. Does
    // nothing while an overlay of the same tag is up.
    static void showView(const std::shared_ptr<platform::View>& view,
                         const std::shared_ptr<platform::View>& parentView, platform::Color bgColor,
                         int64_t tag, int64_t position);
    // Slides `view` below the screen over `duration` while its dim view fades,
    // then removes both. Nothing when `view` is not inside `parentView`.
    static void closeView(const std::shared_ptr<platform::View>& view,
                          const std::shared_ptr<platform::View>& parentView, double duration,
                          int64_t tag);
    // Fades `view` in over a 75 % black dim view: `layout` 0 centred in the
    // parent, 2 near its bottom, anything else at two thirds of the screen
    // height. A dim view already up is shared, never stacked.
    static void popView(const std::shared_ptr<platform::View>& view,
                        const std::shared_ptr<platform::View>& parentView, int64_t layout);
    // Fades `view` out, then removes it and the dim view (which does not fade).
    static void closePopView(const std::shared_ptr<platform::View>& view,
                             const std::shared_ptr<platform::View>& parentView);

    // The width of the text on one line in the font, rounded up to a whole
    // point, plus `wider`. `height` is not used.
    static double widthOfText(const std::string& text, const platform::Font& font, double wider);
    static double widthOfText(const std::string& text, const platform::Font& font, double wider,
                              double height);
    static double widthOfLabel(const platform::Label& label, double wider);
    // The template with `numString` for its "%@", that text alone set in the
    // font and colour; the rest keeps the platform's defaults. A template
    // without "%@" highlights nothing.
    static platform::AttributedText highlightNumberInString(const std::string& templateText,
                                                            const std::string& numString,
                                                            const platform::Font& font,
                                                            platform::Color color);

    // The whole view drawn into its bounds' width by its height less 100 (150
    // on a tablet), squeezed to fit; at the screen's scale when `retina`, else
    // at 1. No image when nothing is left of the height.
    static platform::Image snapshot(const std::shared_ptr<platform::View>& view, bool retina);
    // The view's bounds as the screen shows them, at the screen's scale.
    static platform::Image takeScreenshotOfView(const std::shared_ptr<platform::View>& view);

    // Pixels per point of the main screen.
    static double mainScreenScale();
    // The image at its own size, centred on a transparent canvas of
    // `newSize` points drawn at `scale`; a smaller canvas crops it evenly on
    // all sides. No image for an empty image or an empty size.
    static platform::Image centeredImage(const platform::Image& image, platform::Size newSize,
                                         double scale = mainScreenScale());
    // The rating picture for a number of stars: 5, 4.5, 4 or 3.5 and up; no
    // image below 3.5 or without a number.
    static platform::Image imageForStars(std::optional<double> stars);

    // Shows the store page of `itemId` over `vc` (which becomes the page's
    // delegate when it is one), with the progress display up while it loads;
    // when the page cannot be loaded the app opens `url` instead.
    static void openAppStore(int64_t itemId, const std::string& url,
                             const std::shared_ptr<platform::ViewController>& vc);
    // Closes the store page, animated.
    void productViewControllerDidFinish(platform::StoreProductViewController& controller) override;

    // Whether the device's machine name is one of the models with a Dynamic
    // Island.
    static bool checkDynamicIsland();
    // Whether the interface is in either landscape orientation.
    static bool isLandscape();
    // Whether the user has not answered the tracking question yet (logged).
    static bool needRequestTracking();

    // The localised name of a month 1-12; the empty text for any other value.
    static std::string monthName(int64_t month);
    // The localised weekday of the date in the process's time zone.
    static std::string weekdayStringWithDate(const platform::Date& date);
    // "yyyy.MM.dd" in the process's time zone.
    static std::string dayStringWithDate(const platform::Date& date);
    // The Manrope face of the weight at `size` points; the system font of that
    // size for any other weight or when the face is not installed.
    static platform::Font manropeFont(int64_t weight, int64_t size);
    // Styles a panel (kit/Toolbox+Background.cpp, part of the kit library): all four corners
    // rounded by the radius, a shadow of the colour on every side blurred by the same radius. Takes
    // effect at the panel's next layout pass.
    static void roundShadowView(const std::shared_ptr<SFCSBView>& view, double cornerRadius,
                                const platform::Color& color);
};
