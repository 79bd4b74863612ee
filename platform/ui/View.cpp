/*
 * Implements the view tree on top of its backing layer. Geometry reads and writes go to the
 * layer's model state. Subviews are held as shared pointers, while each child keeps a raw back
 * pointer to its superview. Layout is a top-down pass driven by two flags that setNeedsLayout
 * raises up the chain. Point conversion walks the superview pointers to the root and applies each
 * layer's anchor, position and affine transform; hit testing descends front to back through the
 * same mapping. Pins are solved per axis inside layoutSubviews, and layout-file properties are
 * matched by name onto the setters.
 */
#include "platform/ui/View.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>

#include "platform/ui/GestureRecognizer.hpp"
#include "platform/ui/LayoutConstraint.hpp"
#include "platform/ui/LayoutValue.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"

namespace platform {

// Places content of size c in rect b. The scaling modes scale about the centre of b; the rest keep
// c's size and put each axis at an edge or the centre. Empty or negative content returns b.
// Example: b = (0, 0, 100, 50), c = 20×20 and ScaleAspectFit give s = min(5, 2.5) = 2.5 and the
// rect (25, 0, 50, 50).
Rect rectForContentMode(ContentMode mode, const Rect& b, Size c) {
    if (c.width <= 0 || c.height <= 0)
        return b;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            double sx = b.width() / c.width, sy = b.height() / c.height;
            double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            double w = c.width * s, h = c.height * s;
            return Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
        }
        default:
            break;
    }
    // Centre is the default on both axes; the two switches below override y and x independently,
    // so a corner mode such as TopLeft matches one case in each.
    double x = b.midX() - c.width / 2, y = b.midY() - c.height / 2;
    switch (mode) {
        case ContentMode::Top:
        case ContentMode::TopLeft:
        case ContentMode::TopRight:
            y = b.minY();
            break;
        case ContentMode::Bottom:
        case ContentMode::BottomLeft:
        case ContentMode::BottomRight:
            y = b.maxY() - c.height;
            break;
        default:
            break;
    }
    switch (mode) {
        case ContentMode::Left:
        case ContentMode::TopLeft:
        case ContentMode::BottomLeft:
            x = b.minX();
            break;
        case ContentMode::Right:
        case ContentMode::TopRight:
        case ContentMode::BottomRight:
            x = b.maxX() - c.width;
            break;
        default:
            break;
    }
    return Rect(x, y, c.width, c.height);
}

// The frame's size becomes bounds at origin (0, 0), and its midpoint becomes the layer position;
// the layer gets a raw back pointer to this view.
View::View(const Rect& frame) : layer_(std::make_shared<Layer>()) {
    layer_->view_ = this;
    layer_->model_.bounds = Rect(0, 0, frame.size.width, frame.size.height);
    layer_->model_.position = {frame.midX(), frame.midY()};
}

// Clears the raw back pointers held by the layer, the subviews, the pins and the recognizers,
// since those objects can outlive this view through their other shared owners.
View::~View() {
    layer_->view_ = nullptr;
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
    for (auto& pin : pins_)
        pin->view_ = nullptr;
    for (auto& r : recognizers_)
        r->view_ = nullptr;
}

// ---- Geometry -----------------------------------------------------------------

void View::setFrame(const Rect& frame) {
    // boundsSizeChanged runs only when the size changes, not when only the origin moves.
    Size old = bounds().size;
    layer_->setFrame(frame);
    if (bounds().size != old)
        boundsSizeChanged();
}

void View::setBounds(const Rect& b) {
    Size old = bounds().size;
    layer_->setBounds(b);
    if (bounds().size != old)
        boundsSizeChanged();
}

// Uses the nearest view in the superview chain that has its own tint, starting with this one; with
// none, a fixed default colour is returned.
Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_)
            return *v->tintColor_;
    }
    return Color::rgba8(0, 122, 255);
}

// ---- Tree -------------------------------------------------------------------

std::shared_ptr<View> View::superview() const {
    if (!superview_)
        return nullptr;
    // superview_ is raw, so shared ownership is recovered through shared_from_this, which needs
    // the superview to be held by a shared_ptr already.
    return std::static_pointer_cast<View>(superview_->shared_from_this());
}

