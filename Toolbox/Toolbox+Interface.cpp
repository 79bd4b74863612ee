/*
 * Gathers the app's interface helpers: small layer animations, overlays slid or faded in over a
 * full-screen dim view, text measuring, view pictures, the store page, and device, date and font
 * lookups. The overlays come in two pairs that must be used together. showView and closeView find
 * their dim view by kOverlayDimTagBase plus the caller's tag, while popView and closePopView share
 * the single kPopDimTag. Every animation completion holds its views weakly, so a view released
 * meanwhile is skipped. Sizes branch on AppGlobals' isPad flag, and the screen's bounds and scale
 * are read from the main screen on each call.
 */
#include <cmath>
#include <iterator>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "platform/foundation/DateFormatter.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/TrackingAuthorization.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/TextLayout.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/Device.hpp"
#include "platform/ui/ImageView.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/Renderer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/widgets/ProgressDisplay.hpp"

using platform::AnimationOptions;
using platform::Point;
using platform::Rect;
using platform::Screen;
using platform::View;

namespace {

bool isPad() {
    return AppGlobals::shared().isPad;
}

Rect screenBounds() {
    return Screen::main().bounds();
}

// The frame with its top edge moved to two thirds of the screen height, the
// overlays' starting place.
Rect atTwoThirds(Rect frame) {
    frame.origin.y = screenBounds().height() * 2 / 3;
    return frame;
}

// Sized to the whole screen with its origin at the parent's origin, so it covers a parent that
// fills the screen. The tag is how the matching close call finds it again.
std::shared_ptr<View> makeDimView(platform::Color color, int64_t tag) {
    Rect screen = screenBounds();
    auto dim = std::make_shared<View>(Rect(0, 0, screen.width(), screen.height()));
    dim->setBackgroundColor(color);
    dim->setTag(tag);
    return dim;
}

// The animations' completions hold the views weakly: a view that is gone by
// then has nothing left to remove.
void removeFromSuperview(const std::weak_ptr<View>& weakView) {
    if (auto view = weakView.lock())
        view->removeFromSuperview();
}

// One pass of a shine across the view. A square image as tall as the view starts half outside the
// left edge (x = -h/2) and moves to x = width, just past the right edge. When the pass ends, the
// shine is removed and, while times exceeds 1, the next pass starts. So times 3 gives three passes
// one after another, and times 0 or 1 gives one.
void sweepOnce(const std::weak_ptr<View>& weakView, const platform::Image& image, int64_t times,
               double duration) {
    auto view = weakView.lock();
    if (!view)
        return;
    double h = view->frame().height();
    auto shine = std::make_shared<platform::ImageView>(Rect(-h / 2, 0, h, h));
    shine->setImage(image);
    shine->setContentMode(platform::ContentMode::ScaleToFill);
    // Clipping hides the parts of the shine outside the view; it stays set after the sweep.
    view->setClipsToBounds(true);
    view->addSubview(shine);
    double endX = view->frame().width();
    View::animate(
        duration, [&] { shine->setFrame(Rect(endX, 0, h, h)); },
        [weakView, weakShine = std::weak_ptr<View>(shine), image, times, duration](bool) {
            if (auto done = weakShine.lock())
                done->removeFromSuperview();
            if (times > 1)
                sweepOnce(weakView, image, times - 1, duration);
        });
}

}  // namespace

// ---- Small animations ----

void Toolbox::pulseView(const std::shared_ptr<View>& view) {
    if (!view)
        return;
    // Scales up to 1.15 over 0.1 s and back again once, under the key "pulse", which bounceView
    // also uses.
    auto pulse = platform::BasicAnimation::make("transform.scale");
    pulse->toValue = 1.15;
    pulse->duration = 0.1;
    pulse->timingFunction = platform::TimingFunction::easeInEaseOut();
    pulse->autoreverses = true;
    pulse->repeatCount = 1;
    view->layer().addAnimation(pulse, "pulse");
}

