/*
 * Builds and shows a popover menu: a table of rows inside a masked, rounded view with an arrow,
 * over a full-screen tinted view that closes the menu on tap. The static show calls create a menu
 * through initWithTitles, place it with showPop (under or above a view) or showAtPoint, and then
 * show adds both views to the key window and grows the menu in. Placement works through shared
 * state: kArrowPosition, anchorPoint, offset_ and clearance_ decide where the frame sits and where
 * drawMaskLayer cuts the arrow. A menu opened above its anchor uses that mask turned by π, with
 * the arrow position mirrored first. The menu is its own table data source and delegate, and
 * dismiss tells the weakly held delegate, fades out and removes both views.
 */
#include "kit/PopMenu.hpp"

#include <algorithm>
#include <cmath>

#include "Toolbox/Toolbox.hpp"
#include "core/AppGlobals.hpp"
#include "kit/PopMenuCell.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/Application.hpp"
#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Window.hpp"

using platform::Color;
using platform::Point;
using platform::Rect;

namespace {

constexpr double kPi = M_PI;
// Both the grow-in in show and the shrink-out in dismiss run this long.
constexpr double kAnimationSeconds = 0.25;
// build sizes the menu to at most this many rows; further rows scroll inside the table.
constexpr int kMostVisibleRows = 8;
// A menu whose bottom comes this close to the screen's bottom opens above
// its anchor.
constexpr double kRoomBelow = 120;
// setArrowPointingWhere keeps the menu at least this far from the screen's left and right edges.
constexpr double kScreenMargin = 10;

bool isPad() {
    return AppGlobals::shared().isPad;
}

Rect screenBounds() {
    return platform::Screen::main().bounds();
}

// The scale the menu grows from in show and shrinks back to in dismiss.
platform::AffineTransform shrunk() {
    return platform::AffineTransform::scale(0.1, 0.1);
}

}  // namespace

double PopMenu::widthOfText(const std::string& text, const platform::Font& font, double wider) {
    return Toolbox::widthOfText(text, font, wider);
}

// ---- Class operations ----------------------------------------------------------------

std::shared_ptr<PopMenu> PopMenu::showPop(const std::shared_ptr<platform::View>& view,
                                          const std::vector<std::string>& titles,
                                          const std::vector<platform::Image>& icons,
                                          double menuWidth, long selectedIdx,
                                          const std::optional<Color>& bgColor,
                                          const std::shared_ptr<PopMenuDelegate>& delegate,
                                          int64_t tag) {
    auto menu =
        initWithTitles(titles, icons, menuWidth, selectedIdx, bgColor, platform::Image(), delegate);
    menu->showPop(view);
    menu->setTag(tag);
    return menu;
}

std::shared_ptr<PopMenu> PopMenu::showPop(const std::shared_ptr<platform::View>& view,
                                          const std::vector<std::string>& titles,
                                          const std::vector<platform::Image>& icons,
                                          double menuWidth, const std::optional<Color>& bgColor,
                                          const std::shared_ptr<PopMenuDelegate>& delegate,
                                          int64_t tag) {
    // Passing −1 leaves showSelected false, so every row shows the grey indicator instead of radio
    // marks.
    return showPop(view, titles, icons, menuWidth, -1, bgColor, delegate, tag);
}

std::shared_ptr<PopMenu> PopMenu::showAtPoint(
    Point point, const std::vector<std::string>& titles, const std::vector<platform::Image>& icons,
    double menuWidth, long selectedIdx, const std::optional<Color>& bgColor,
    const platform::Image& bgImg, const std::shared_ptr<PopMenuDelegate>& delegate, int64_t tag) {
    auto menu = initWithTitles(titles, icons, menuWidth, selectedIdx, bgColor, bgImg, delegate);
    menu->showAtPoint(point);
    menu->setTag(tag);
    return menu;
}

std::shared_ptr<PopMenu> PopMenu::showAtPoint(Point point, const std::vector<std::string>& titles,
                                              const std::vector<platform::Image>& icons,
                                              double menuWidth, const std::optional<Color>& bgColor,
                                              const platform::Image& bgImg,
                                              const std::shared_ptr<PopMenuDelegate>& delegate,
                                              int64_t tag) {
    return showAtPoint(point, titles, icons, menuWidth, -1, bgColor, bgImg, delegate, tag);
}