// Inserts view at index, clamped to the end; null or this view itself is ignored. A view that is
// already a child is only reordered, and the index refers to the list before removal: moving B to
// 3 in [A, B, C, D] erases it from 1, lowers 3 to 2 and gives [A, C, B, D]. A reorder sends no
// move callbacks.
void View::attach(const std::shared_ptr<View>& view, size_t index) {
    if (!view || view.get() == this)
        return;
    Layer::noteChange();
    std::shared_ptr<Window> oldWindow = view->window();
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t from = static_cast<size_t>(it - subviews_.begin());
        subviews_.erase(it);
        if (index > from)
            --index;
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                         view);
        return;
    }
    // Holds the view alive while it leaves its old superview, whose list may have been its only
    // owner.
    std::shared_ptr<View> keep = view;
    // The view hears willMoveToSuperview while still in its old parent; detachFromSuperview sends
    // no move callbacks of its own, so didMoveToSuperview fires once for the whole move.
    view->willMoveToSuperview(this);
    if (view->superview_)
        view->detachFromSuperview();
    view->superview_ = this;
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())),
                     view);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    setNeedsLayout();
    // What the added view still has to lay out is reached from here now.
    if (view->subtreeNeedsLayout_) {
        // Cleared first because noteSubtreeNeedsLayout stops at any view already marked; this way
        // the walk starts at the added view and marks this view and its ancestors.
        view->subtreeNeedsLayout_ = false;
        view->noteSubtreeNeedsLayout();
    }
    // Window callbacks go down the added subtree only when its root window differs from before, so
    // a move within one window sends none.
    if (view->window() != oldWindow)
        view->notifyWindowChange();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    attach(view, index);
}

// When the sibling is not a child, the view goes to the front (end of the list);
// insertSubviewBelow uses the back (index 0) instead.
void View::insertSubviewAbove(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        addSubview(view);
        return;
    }
    attach(view, static_cast<size_t>(it - subviews_.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view,
                              const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end()) {
        insertSubview(view, 0);
        return;
    }
    attach(view, static_cast<size_t>(it - subviews_.begin()));
}

// Takes this view out of its superview's list without move callbacks or window notification;
// attach and removeFromSuperview send those around it. noteChange runs even when there is no
// superview.
void View::detachFromSuperview() {
    Layer::noteChange();
    View* super = superview_;
    if (!super)
        return;
    super->willRemoveSubview(this);
    auto& list = super->subviews_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == this; });
    // Cleared before the erase, because erasing can release the last shared owner of this view,
    // after which no member may be touched.
    superview_ = nullptr;
    if (it != list.end())
        list.erase(it);
}

// keep stops the erase in detachFromSuperview from destroying this view mid-call. Editing inside
// the subtree is forced to end before it leaves a window, and window callbacks run only if it had
// one.
void View::removeFromSuperview() {
    if (!superview_)
        return;
    auto keep = std::static_pointer_cast<View>(shared_from_this());
    bool hadWindow = window() != nullptr;
    if (hadWindow)
        endEditing(true);
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow)
        notifyWindowChange();
}

// Re-attaching an existing child only reorders it; a view that is not a child is ignored.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview_ == this)
        attach(view, subviews_.size());
}

// One process-wide counter; being atomic, concurrent callers each get a distinct value, and the
// first value returned is 1.
uint64_t View::nextDisplayGeneration() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void View::setContentMode(ContentMode mode) {
    if (mode == contentMode_)
        return;
    contentMode_ = mode;
    setNeedsDisplay();
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = color;
    setNeedsDisplay();
}