// times becomes the repeat count, and reverse decides whether each cycle plays back to fromValue.
// Like pulseView, it adds the animation under the key "pulse".
void Toolbox::bounceView(const std::shared_ptr<View>& view, int64_t times, double fromValue,
                         double toValue, bool reverse, double duration) {
    if (!view)
        return;
    auto bounce = platform::BasicAnimation::make("transform.scale");
    // Passed on as single-precision numbers, as the app always has.
    bounce->fromValue = static_cast<double>(static_cast<float>(fromValue));
    bounce->toValue = static_cast<double>(static_cast<float>(toValue));
    bounce->duration = duration;
    bounce->timingFunction = platform::TimingFunction::easeInEaseOut();
    bounce->autoreverses = reverse;
    bounce->repeatCount = static_cast<double>(times);
    view->layer().addAnimation(bounce, "pulse");
}

void Toolbox::shakeView(const std::shared_ptr<View>& view, double count,
                        const std::shared_ptr<void>& sound) {
    if (!view)
        return;
    // The angle is in radians around the z axis. The view rocks between +angle and -angle, wider
    // on a pad (0.3) than elsewhere (0.2), each leg taking 0.1 s and played back, count times.
    double angle = isPad() ? 0.3 : 0.2;
    auto shake = platform::KeyframeAnimation::make("transform");
    shake->values = {platform::Transform3D::rotation(angle, 0, 0, 1),
                     platform::Transform3D::rotation(-angle, 0, 0, 1)};
    shake->autoreverses = true;
    shake->duration = 0.1;
    shake->repeatCount = count;
    view->layer().addAnimation(shake, "");
}

void Toolbox::flashView(const std::shared_ptr<View>& view, const platform::Image& image,
                        int64_t times, double duration) {
    if (!view)
        return;
    sweepOnce(view, image, times, duration);
}

// Besides the shadow, sets the corner radius: 32 on a pad and 16 elsewhere.
void Toolbox::addShadow(const std::shared_ptr<View>& view, platform::Color color) {
    if (!view)
        return;
    platform::Layer& layer = view->layer();
    layer.setShadowColor(color);
    layer.setShadowOffset({1, 1});
    layer.setShadowOpacity(0.7);
    layer.setShadowRadius(4);
    layer.setCornerRadius(isPad() ? 32 : 16);
}

// ---- Overlays ----

void Toolbox::showView(const std::shared_ptr<View>& view, const std::shared_ptr<View>& parentView,
                       platform::Color bgColor, int64_t tag, int64_t position) {
    if (!view || !parentView)
        return;
    // A dim view with this tag already in the parent means this overlay is up, so a second call
    // does nothing rather than stacking another dim view.
    int64_t dimTag = kOverlayDimTagBase + tag;
    if (parentView->viewWithTag(dimTag))
        return;
    auto dim = makeDimView(bgColor, dimTag);
    // The dim view goes in first so the overlay lies above it.
    parentView->addSubview(dim);
    parentView->addSubview(view);
    view->setAlpha(1);
    // The overlay starts centred horizontally with its top edge at two thirds of the screen
    // height, then springs into place.
    view->setCenter(dim->center());
    view->setFrame(atTwoThirds(view->frame()));

    Point dimCenter = dim->center();
    std::weak_ptr<View> weakView = view;
    std::weak_ptr<View> weakParent = parentView;
    View::animateSpring(0.514, 0, 1.0, 0, AnimationOptions::CurveEaseOut, [=] {
        auto v = weakView.lock();
        if (!v)
            return;
        // position 0 centres the overlay on the dim view. position 1 sets it flush with the
        // parent's bottom (centre y = parent height − half the overlay's height, so 800 and 300
        // give 650). Any other value leaves it at its starting place.
        if (position == 0) {
            v->setCenter(dimCenter);
        } else if (position == 1) {
            auto parent = weakParent.lock();
            if (parent)
                v->setCenter({dimCenter.x, parent->frame().height() - v->frame().height() / 2});
        }
    });
}