// ---- Building --------------------------------------------------------------------------

PopMenu::PopMenu() = default;

std::shared_ptr<PopMenu> PopMenu::initWithTitles(const std::vector<std::string>& titles,
                                                 const std::vector<platform::Image>& icons,
                                                 double menuWidth, long selectedIdx,
                                                 const std::optional<Color>& bgColor,
                                                 const platform::Image& bgImg,
                                                 const std::shared_ptr<PopMenuDelegate>& delegate,
                                                 const TextMeasurer& measurer) {
    // The menu must be owned by a shared_ptr before build runs, because build calls
    // shared_from_this to hand the menu to the table and to the tap closure.
    auto menu = std::make_shared<PopMenu>();
    menu->titles = titles;
    menu->icons = icons;
    menu->selectedIdx = selectedIdx;
    // Any index other than −1 turns on the radio marks. An index past the last row leaves every
    // row with the off mark.
    menu->showSelected = selectedIdx != -1;
    // The delegate is later read through lock(), so the menu never keeps it alive; a null delegate
    // leaves it unset.
    if (delegate)
        menu->delegate = delegate;
    menu->build(menuWidth, bgColor, bgImg, measurer);
    return menu;
}

// Three titles with two icons show no icons. With no titles the rows are the icons, so any icon
// makes this true.
bool PopMenu::hasIcons() const {
    // An icon list that does not cover every row is not shown at all, so
    // that the rows stay aligned.
    return !icons.empty() && icons.size() >= static_cast<size_t>(rowCount());
}

// A menu with no titles has one row per icon; otherwise the titles decide the count and spare
// icons are ignored.
int PopMenu::rowCount() const {
    return static_cast<int>(titles.empty() ? icons.size() : titles.size());
}

void PopMenu::build(double menuWidth, const std::optional<Color>& bgColor,
                    const platform::Image& bgImg, const TextMeasurer& measurer) {
    const bool pad = isPad();
    // Rows are 78 high on a pad (AppGlobals' isPad) and 54 otherwise.
    kButtonHeight = pad ? 78 : 54;

    double width = menuWidth;
    // A width of −1 asks for a width sized to the content. An icon-only menu takes the screen
    // width less 20; otherwise the widest title in semibold Manrope sets it, plus padding.
    if (width == -1) {
        if (titles.empty()) {
            width = screenBounds().width() - 20;
        } else {
            const platform::Font font = Toolbox::manropeFont(ManropeWeightSemiBold, pad ? 27 : 15);
            double widest = 0;
            for (const std::string& title : titles)
                widest = std::max(widest, measurer(title, font, pad ? 10 : 5));
            // On a phone, a widest title of 80 gives 159 with icons and 120 without; the floor
            // below then lifts 120 to 140.
            width = widest + (hasIcons() ? (pad ? 158 : 79) : (pad ? 80 : 40));
        }
    }
    width = std::max(width, pad ? 240.0 : 140.0);
    kArrowPosition = width / 2 - kArrowWidth / 2;
    // Twelve rows on a phone give 2·kArrowHeight + 8·54 = 2·kArrowHeight + 432. The strips above
    // and below the rows hold the arrow, which can sit on either edge.
    const double height = 2 * kArrowHeight + kButtonHeight * std::min(rowCount(), kMostVisibleRows);
    setFrame(Rect(0, 0, width, height));

    setAlpha(0);
    // This runs before mainView exists, so setCornerRadius only stores 12 here; the mask is cut
    // later, when the menu is placed.
    setCornerRadius(12);
    platform::Layer& own = layer();
    // The shadow goes on the outer layer because mainView, which carries the rounded shape, clips
    // to its bounds and is masked.
    own.setShadowOpacity(0.25);
    own.setShadowOffset({1, 1});
    own.setShadowColor(Color::rgba(0, 0, 0, 0.3));
    own.setShadowRadius(12);

    mainView = std::make_shared<platform::View>(bounds());
    mainView->setBackgroundColor(contentColor);
    mainView->layer().setCornerRadius(kCornerRadius_);
    mainView->setClipsToBounds(true);
    addSubview(mainView);

    // The table leaves a kArrowHeight strip at top and bottom, so its rows never overlap the arrow
    // whichever edge it is on.
    contentView = std::make_shared<platform::TableView>(
        Rect(0, kArrowHeight, width, height - 2 * kArrowHeight), platform::TableViewStyle::Plain);
    contentView->setRowHeight(kButtonHeight);
    contentView->setBackgroundColor(Color::clear());
    auto self = std::static_pointer_cast<PopMenu>(shared_from_this());
    // The aliasing constructor gives the table pointers that share ownership with the menu while
    // pointing at its data source and delegate bases.
    contentView->setDataSource(std::shared_ptr<platform::TableViewDataSource>(self, this));
    contentView->setDelegate(std::shared_ptr<platform::TableViewDelegate>(self, this));
    // Only menus of more than five titles bounce; setVisibleHeight turns bouncing on once rows are
    // cut off.
    contentView->setBounces(titles.size() > 5);
    auto footer = std::make_shared<platform::View>();
    footer->setBackgroundColor(Color::clear());
    contentView->setTableFooterView(footer);
    // A single row gets no separators. willDisplayCell resets this table-wide style for each row
    // it shows.
    contentView->setSeparatorStyle(titles.size() == 1
                                       ? platform::TableViewSeparatorStyle::None
                                       : platform::TableViewSeparatorStyle::SingleLine);
    contentView->setSeparatorColor(separatorColor);
    mainView->addSubview(contentView);

    // bgView covers the whole screen, tinted 10% black unless a colour is given, and takes touches
    // so that a tap outside the menu closes it.
    bgView = std::make_shared<platform::ImageView>(bgImg);
    bgView->setFrame(screenBounds());
    bgView->setUserInteractionEnabled(true);
    bgView->setBackgroundColor(bgColor.value_or(Color::rgba(0, 0, 0, 0.1)));
    bgView->setAlpha(0);
    // The closure holds the menu weakly. bgView is owned by the menu, so a strong capture would
    // keep the menu alive through its own recogniser.
    std::weak_ptr<PopMenu> weak = self;
    bgView->addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
            if (auto menu = weak.lock())
                menu->dismiss();
        }));
}

