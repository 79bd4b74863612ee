/*
 * Keeps each card row's first and last flags and asks for a new layout only when a flag changes.
 * On layout it masks the background so that the rows of a section read as one card with rounded
 * outer corners.
 */
#include "library/CardCell.hpp"

#include "core/AppGlobals.hpp"
#include "platform/graphics/Path.hpp"
#include "platform/ui/Layer.hpp"
#include "platform/ui/LayoutFile.hpp"

void CardCell::setIsFirstCell(bool isFirstCell) {
    if (isFirstCell == isFirstCell_)
        return;
    isFirstCell_ = isFirstCell;
    setNeedsLayout();
}

void CardCell::setIsLastCell(bool isLastCell) {
    // The separator is set before the unchanged-flag check, so it is updated on every call, even
    // when no layout is needed.
    if (auto line = separateView.lock())
        line->setHidden(isLastCell);
    if (isLastCell == isLastCell_)
        return;
    isLastCell_ = isLastCell;
    setNeedsLayout();
}

void CardCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    auto background = bgView.lock();
    if (!background)
        return;
    unsigned corners = 0;
    if (isFirstCell_)
        corners |= platform::RectCornerTopLeft | platform::RectCornerTopRight;
    if (isLastCell_)
        corners |= platform::RectCornerBottomLeft | platform::RectCornerBottomRight;
    if (corners == 0) {
        // A middle row drops any mask left over from an earlier use of the reused cell.
        background->layer().setMask(nullptr);
        return;
    }
    const AppGlobals& globals = AppGlobals::shared();
    // On a phone, 20 points come off the layout width for the two margins; for example, a width of
    // 375 gives a card 355 points wide.
    const double width = globals.widthLayoutConstant - (globals.isPad ? 0 : 2 * 10);
    const platform::Rect card(0, 0, width, bounds().height());
    auto mask = platform::ShapeLayer::make();
    mask->setFrame(card);
    mask->path = platform::Path::roundedRect(card, globals.appCornerRadius, corners);
    background->layer().setMask(mask);
}

void CardCell::registerOutlets(platform::OutletRegistry& registry) {
    platform::TableViewCell::registerOutlets(registry);
    registry.outlet("bgView", bgView);
    registry.outlet("separateView", separateView);
}