// Moves the listed children to the end in the order given, keeping the others' relative order.
// Each call stamps a new pass number into frontMark_, which skips duplicates and non-children and
// lets stable_partition pick out the movers. Example: subviews [A, B, C, D] and views [C, A, C]
// give moving [C, A], and the result is [B, D, C, A].
void View::bringSubviewsToFront(const std::vector<std::shared_ptr<View>>& views) {
    Layer::noteChange();
    static uint64_t passes = 0;
    const uint64_t pass = ++passes;
    std::vector<std::shared_ptr<View>> moving;
    moving.reserve(views.size());
    for (const auto& v : views) {
        if (v && v->superview_ == this && v->frontMark_ != pass) {
            v->frontMark_ = pass;
            moving.push_back(v);
        }
    }
    if (moving.empty())
        return;
    auto staying = std::stable_partition(subviews_.begin(), subviews_.end(),
                                         [pass](const auto& v) { return v->frontMark_ != pass; });
    // The tail after the partition holds the movers in their old order; overwriting it with moving
    // gives the requested order, and the sizes match because moving holds each mover once.
    std::move(moving.begin(), moving.end(), staying);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview_ == this)
        attach(view, 0);
}

// Preorder depth-first: this view, then each subview's whole subtree in list order, so the first
// match in that order wins.
std::shared_ptr<View> View::viewWithTag(int64_t tag) {
    if (tag_ == tag)
        return std::static_pointer_cast<View>(shared_from_this());
    for (const auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->superview_) {
        if (v == ancestor)
            return true;
    }
    return false;
}

// Climbs to the root; there is a window only if the root is a Window, which may be this view
// itself.
std::shared_ptr<Window> View::window() const {
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    if (auto* w = dynamic_cast<const Window*>(v)) {
        return std::static_pointer_cast<Window>(const_cast<Window*>(w)->shared_from_this());
    }
    return nullptr;
}