// ---- Settings --------------------------------------------------------------------------

void PopMenu::setType(long type) {
    // Type 1 picks the dark palette and any other value the light one. The built views must exist,
    // because both are used at once.
    type_ = type;
    if (type == 1) {
        textColor_ = Color::white(2.0 / 3);
        contentColor = Color::rgba(0.25, 0.27, 0.29);
        separatorColor = Color::rgba(1, 1, 1, 0.1);
    } else {
        textColor_ = Color::black();
        contentColor = Color::whiteColor();
        separatorColor = Color::rgba(0, 0, 0, 0.1);
    }
    mainView->setBackgroundColor(contentColor);
    contentView->reloadData();
}

void PopMenu::setFontSize(double size) {
    fontSize_ = size;
    contentView->reloadData();
}

void PopMenu::setTextColor(const Color& color) {
    textColor_ = color;
    contentView->reloadData();
}

void PopMenu::setDismissOnTouchOutside(bool dismiss) {
    dismissOnTouchOutside_ = dismiss;
    // Only turning the flag off acts: every recogniser on bgView goes, so outside taps are
    // swallowed without closing. Turning it back on only records the flag.
    if (!dismiss) {
        // The loop runs over a copy because each removal changes bgView's own list.
        for (const auto& recognizer : std::vector(bgView->gestureRecognizers()))
            bgView->removeGestureRecognizer(recognizer);
    }
}

void PopMenu::setIsShowShadow(bool show) {
    isShowShadow_ = show;
    // Only hiding acts. Showing again records the flag and leaves the shadow cleared.
    if (!show) {
        layer().setShadowOpacity(0);
        layer().setShadowOffset({0, 0});
        layer().setShadowRadius(0);
    }
}

void PopMenu::setOffset(double offset) {
    offset_ = offset;
    // A negative offset moves nothing here. A positive one pushes the menu away from its anchor,
    // up when it lies above and down when below, and the menu is then brought back inside the
    // screen.
    const double by = std::max(offset, 0.0);
    const Rect f = frame();
    moveTo(f.origin.x, liesAboveAnchor() ? f.origin.y - by : f.origin.y + by);
    keepOnScreen();
}