void Toolbox::closeView(const std::shared_ptr<View>& view, const std::shared_ptr<View>& parentView,
                        double duration, int64_t tag) {
    // Only an overlay still inside the parent is closed, so a second close after removal does
    // nothing. The tag must match the one given to showView for its dim view to be found.
    if (!view || !parentView || !view->isDescendantOf(parentView.get()))
        return;
    std::shared_ptr<View> dim = parentView->viewWithTag(kOverlayDimTagBase + tag);
    double screenHeight = screenBounds().height();
    View::animate(
        duration,
        [&] {
            Rect f = view->frame();
            // Moving the top edge to the screen height slides the overlay off the bottom while the
            // dim view fades; both are removed once the animation ends.
            f.origin.y = screenHeight;
            view->setFrame(f);
            if (dim)
                dim->setAlpha(0);
        },
        [weakView = std::weak_ptr<View>(view), weakDim = std::weak_ptr<View>(dim)](bool) {
            removeFromSuperview(weakView);
            removeFromSuperview(weakDim);
        });
}

void Toolbox::popView(const std::shared_ptr<View>& view, const std::shared_ptr<View>& parentView,
                      int64_t layout) {
    if (!view || !parentView)
        return;
    // A second dim view would darken the screen twice and outlive the close,
    // which removes only one: an overlay already up keeps its dim view.
    std::shared_ptr<View> dim = parentView->viewWithTag(kPopDimTag);
    if (!dim) {
        dim = makeDimView(platform::Color::rgba(0, 0, 0, 0.75), kPopDimTag);
        parentView->addSubview(dim);
    }
    parentView->addSubview(view);
    view->setCenter(dim->center());
    // Starts transparent at two thirds of the screen height, then fades in over 0.2 s while it
    // moves.
    view->setFrame(atTwoThirds(view->frame()));
    view->setAlpha(0);

    double bottomGap = isPad() ? 120 : 60;
    View::animate(0.2, [&] {
        view->setAlpha(1);
        Rect parentBounds = parentView->bounds();
        Point parentCenter = parentView->center();
        // layout 0 centres the overlay on the parent's center point. layout 2 puts its centre the
        // view's own height plus bottomGap above the parent's bottom (on a phone, parent 800 and
        // view 200 give y = 540). Any other layout keeps the starting place.
        if (layout == 0) {
            view->setCenter(parentCenter);
        } else if (layout == 2) {
            view->setCenter(
                {parentCenter.x, parentBounds.height() - view->bounds().height() - bottomGap});
        }
    });
}

void Toolbox::closePopView(const std::shared_ptr<View>& view,
                           const std::shared_ptr<View>& parentView) {
    if (!view || !parentView)
        return;
    // The shared dim view is removed together with this overlay.
    std::shared_ptr<View> dim = parentView->viewWithTag(kPopDimTag);
    View::animate(
        0.2, [&] { view->setAlpha(0); },
        [weakView = std::weak_ptr<View>(view), weakDim = std::weak_ptr<View>(dim)](bool) {
            removeFromSuperview(weakView);
            removeFromSuperview(weakDim);
        });
}

// ---- Texts ----

double Toolbox::widthOfText(const std::string& text, const platform::Font& font, double wider) {
    // Rounded up in single precision, as the app has always measured.
    float width = static_cast<float>(platform::measureText(text, font).width);
    // The width is measured, narrowed to float and rounded up before the extra is added, so 57.2
    // with wider 10 gives 68.
    return static_cast<double>(std::ceil(width)) + wider;
}

// Answers the same as the three-argument form; the height does not enter the result.
double Toolbox::widthOfText(const std::string& text, const platform::Font& font, double wider,
                            double height) {
    return widthOfText(text, font, wider);
}

double Toolbox::widthOfLabel(const platform::Label& label, double wider) {
    return widthOfText(label.text(), label.font(), wider);
}