// Notifies this view before its subviews, iterating a copy so that a callback that changes
// subviews_ does not disturb the loop.
void View::notifyWindowChange() {
    didMoveToWindow();
    for (const auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        sub->notifyWindowChange();
}

// ---- Coordinates ------------------------------------------------------------------

Point View::pointToSuperview(Point p) const {
    // Maps a bounds point into the superview: subtract the anchor's position in bounds, apply the
    // affine part of the transform, then add the layer position. Example: bounds (0, 0, 100, 50),
    // anchor (0.5, 0.5), position (200, 100) and an identity transform map (0, 0) to (150, 75).
    const LayerState& m = layer_->model();
    Point q{p.x - (m.bounds.origin.x + m.anchorPoint.x * m.bounds.size.width),
            p.y - (m.bounds.origin.y + m.anchorPoint.y * m.bounds.size.height)};
    Point t = m.transform.affine().apply(q);
    return {m.position.x + t.x, m.position.y + t.y};
}

// Undoes the steps of pointToSuperview in reverse order, with the inverted affine part in place of
// the transform.
Point View::pointFromSuperview(Point p) const {
    const LayerState& m = layer_->model();
    Point t{p.x - m.position.x, p.y - m.position.y};
    Point q = m.transform.affine().inverted().apply(t);
    return {q.x + m.bounds.origin.x + m.anchorPoint.x * m.bounds.size.width,
            q.y + m.bounds.origin.y + m.anchorPoint.y * m.bounds.size.height};
}

// Goes up to the root of this view's own tree; a null view means root coordinates, else the point
// is brought down into view. The result is only a point in view when both views have the same
// root, since each half maps against its own.
Point View::convertPointTo(Point p, const View* view) const {
    const View* root = this;
    for (; root->superview_; root = root->superview_)
        p = root->pointToSuperview(p);
    if (!view)
        return p;
    return view->convertPointFrom(p, nullptr);
}

// Collects every view below the root, then applies pointFromSuperview from the topmost one down to
// this view, the reverse of convertPointTo.
Point View::convertPointFrom(Point p, const View* view) const {
    if (view)
        p = view->convertPointTo(p, nullptr);
    std::vector<const View*> chain;
    for (const View* v = this; v->superview_; v = v->superview_)
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = (*it)->pointFromSuperview(p);
    return p;
}

namespace {
template <typename F>
Rect mapRect(const Rect& r, F f) {
    const Point corners[4] = {f(Point{r.minX(), r.minY()}), f(Point{r.maxX(), r.minY()}),
                              f(Point{r.minX(), r.maxY()}), f(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

Rect View::convertRectTo(const Rect& rect, const View* view) const {
    return mapRect(rect, [&](Point p) { return convertPointTo(p, view); });
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const {
    return mapRect(rect, [&](Point p) { return convertPointFrom(p, view); });
}

// ---- Layout -------------------------------------------------------------------------

void View::setNeedsLayout() {
    // Marks this view and raises the subtree flag on it and its ancestors, so the next
    // layoutIfNeeded from any of them reaches it.
    needsLayout_ = true;
    noteSubtreeNeedsLayout();
}

void View::noteSubtreeNeedsLayout() {
    // Every view above one so marked is marked too: the walk stops at the
    // first that already is.
    for (View* v = this; v && !v->subtreeNeedsLayout_; v = v->superview_)
        v->subtreeNeedsLayout_ = true;
}

// Both flags are cleared before layoutSubviews runs, so a setNeedsLayout made during layout marks
// the view again for a later pass instead of being lost. The owning controller's hooks bracket
// layoutSubviews only when this view is that controller's root view.
void View::layoutIfNeeded() {
    if (!subtreeNeedsLayout_)
        return;
    subtreeNeedsLayout_ = false;
    if (needsLayout_) {
        needsLayout_ = false;
        auto controller = controller_.lock();
        if (controller && controller->view_.get() == this) {
            controller->viewWillLayoutSubviews();
            layoutSubviews();
            controller->viewDidLayoutSubviews();
        } else {
            layoutSubviews();
        }
    }
    // A subview laid out may add or take off others: the list as it was.
    std::vector<std::shared_ptr<View>> marked;
    for (const auto& sub : subviews_) {
        if (sub->subtreeNeedsLayout_)
            marked.push_back(sub);
    }
    // Only children marked at this point are visited; any that the calls below mark stay flagged
    // for the next pass.
    for (const auto& sub : marked)
        sub->layoutIfNeeded();
}

// The base layout only solves pins, so an override that skips it leaves pinned subviews unplaced.
void View::layoutSubviews() {
    applyPins();
}

// Keeps the frame origin and takes sizeThatFits of the current bounds size as the new size.
void View::sizeToFit() {
    Size s = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

// Sets the pin's raw back pointer to this view and invalidates it; there is no duplicate check, so
// adding one pin twice lists it twice.
void View::addPin(const std::shared_ptr<LayoutConstraint>& pin) {
    if (!pin)
        return;
    pin->view_ = this;
    pins_.push_back(pin);
    pin->invalidate();
}

// Invalidates the pin while its view is still set, then clears the back pointer; a pin not on this
// view is ignored.
void View::removePin(const std::shared_ptr<LayoutConstraint>& pin) {
    auto it = std::find(pins_.begin(), pins_.end(), pin);
    if (it == pins_.end())
        return;
    pin->invalidate();
    pin->view_ = nullptr;
    pins_.erase(it);
}

namespace {

// Width and Height give an extent, the other attributes a coordinate in the rect's own space.
double edgeOf(const Rect& r, LayoutAttribute a) {
    switch (a) {
        case LayoutAttribute::Leading:
            return r.minX();
        case LayoutAttribute::Trailing:
            return r.maxX();
        case LayoutAttribute::Top:
            return r.minY();
        case LayoutAttribute::Bottom:
            return r.maxY();
        case LayoutAttribute::CenterX:
            return r.midX();
        case LayoutAttribute::CenterY:
            return r.midY();
        case LayoutAttribute::Width:
            return r.width();
        case LayoutAttribute::Height:
            return r.height();
    }
    return 0;
}

// Solves one axis from the pins on it: start and length along the axis.
void solveAxis(const std::optional<double>& lead, const std::optional<double>& trail,
               const std::optional<double>& centre, std::optional<double> length, double& start,
               double& size) {
    // Without an explicit length, two pinned edges give it: lead and trail first, then lead and
    // centre, then trail and centre; with fewer, the current size stays. Lengths below zero become
    // 0. The start prefers lead, then trail, then centre, and keeps its old value when none is
    // pinned. Example: lead 10 and centre 60 give length 2 × 50 = 100 and start 10.
    if (!length) {
        if (lead && trail) {
            length = *trail - *lead;
        } else if (lead && centre) {
            length = 2 * (*centre - *lead);
        } else if (trail && centre) {
            length = 2 * (*trail - *centre);
        }
    }
    if (length)
        size = std::max(0.0, *length);
    if (lead) {
        start = *lead;
    } else if (trail) {
        start = *trail - size;
    } else if (centre) {
        start = *centre - size / 2;
    }
}

}  // namespace

void View::applyPins() {
    // Each pinned subview is placed once per pass; a pin to a sibling places
    // that sibling first, so the file order does not matter.
    std::map<View*, int> state;  // 1 being placed, 2 placed
    // The container has origin 0, so pins measure from the bounds size alone, whatever the bounds
    // origin.
    const Rect container(0, 0, bounds().width(), bounds().height());
    std::function<void(View*)> place = [&](View* v) {
        // A view already being placed returns at once, which breaks a cycle of sibling pins: the
        // view reached again is read at its current frame.
        int& s = state[v];
        if (s != 0)
            return;
        s = 1;
        std::optional<double> lead, trail, centreX, width, top, bottom, centreY, height;
        for (const auto& pin : v->pins_) {
            if (!pin->isActive())
                continue;
            double ref;
            LayoutAttribute a = pin->attribute();
            if (pin->hasSibling()) {
                auto sib = pin->sibling();
                // Pins to a sibling that is gone or is no longer a child of this view are skipped.
                if (!sib || sib->superview_ != this)
                    continue;
                place(sib.get());
                ref = edgeOf(sib->frame(), pin->relatedAttribute());
            } else if (pin->isFixedSize()) {
                ref = 0;
            } else {
                // Against the container the reference is its matching edge, or for Width and
                // Height its size.
                ref = edgeOf(container, a);
            }
            double c = pin->constant();
            // A later pin on the same attribute overwrites an earlier one.
            switch (a) {
                case LayoutAttribute::Leading:
                    lead = ref + c;
                    break;
                // Trailing and Bottom subtract the constant, so a positive constant moves the edge
                // inward: trailing 20 in a container 300 wide puts the right edge at 280.
                case LayoutAttribute::Trailing:
                    trail = ref - c;
                    break;
                case LayoutAttribute::CenterX:
                    centreX = ref + c;
                    break;
                case LayoutAttribute::Width:
                    width = ref + c;
                    break;
                case LayoutAttribute::Top:
                    top = ref + c;
                    break;
                case LayoutAttribute::Bottom:
                    bottom = ref - c;
                    break;
                case LayoutAttribute::CenterY:
                    centreY = ref + c;
                    break;
                case LayoutAttribute::Height:
                    height = ref + c;
                    break;
            }
        }
        // Anything not pinned starts from the current frame, so a view pinned only at its leading
        // edge keeps its width.
        Rect f = v->frame();
        double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
        solveAxis(lead, trail, centreX, width, x, w);
        solveAxis(top, bottom, centreY, height, y, h);
        // Bounds and centre rather than frame, so a transformed view keeps
        // its transform about the place the pins give.
        Rect b = v->bounds();
        if (b.size.width != w || b.size.height != h)
            v->setBounds(Rect(b.origin, Size{w, h}));
        Point c{x + w / 2, y + h / 2};
        // Each setter runs only when its value differs, so a pass that lands the view where it
        // already is changes nothing.
        if (v->center() != c)
            v->setCenter(c);
        // Marked placed only once its frame is set, so siblings pinned to it read the final frame.
        s = 2;
    };
    // Iterates a copy, since setters reached from here may change subviews_.
    for (const auto& sub : std::vector<std::shared_ptr<View>>(subviews_)) {
        if (!sub->pins_.empty())
            place(sub.get());
    }
}

// Each inset is how far the window's unsafe band reaches into this view's box in window
// coordinates, clamped between 0 and the view's extent. Example: a window top inset of 44 with the
// view's box starting at y = 20 gives top 24; starting at y = 60 gives 0.
EdgeInsets View::safeAreaInsets() const {
    auto w = window();
    if (!w)
        return {};
    EdgeInsets wi = w->windowSafeAreaInsets();
    Rect r = convertRectTo(bounds(), nullptr);
    Rect wb = w->bounds();
    EdgeInsets e;
    e.top = std::clamp(wi.top - r.minY(), 0.0, r.height());
    e.left = std::clamp(wi.left - r.minX(), 0.0, r.width());
    e.bottom = std::clamp(r.maxY() - (wb.height() - wi.bottom), 0.0, r.height());
    e.right = std::clamp(r.maxX() - (wb.width() - wi.right), 0.0, r.width());
    return e;
}

// ---- Touches ---------------------------------------------------------------------------

bool View::pointInside(Point p) const {
    return bounds().contains(p);
}

std::shared_ptr<View> View::hitTest(Point p) {
    // A hidden view, one with alpha under 0.01, or one that is not touchable takes no touches, and
    // neither do its subviews. A point outside the bounds also rejects the whole subtree, so part
    // of a subview lying outside its parent is never hit.
    if (isHidden() || alpha() < 0.01 || !isTouchable())
        return nullptr;
    if (!pointInside(p))
        return nullptr;
    // The last subview is in front and is tried first; each subview gets the point in its own
    // coordinates, and this view answers only if none is hit.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& sub = *it;
        if (auto hit = sub->hitTest(sub->pointFromSuperview(p)))
            return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

// A recognizer belongs to one view, so moving it removes it from the old view first; adding one
// already here changes nothing.
void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    if (recognizer->view_ && recognizer->view_ != this) {
        recognizer->view_->removeGestureRecognizer(recognizer);
    }
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end())
        return;
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end())
        return;
    (*it)->view_ = nullptr;
    recognizers_.erase(it);
}

// True when no first responder is inside this subtree, when it resigns, or when force resets it
// anyway; false only when it refuses and force is false.
bool View::endEditing(bool force) {
    auto current = Responder::currentFirstResponder();
    auto* view = dynamic_cast<View*>(current.get());
    if (!view || !view->isDescendantOf(this))
        return true;
    if (view->resignFirstResponder())
        return true;
    if (force) {
        Responder::resetFirstResponder();
        return true;
    }
    return false;
}

// A controller's root view passes to its controller first; any other view goes straight to its
// superview.
std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = controller_.lock()) {
        if (controller->view_.get() == this)
            return controller;
    }
    return superview();
}

// The linked controller is returned only when its root view is this view.
std::shared_ptr<ViewController> View::owningViewController() const {
    auto controller = controller_.lock();
    return controller && controller->view_.get() == this ? controller : nullptr;
}

// ---- Layout-file properties ----------------------------------------------------------

bool View::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    // Returns true only for a known name with a value of the right type; an unknown name or a
    // mismatched value returns false and changes nothing. clipsToBounds and masksToBounds reach
    // the same setter.
    if (name == "backgroundColor") {
        if (auto c = value.color())
            return setBackgroundColor(*c), true;
    } else if (name == "alpha") {
        if (auto n = value.number())
            return setAlpha(*n), true;
    } else if (name == "hidden") {
        if (auto b = value.boolean())
            return setHidden(*b), true;
    } else if (name == "tag") {
        // The number is rounded to the nearest integer, halves away from zero, so 2.5 gives tag 3.
        if (auto n = value.number())
            return setTag(static_cast<int64_t>(std::llround(*n))), true;
    } else if (name == "userInteractionEnabled") {
        if (auto b = value.boolean())
            return setUserInteractionEnabled(*b), true;
    } else if (name == "clipsToBounds" || name == "masksToBounds") {
        if (auto b = value.boolean())
            return setClipsToBounds(*b), true;
    } else if (name == "contentMode") {
        if (auto m = value.contentMode())
            return setContentMode(*m), true;
    } else if (name == "cornerRadius") {
        if (auto n = value.number())
            return layer_->setCornerRadius(*n), true;
    } else if (name == "borderWidth") {
        if (auto n = value.number())
            return layer_->setBorderWidth(*n), true;
    } else if (name == "borderColor") {
        if (auto c = value.color())
            return layer_->setBorderColor(*c), true;
    } else if (name == "tintColor") {
        if (auto c = value.color())
            return setTintColor(*c), true;
    }
    return false;
}

}  // namespace platform