void PopMenu::setCornerRadius(double radius) {
    kCornerRadius_ = radius;
    // build calls this before mainView exists; at that point only the radius is stored.
    if (!mainView)
        return;
    auto mask = drawMaskLayer();
    // A menu above its anchor uses the mask turned by π, so its arrow points down.
    if (liesAboveAnchor())
        mask->setAffineTransform(platform::AffineTransform::rotation(kPi));
    mainView->layer().setMask(mask);
}

// ---- Placing ---------------------------------------------------------------------------

void PopMenu::moveTo(double x, double y) {
    setFrame(Rect(x, y, frame().width(), frame().height()));
}

void PopMenu::keepOnScreen() {
    const Rect screen = screenBounds();
    const Rect f = frame();
    // A menu wider than the screen lands on the left edge: on a screen from 0 to 375, a 400-wide
    // menu gets min(x, −25) and then max(0, …), which is 0.
    const double x = std::max(screen.minX(), std::min(f.origin.x, screen.maxX() - f.width()));
    const double y = std::max(screen.minY(), std::min(f.origin.y, screen.maxY() - f.height()));
    if (x != f.origin.x || y != f.origin.y)
        moveTo(x, y);
}

void PopMenu::keepInPlacementArea() {
    // Without a placement or preferred area, the clamp from keepOnScreen stands.
    if (!placementArea_ && !preferredArea_)
        return;
    // The placement area is cut to the screen, and an area wholly off screen leaves the menu where
    // it is.
    Rect area = placementArea_ ? placementArea_->intersection(screenBounds()) : screenBounds();
    if (area.isEmpty())
        return;
    if (preferredArea_) {
        // Shortening is the last resort: a menu that does not fit whole
        // where it would rather lie takes the room of the whole area.
        const Rect preferred = preferredArea_->intersection(area);
        // The preferred area is used only when the whole menu fits in it. Otherwise the larger
        // area applies and may shorten the menu.
        if (!preferred.isEmpty() && frame().height() <= preferred.height() &&
            frame().width() <= preferred.width())
            area = preferred;
    }
    if (frame().height() > area.height()) {
        // The last row shows by half, so that a person sees there is more
        // to scroll to; at least one row shows.
        const double fits = (area.height() - 2 * kArrowHeight) / kButtonHeight;
        // With room for 4.2 rows, fits − 0.5 floors to 3, so 3.5 rows show. Room for 5.5 shows
        // 5.5, and anything under 1.5 shows one whole row.
        const double rows = fits < 1.5 ? 1.0 : std::floor(fits - 0.5) + 0.5;
        setVisibleHeight(2 * kArrowHeight + rows * kButtonHeight);
    }
    // Opened above its anchor for want of room below the screen, a menu
    // that has no room above in the area but has below hangs below: moved
    // down only far enough to fit, it would lie over its own button.
    const double height = frame().height();
    // aboveY is where the menu sits above its anchor after clearance and offset, and belowY is
    // where it would hang below. The menu flips only when the first misses the area and the second
    // fits.
    const double aboveY = anchorPoint.y - clearance_ - height - std::max(offset_, 0.0);
    const double belowY = anchorPoint.y + std::max(offset_, 0.0);
    if (liesAboveAnchor() && aboveY < area.minY() && belowY + height <= area.maxY()) {
        // Mirroring the arrow undoes the mirroring made when the menu flipped above, so the
        // unrotated mask puts the tip back at the same x. Width 200, position 140 and arrow width
        // 20 give 40.
        kArrowPosition = frame().width() - kArrowPosition - kArrowWidth;
        moveTo(frame().origin.x, belowY);
        mainView->layer().setMask(drawMaskLayer());
        // The grow and shrink animations then start from the new arrow and edge.
        determineAnchorPoint();
    }
    const Rect f = frame();
    const double x = std::max(area.minX(), std::min(f.origin.x, area.maxX() - f.width()));
    const double y = std::max(area.minY(), std::min(f.origin.y, area.maxY() - f.height()));
    if (x != f.origin.x || y != f.origin.y)
        moveTo(x, y);
}