// Formats the template with numString at its "%@" and gives only that inserted range the passed
// font and colour; the rest is black in the default font. For example, "Got %@ points" with "12"
// gives "Got 12 points" with characters 4 and 5 styled. A template without "%@" comes back
// formatted and unstyled.
platform::AttributedText Toolbox::highlightNumberInString(const std::string& templateText,
                                                          const std::string& numString,
                                                          const platform::Font& font,
                                                          platform::Color color) {
    platform::AttributedText result(platform::format(templateText, numString), platform::Font(),
                                    platform::Color::black());
    size_t marker = templateText.find("%@");
    if (marker == std::string::npos)
        return result;
    // Where the inserted text starts in the result: the formatted text before
    // the marker, so an escaped "%%" ahead of it does not shift the range.
    size_t start = platform::format(templateText.substr(0, marker)).size();
    // For "100%% of %@", the formatted prefix is "100% of ", so the range starts at 8, not at the
    // marker's index 9.
    result.setFont(start, numString.size(), font);
    result.setColor(start, numString.size(), color);
    return result;
}

// ---- Pictures ----

platform::Image Toolbox::snapshot(const std::shared_ptr<View>& view, bool retina) {
    if (!view)
        return platform::Image();
    Rect bounds = view->bounds();
    // The target height is the view's height less 150 on a pad or 100 elsewhere. With retina the
    // picture renders at the screen's scale, otherwise at 1.
    platform::Size size{bounds.width(), bounds.height() - (isPad() ? 150 : 100)};
    double scale = retina ? mainScreenScale() : 1;
    // The whole view is drawn into the shorter rectangle, so it is squeezed
    // vertically; the app's pictures have always looked so.
    platform::Image whole = platform::renderView(*view, scale);
    return platform::Image::draw(size, scale, platform::Image::Opacity::Transparent,
                                 [&](platform::Canvas& canvas) {
                                     canvas.drawImage(whole, Rect(0, 0, size.width, size.height));
                                 });
}

platform::Image Toolbox::takeScreenshotOfView(const std::shared_ptr<View>& view) {
    if (!view)
        return platform::Image();
    // Unlike snapshot, keeps the view's full size and renders at the screen's scale.
    return platform::renderView(*view, mainScreenScale());
}

double Toolbox::mainScreenScale() {
    return Screen::main().scale();
}

platform::Image Toolbox::centeredImage(const platform::Image& image, platform::Size newSize,
                                       double scale) {
    if (image.isEmpty())
        return platform::Image();
    platform::Size own = image.size();
    // The offsets split the difference evenly: a 40×40 image in a 100×60 canvas lands at (30, 10).
    // An image larger than the canvas gets negative offsets and is cut equally on both sides.
    platform::Point origin{(newSize.width - own.width) / 2, (newSize.height - own.height) / 2};
    return platform::Image::draw(
        newSize, scale, platform::Image::Opacity::Transparent,
        [&](platform::Canvas& canvas) { canvas.drawImage(image, origin); });
}

platform::Image Toolbox::imageForStars(std::optional<double> stars) {
    if (!stars)
        return platform::Image();
    const char* name = nullptr;
    // Ratings snap down to the nearest listed step from 3.5 up: 4.7 gives "rateus45" and 5.3 gives
    // "rateus5". Below 3.5, or with no rating, the answer is an empty image.
    if (*stars >= 5)
        name = "rateus5";
    else if (*stars >= 4.5)
        name = "rateus45";
    else if (*stars >= 4)
        name = "rateus4";
    else if (*stars >= 3.5)
        name = "rateus35";
    return name ? platform::imageNamed(name) : platform::Image();
}

// ---- Store page ----

