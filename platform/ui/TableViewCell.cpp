/*
 * Implements the table row: a white cell with one content view that is kept at the size of the
 * cell's bounds. The cell draws its own highlight fill and separator line, and reports taps to the
 * table that encloses it. A touch toggles the highlight. A touch that ends, not one that is
 * cancelled, also calls the table's cellTapped.
 */
#include "platform/ui/TableViewCell.hpp"

#include "platform/graphics/Canvas.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/TableView.hpp"

namespace platform {

TableViewCell::TableViewCell(std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(Rect(0, 0, 320, 44))) {
    setBackgroundColor(Color::whiteColor());
    addSubview(contentView_);
}

void TableViewCell::setSelected(bool selected, bool animated) {
    selected_ = selected;
}

void TableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
}

std::shared_ptr<TableView> TableViewCell::tableView() const {
    // Walks up the superviews and returns the first one that is a TableView, so a cell nested
    // inside other views still finds its table; returns nullptr when no ancestor is one.
    for (auto v = superview(); v; v = v->superview()) {
        if (auto t = std::dynamic_pointer_cast<TableView>(v))
            return t;
    }
    return nullptr;
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    Rect b = bounds();
    // Keeps the content view filling the cell after any resize of the cell.
    if (contentView_->frame() != b)
        contentView_->setFrame(b);
}

void TableViewCell::draw(Canvas& canvas, const Rect& rect) {
    Rect b = bounds();
    // Style None suppresses the fill even while selected or highlighted; every other style draws
    // the same grey.
    if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None) {
        canvas.fillRect(b, Color::white(0.85));
    }
    if (separator_) {
        // A hairline inset 15 from the leading edge along the bottom: bounds of 320 by 44 give a
        // line at x 15, y 43.5, width 305, height 0.5.
        canvas.fillRect(Rect(b.minX() + 15, b.maxY() - 0.5, b.width() - 15, 0.5), separatorColor_);
    }
}

void TableViewCell::touchesBegan(const Touches& touches) {
    setHighlighted(true, false);
}

void TableViewCell::touchesEnded(const Touches& touches) {
    setHighlighted(false, false);
    // The highlight is cleared before the table is told of the tap.
    if (auto table = tableView())
        table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(const Touches& touches) {
    setHighlighted(false, false);
}

bool TableViewCell::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "reuseIdentifier") {
        if (auto t = value.text())
            return setReuseIdentifier(*t), true;
    } else if (name == "selectionStyle") {
        if (auto t = value.text()) {
            if (*t == "none")
                return setSelectionStyle(TableViewCellSelectionStyle::None), true;
            if (*t == "default")
                return setSelectionStyle(TableViewCellSelectionStyle::Default), true;
            if (*t == "gray")
                return setSelectionStyle(TableViewCellSelectionStyle::Gray), true;
            if (*t == "blue")
                return setSelectionStyle(TableViewCellSelectionStyle::Blue), true;
        }
    }
    // Reached for unknown names and for known names whose value is not text or not one of the
    // listed words.
    return View::setLayoutProperty(name, value);
}

}  // namespace platform