void PopMenu::setVisibleHeight(double height) {
    const Rect f = frame();
    if (height == f.height())
        return;
    const bool above = liesAboveAnchor();
    setFrame(Rect(f.origin.x, f.origin.y, f.width(), height));
    mainView->setFrame(bounds());
    // The table keeps its kArrowHeight strips, so only its row area shrinks.
    contentView->setFrame(Rect(0, kArrowHeight, f.width(), height - 2 * kArrowHeight));
    // Rows that no longer show are scrolled to.
    contentView->setBounces(true);
    auto mask = drawMaskLayer();
    if (above)
        mask->setAffineTransform(platform::AffineTransform::rotation(kPi));
    mainView->layer().setMask(mask);
}

void PopMenu::setArrowPointingWhere(Point point) {
    anchorPoint = point;
    const Rect screen = screenBounds();
    const double width = frame().width();
    // The arrow, at its current position, is put over point.x, and the menu then keeps
    // kScreenMargin from both sides of the screen. The top edge, where the unrotated arrow points,
    // goes to point.y.
    double x = point.x - kArrowPosition - kArrowWidth / 2;
    if (x + width > screen.width() - kScreenMargin)
        x = screen.width() - kScreenMargin - width;
    else if (x < kScreenMargin)
        x = kScreenMargin;
    moveTo(x, point.y);

    const double r = kCornerRadius_;
    // The arrow stays between the rounded corners. With radius 12 as build sets it, a 140-wide
    // menu clamped to x 225 on a 375-wide screen, aimed at 360, lies past 225 + 140 − 12 = 353, so
    // the arrow stops at 128 − kArrowWidth, short of the point.
    if (point.x >= x + r && point.x <= x + width - r)
        kArrowPosition = point.x - x - kArrowWidth / 2;
    else if (point.x < x + r)
        kArrowPosition = r;
    else
        kArrowPosition = width - r - kArrowWidth;
}

std::shared_ptr<platform::ShapeLayer> PopMenu::drawMaskLayer() const {
    const double W = frame().width(), H = frame().height(), r = kCornerRadius_, a = kArrowHeight,
                 P = kArrowPosition, w = kArrowWidth;
    const auto ccw = platform::ArcDirection::CounterClockwise;
    platform::Path path;
    // The outline is a rounded rectangle from y = a to H − a, with the arrow rising from its top
    // edge to y = 0. The bottom strip of height a stays outside the mask, and a π turn swaps the
    // two strips.
    path.moveTo({0, a + r});
    path.lineTo({0, H - a - r});
    path.addArc({r, H - a - r}, r, -kPi, -3 * kPi / 2, ccw);
    path.lineTo({W - r, H - a});
    path.addArc({W - r, H - a - r}, r, -3 * kPi / 2, -2 * kPi, ccw);
    path.lineTo({W, a + r});
    path.addArc({W - r, a + r}, r, 0, -kPi / 2, ccw);
    path.lineTo({P + w, a});
    path.lineTo({P + w / 2, 0});  // the arrow's tip
    path.lineTo({P, a});
    path.lineTo({r, a});
    path.addArc({r, a + r}, r, -kPi / 2, -kPi, ccw);
    path.close();
    auto mask = platform::ShapeLayer::make();
    // Before mainView exists, the mask takes the menu's own size.
    mask->setFrame(mainView ? mainView->bounds() : Rect(0, 0, W, H));
    mask->path = path;
    return mask;
}

void PopMenu::determineAnchorPoint() {
    const double width = frame().width();
    // The animation anchor sits under the arrow across the width: position 60 of 200 gives 0.3. It
    // sits on the bottom edge when the menu runs past the screen's bottom, and on the top edge
    // otherwise.
    const bool belowScreen = frame().maxY() > screenBounds().maxY();
    setAnimationAnchorPoint(
        {width > 0 ? std::fabs(kArrowPosition / width) : 0.5, belowScreen ? 1.0 : 0.0});
}

void PopMenu::setAnimationAnchorPoint(Point point) {
    const Rect kept = frame();
    // Changing the anchor point can move the frame, so the frame is saved and restored to keep the
    // menu where placement left it.
    layer().setAnchorPoint(point);
    setFrame(kept);
}