void Toolbox::openAppStore(int64_t itemId, const std::string& url,
                           const std::shared_ptr<platform::ViewController>& vc) {
    // The progress display stays up until the product has loaded or failed, and is dismissed on
    // both paths.
    platform::ProgressDisplay::shared().show();
    auto store = std::make_shared<platform::StoreProductViewController>();
    // The presenting controller becomes the delegate only when it implements the store delegate;
    // otherwise the cast gives null.
    store->setDelegate(std::dynamic_pointer_cast<platform::StoreProductViewControllerDelegate>(vc));
    store->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    std::weak_ptr<platform::ViewController> weakVC = vc;
    // The completion holds the store controller strongly, keeping it alive until the load answers,
    // and the presenter weakly, so a presenter gone by then shows nothing. When the load fails,
    // the url is opened instead.
    store->loadProduct(itemId, [store, weakVC, url](bool result, const auto&) {
        platform::ProgressDisplay::shared().dismiss();
        if (result) {
            if (auto presenter = weakVC.lock())
                presenter->present(store, true);
        } else {
            platform::Application::shared().openURL(url);
        }
    });
}

void Toolbox::productViewControllerDidFinish(platform::StoreProductViewController& controller) {
    // Dismisses the store page that reports it is done.
    controller.dismiss(true);
}

// ---- Device ----

bool Toolbox::checkDynamicIsland() {
    // Matches the exact machine identifier; any identifier not listed answers false.
    static const char* const kIslandModels[] = {
        "iPhone15,2", "iPhone15,3", "iPhone15,4", "iPhone15,5",
        "iPhone16,1", "iPhone16,2", "iPhone17,1", "iPhone17,2",
    };
    const std::string& machine = platform::Device::current().machineName();
    for (const char* model : kIslandModels) {
        if (machine == model)
            return true;
    }
    return false;
}

bool Toolbox::isLandscape() {
    return platform::isLandscape(platform::Application::shared().interfaceOrientation());
}

bool Toolbox::needRequestTracking() {
    // True only while the user has not yet been asked; any decided status answers false.
    if (platform::trackingAuthorizationStatus() !=
        platform::TrackingAuthorizationStatus::NotDetermined)
        return false;
    platform::log("用户为做选择或未弹窗");
    return true;
}

// ---- Dates and fonts ----

std::string Toolbox::monthName(int64_t month) {
    // "MATCH" is the table's key of March; the misspelling is kept.
    static const char* const kMonths[] = {
        "JANUARY", "FEBRUARY", "MATCH",     "APRIL",   "MAY",      "JUNE",
        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER",
    };
    // month is 1-based: 1 gives the localized "JANUARY" entry, while 0 or 13 gives an empty
    // string.
    if (month < 1 || month > 12)
        return std::string();
    return platform::localizedString(kMonths[month - 1]);
}

std::string Toolbox::weekdayStringWithDate(const platform::Date& date) {
    static const char* const kWeekdays[] = {
        "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY",
    };
    // The table maps weekday 1 to Sunday; a value outside 1 … 7 gives an empty string.
    int weekday = date.localComponents().weekday;
    if (weekday < 1 || weekday > static_cast<int>(std::size(kWeekdays)))
        return std::string();
    return platform::localizedString(kWeekdays[weekday - 1]);
}

std::string Toolbox::dayStringWithDate(const platform::Date& date) {
    // A four-digit year, then a two-digit month and a two-digit day, separated by dots.
    return platform::DateFormatter("yyyy.MM.dd").stringFromDate(date);
}

platform::Font Toolbox::manropeFont(int64_t weight, int64_t size) {
    static const char* const kFaces[] = {
        "Manrope-Regular", "Manrope-Medium",    "Manrope-SemiBold",
        "Manrope-Bold",    "Manrope-ExtraBold",
    };
    double points = static_cast<double>(size);
    // weight indexes the faces from 0 (Regular) to 4 (ExtraBold); any other weight gives the
    // system font at the same size.
    if (weight < 0 || weight >= static_cast<int64_t>(std::size(kFaces)))
        return platform::Font::system(points);
    platform::Font font = platform::Font::named(kFaces[weight], points);
    // Screens set this font straight into their labels: a missing face must
    // still give them a font to draw with.
    if (font.isFallback())
        return platform::Font::system(points);
    return font;
}