std::shared_ptr<platform::ShapeLayer> PopMenu::getMaskLayerWithPoint(Point point) {
    setArrowPointingWhere(point);
    auto mask = drawMaskLayer();
    determineAnchorPoint();
    // A bottom within kRoomBelow of the screen's bottom flips the menu above the point. With a
    // screen bottom at 812, point.y 600 and height 300, 900 + 120 passes 812, so the menu moves to
    // y 300 with a mirrored arrow and a turned mask.
    if (frame().maxY() + kRoomBelow > screenBounds().maxY()) {
        kArrowPosition = frame().width() - kArrowPosition - kArrowWidth;
        mask = drawMaskLayer();
        mask->setAffineTransform(platform::AffineTransform::rotation(kPi));
        moveTo(frame().origin.x, point.y - frame().height());
    }
    const Rect f = frame();
    // Unlike setOffset, offset_ is applied here as it stands, away from the anchor in either
    // direction.
    moveTo(f.origin.x, liesAboveAnchor() ? f.origin.y - offset_ : f.origin.y + offset_);
    return mask;
}

void PopMenu::showPop(const std::shared_ptr<platform::View>& view) {
    const bool pad = isPad();
    Point anchor;
    double anchorHeight = 0;
    if (view) {
        // The anchor is the bottom centre of the view in window coordinates, and the view's height
        // is kept for the clearance.
        const Rect inWindow = view->convertRectTo(view->bounds(), nullptr);
        anchor = {inWindow.midX(), inWindow.maxY()};
        anchorHeight = inWindow.height();
    } else {
        const Rect screen = screenBounds();
        // With no view, the anchor sits half a menu above the screen's centre, so an unflipped
        // menu is centred.
        anchor = {screen.midX(), screen.midY() - frame().height() / 2};
    }
    mainView->layer().setMask(getMaskLayerWithPoint(anchor));
    // A menu that flipped above is lifted by the anchor view's height, or 1.5 times it on a pad,
    // so it clears the view instead of covering it from the view's bottom edge.
    clearance_ = anchorHeight * (pad ? 1.5 : 1);
    if (liesAboveAnchor())
        moveTo(frame().origin.x, frame().origin.y - clearance_);
    const double leading = AppGlobals::shared().leadingLayoutConstant + (pad ? 50 : 25);
    // The menu is pushed right of AppGlobals' leading layout constant plus 25, or plus 50 on a
    // pad.
    if (frame().origin.x < leading)
        moveTo(leading, frame().origin.y);
    keepOnScreen();
    // The area clamp runs last, so a placement area wins over the plain screen clamp.
    keepInPlacementArea();
    platform::log("self.x %f, self.y %f", frame().origin.x, frame().origin.y);
    show();
}

void PopMenu::showAtPoint(Point point) {
    mainView->layer().setMask(getMaskLayerWithPoint(point));
    keepOnScreen();
    keepInPlacementArea();
    show();
}

void PopMenu::show() {
    auto self = std::static_pointer_cast<PopMenu>(shared_from_this());
    if (auto window = platform::Application::shared().keyWindow()) {
        // bgView goes in first so the menu lies on top of it. Without a key window nothing is
        // added, but the animation still runs.
        window->addSubview(bgView);
        window->addSubview(self);
    }
    // The menu starts at scale 0.1 and grows to full size while it and bgView fade in.
    setTransform(shrunk());
    View::animate(kAnimationSeconds, [self] {
        self->setTransform(platform::AffineTransform::identity());
        self->setAlpha(1);
        self->bgView->setAlpha(1);
    });
}

void PopMenu::dismiss() {
    // The guard makes repeated closes, such as an outside tap during the close, do nothing,
    // including a second popMenuClosed.
    if (dismissing_)
        return;
    dismissing_ = true;
    // The delegate hears of the close at once, before the animation starts.
    if (auto listener = delegate.lock())
        listener->popMenuClosed(*this);
    // The closing animation lives on the menu's own layer: holding the menu
    // strongly there would keep it, its table and its cells alive for ever
    // when the app ends before the animation runs out. While it is shown the
    // window holds it.
    std::weak_ptr<PopMenu> weak = std::static_pointer_cast<PopMenu>(shared_from_this());
    View::animate(
        kAnimationSeconds,
        [weak] {
            if (auto menu = weak.lock()) {
                menu->setTransform(shrunk());
                menu->setAlpha(0);
                menu->bgView->setAlpha(0);
            }
        },
        [weak](bool) {
            if (auto menu = weak.lock()) {
                // The delegate is dropped and both views are removed only once the animation ends.
                menu->delegate.reset();
                menu->bgView->removeFromSuperview();
                menu->removeFromSuperview();
            }
        });
}

std::shared_ptr<platform::TableViewCell> PopMenu::getLastVisibleCell() {
    std::vector<platform::IndexPath> rows = contentView->indexPathsForVisibleRows();
    if (rows.empty())
        return nullptr;
    // The highest index among the visible rows gives the bottom cell, whatever order the table
    // lists them in; with no row visible the result is null.
    return contentView->cellForRow(*std::max_element(rows.begin(), rows.end()));
}

// ---- Rows ------------------------------------------------------------------------------

int PopMenu::numberOfRows(platform::TableView&, int) {
    // One section is assumed, and the section number is ignored.
    return rowCount();
}

std::shared_ptr<platform::TableViewCell> PopMenu::cellForRow(platform::TableView& tableView,
                                                             const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<PopMenuCell>(
        tableView.dequeueReusableCell(PopMenuCell::kReuseIdentifier));
    // A reusable cell is tried first, then one from the layout file, then a plain PopMenuCell.
    if (!cell)
        cell = PopMenuCell::loadFromLayoutFile();
    if (!cell)
        cell = std::make_shared<PopMenuCell>();
    const bool pad = isPad();
    const size_t row = static_cast<size_t>(indexPath.row);
    // The outlets are weak, and any that is missing from the cell is skipped.
    auto widthPin = cell->iconViewWidthLayout.lock();
    auto gapPin = cell->iconViewTrailingLayout.lock();
    auto icon = cell->iconView.lock();
    if (hasIcons()) {
        if (widthPin)
            widthPin->setConstant(pad ? 50 : 30);
        if (gapPin)
            gapPin->setConstant(pad ? 15 : 10);
        if (icon)
            icon->setImage(icons[row]);
    } else {
        // A width of 0 collapses the icon, so the text starts after the gap alone: 20 on a pad, 10
        // otherwise.
        if (widthPin)
            widthPin->setConstant(0);
        if (gapPin)
            gapPin->setConstant(pad ? 20 : 10);
        if (icon)
            icon->setImage(platform::Image());
    }
    if (auto label = cell->txtLabel.lock())
        label->setText(row < titles.size() ? titles[row] : std::string());
    if (auto indicator = cell->indicatorView.lock()) {
        const char* name = "indicator_grey";
        // Radio marks appear only when a selected index was given; the chosen row gets the on mark
        // and every other row the off mark.
        if (showSelected)
            name = static_cast<long>(row) == selectedIdx ? "radioon-white" : "radiooff-white";
        indicator->setImage(platform::imageNamed(name));
    }
    cell->setBackgroundColor(Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

void PopMenu::willDisplayCell(platform::TableView& tableView, platform::TableViewCell&,
                              const platform::IndexPath& indexPath) {
    // The separator style is table-wide, so the row shown last decides it: SingleLine right after
    // the final row shows, None after any other row.
    const bool last = indexPath.row == tableView.numberOfRows(indexPath.section) - 1;
    tableView.setSeparatorStyle(last ? platform::TableViewSeparatorStyle::SingleLine
                                     : platform::TableViewSeparatorStyle::None);
}

void PopMenu::didSelectRow(platform::TableView& tableView, const platform::IndexPath& indexPath) {
    // A row tapped while the menu closes is not a choice.
    if (dismissing_)
        return;
    tableView.deselectRow(indexPath, true);
    auto listener = delegate.lock();
    // When closing on select, dismiss sends popMenuClosed before the delegate hears
    // popMenuDidSelectedAtIndex for the row.
    if (dismissOnSelected_)
        dismiss();
    if (listener)
        listener->popMenuDidSelectedAtIndex(indexPath.row, *this);
}
