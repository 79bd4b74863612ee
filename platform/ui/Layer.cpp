/*
 * Layer model setters, the sublayer tree and the running animations. Each setter ignores a value
 * equal to the model's, bumps one process-wide change counter, and inside an animation block
 * records the change, starting from the value the presentation shows now. The tree keeps each
 * layer in at most one sublayers list and points the child back at its parent with a raw pointer.
 * Each added animation is stored as a clone with a serial number. A timer on the main run loop
 * finishes it at its end time. The presentation is the model with every running animation applied
 * in the order they were added.
 */
#include "platform/ui/Layer.hpp"

#include <algorithm>
#include <atomic>

#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/Canvas.hpp"
#include "platform/ui/detail/AnimationContext.hpp"

namespace platform {

// Begin times in addAnimation and the times in presentation are both read from the main run loop,
// so they compare with each other.
double currentMediaTime() {
    return RunLoop::main().now();
}

namespace {
// Serials start at 1 and grow by one with each call. A timer carries the serial of the animation
// it was set for, so a timer left behind by a replaced or removed animation finds nothing in
// finish.
uint64_t nextSerial() {
    static uint64_t serial = 0;
    return ++serial;
}
}  // namespace

// Sublayers held elsewhere outlive this layer. Clearing their back pointer keeps
// removeFromSuperlayer and superlayer() from reaching this layer after it is gone.
Layer::~Layer() {
    for (auto& sub : sublayers_)
        sub->superlayer_ = nullptr;
}

// ---- Setters ------------------------------------------------------------------

namespace {
// One count shared by all layers and by every caller of noteChange. Only whether it moved matters,
// so relaxed loads and increments are used and no other memory is ordered with them.
std::atomic<uint64_t> changes{0};
}  // namespace

uint64_t Layer::changeCount() {
    return changes.load(std::memory_order_relaxed);
}

void Layer::noteChange() {
    changes.fetch_add(1, std::memory_order_relaxed);
}

// The layer keeps nothing of the change itself; the values go to the animation context.
void Layer::changing(const std::string& keyPath, const AnimationValue& before,
                     const AnimationValue& after) {
    detail::recordAnimatedChange(*this, keyPath, before, after);
}

// Sets a model field; inside an animation block the change is animated from
// the value on the screen.
#define LAYER_SET(KEY, FIELD, NEW_VALUE)                         \
    do {                                                         \
        if (model_.FIELD == (NEW_VALUE))                         \
            return;                                              \
        noteChange();                                            \
        if (detail::insideAnimationBlock()) {                    \
            AnimationValue before = *presentation().value(KEY);  \
            model_.FIELD = (NEW_VALUE);                          \
            changing(KEY, before, AnimationValue(model_.FIELD)); \
        } else {                                                 \
            model_.FIELD = (NEW_VALUE);                          \
        }                                                        \
    } while (0)

// The same for one part of a field, without returning.
#define LAYER_SET_PART(KEY, FIELD, NEW_VALUE)                    \
    do {                                                         \
        noteChange();                                            \
        if (detail::insideAnimationBlock()) {                    \
            AnimationValue before = *presentation().value(KEY);  \
            model_.FIELD = (NEW_VALUE);                          \
            changing(KEY, before, AnimationValue(model_.FIELD)); \
        } else {                                                 \
            model_.FIELD = (NEW_VALUE);                          \
        }                                                        \
    } while (0)

// The position is the frame origin plus the anchor point scaled by the size. With anchor (0.5,
// 0.5) and frame (10, 20, 100, 40), the bounds become 100×40, keeping their origin, and the
// position becomes (60, 40). Bounds and position go through their own setters, so each animates
// separately inside a block.
void Layer::setFrame(const Rect& frame) {
    Point position{frame.origin.x + model_.anchorPoint.x * frame.size.width,
                   frame.origin.y + model_.anchorPoint.y * frame.size.height};
    setBounds(Rect(model_.bounds.origin, frame.size));
    setPosition(position);
}

// Every setter below compares with the model first, so setting the same value neither counts a
// change nor records an animation.
void Layer::setBounds(const Rect& bounds) {
    LAYER_SET("bounds", bounds, bounds);
}
void Layer::setPosition(Point position) {
    LAYER_SET("position", position, position);
}
void Layer::setAnchorPoint(Point anchor) {
    LAYER_SET("anchorPoint", anchorPoint, anchor);
}
void Layer::setTransform(const Transform3D& transform) {
    LAYER_SET("transform", transform, transform);
}
void Layer::setOpacity(double opacity) {
    LAYER_SET("opacity", opacity, opacity);
}
void Layer::setBackgroundColor(Color color) {
    LAYER_SET("backgroundColor", backgroundColor, color);
}
void Layer::setCornerRadius(double radius) {
    LAYER_SET("cornerRadius", cornerRadius, radius);
}
void Layer::setBorderWidth(double width) {
    LAYER_SET("borderWidth", borderWidth, width);
}
void Layer::setBorderColor(Color color) {
    LAYER_SET("borderColor", borderColor, color);
}
void Layer::setShadowColor(Color color) {
    LAYER_SET("shadowColor", shadowColor, color);
}
void Layer::setShadowOpacity(double opacity) {
    LAYER_SET("shadowOpacity", shadowOpacity, opacity);
}
void Layer::setShadowOffset(Size offset) {
    LAYER_SET("shadowOffset", shadowOffset, offset);
}
void Layer::setShadowRadius(double radius) {
    LAYER_SET("shadowRadius", shadowRadius, radius);
}

#undef LAYER_SET
#undef LAYER_SET_PART

// Not routed through the animation context: hidden switches at once even inside an animation
// block, and counts a change only when it differs.
void Layer::setHidden(bool hidden) {
    if (hidden != model_.hidden)
        noteChange();
    model_.hidden = hidden;
}

// ---- Tree -----------------------------------------------------------------------

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

// The index counts positions in the list before a move within this layer. Taking the layer out
// first shifts later entries down. For example, with [A, B, C], moving A to index 3 gives from = 0
// and index 2, which yields [B, C, A]. An index past the end inserts at the end.
void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index) {
    noteChange();
    if (!layer || layer.get() == this)
        return;
    std::shared_ptr<Layer> keep = layer;
    if (layer->superlayer_ == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        size_t from = static_cast<size_t>(it - sublayers_.begin());
        sublayers_.erase(it);
        if (index > from)
            --index;
    } else {
        // A layer coming from another parent is taken out of that list first, so it never sits in
        // two sublayers lists.
        layer->removeFromSuperlayer();
    }
    layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + static_cast<long>(std::min(index, sublayers_.size())),
                      layer);
}

// Removes by identity from the parent's list. With no parent, only the change is counted.
void Layer::removeFromSuperlayer() {
    noteChange();
    Layer* super = superlayer_;
    if (!super)
        return;
    superlayer_ = nullptr;
    auto& list = super->sublayers_;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == this; }),
        list.end());
}

// shared_from_this requires the superlayer to be owned by a std::shared_ptr.
std::shared_ptr<Layer> Layer::superlayer() const {
    return superlayer_ ? superlayer_->shared_from_this() : nullptr;
}

// ---- Animations ---------------------------------------------------------------------

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const std::string& key) {
    // A clone is stored, so the caller's animation object keeps its own begin time and completion.
    // An empty key becomes "animation-<serial>". An existing animation under the key is removed
    // first, and it ends with finished = false.
    if (!animation)
        return;
    noteChange();
    std::shared_ptr<Animation> copy = animation->clone();
    double now = RunLoop::main().now();
    if (copy->beginTime == 0)
        copy->beginTime = now;
    uint64_t serial = nextSerial();
    std::string k = key.empty() ? "animation-" + std::to_string(serial) : key;
    removeAnimation(k);
    animations_.push_back({k, copy, serial});
    // An animation with an infinite end time gets no timer and stays until it is removed.
    double end = copy->endTime();
    if (std::isinf(end))
        return;
    // The timer holds only a weak reference, so a pending animation does not keep the layer alive.
    std::weak_ptr<Layer> weak = weak_from_this();
    // The delay is the end time minus now. With beginTime 0 turned into now and a one-second
    // animation, the timer fires one second later.
    RunLoop::main().after(end - now, [weak, copy, serial] {
        if (auto layer = weak.lock()) {
            layer->finish(serial);
        } else if (copy->completion) {
            // The layer went away while it ran: the animation still ran out.
            auto completion = std::move(copy->completion);
            copy->completion = nullptr;
            completion(true);
        }
    });
}

// A serial that is not found means the animation was removed or replaced before its timer fired.
// An animation kept on completion stays applied to the presentation, but its completion still
// runs, once.
void Layer::finish(uint64_t serial) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const Running& r) { return r.serial == serial; });
    if (it == animations_.end())
        return;
    if (it->animation->removedOnCompletion) {
        noteChange();
        Running running = std::move(*it);
        animations_.erase(it);
        end(std::move(running), true);
    } else if (auto completion = std::move(it->animation->completion)) {
        it->animation->completion = nullptr;
        completion(true);
    }
}

// The completion is moved out and nulled before it is called, so any later end of the same
// animation calls nothing.
void Layer::end(Running&& running, bool finished) {
    if (auto completion = std::move(running.animation->completion)) {
        running.animation->completion = nullptr;
        completion(finished);
    }
}

void Layer::removeAnimation(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(),
                           [&](const Running& r) { return r.key == key; });
    if (it == animations_.end())
        return;
    noteChange();
    Running running = std::move(*it);
    animations_.erase(it);
    end(std::move(running), false);
}

void Layer::removeAllAnimations() {
    noteChange();
    // The list is moved out and cleared before any completion runs, so a completion that adds or
    // removes animations sees an empty list and not the one being ended.
    std::vector<Running> all = std::move(animations_);
    animations_.clear();
    for (auto& r : all)
        end(std::move(r), false);
}

std::shared_ptr<const Animation> Layer::animation(const std::string& key) const {
    for (const auto& r : animations_) {
        if (r.key == key)
            return r.animation;
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : animations_)
        keys.push_back(r.key);
    return keys;
}

LayerState Layer::presentation() const {
    return presentationAt(RunLoop::main().now());
}

// Works on a copy: the model itself never holds animated values.
LayerState Layer::presentationAt(double clockTime) const {
    LayerState state = model_;
    for (const auto& r : animations_)
        r.animation->applyAt(clockTime, state);
    return state;
}

// ---- Contents ---------------------------------------------------------------------------

Path Layer::maskPath() const {
    // The mask is in the layer's own bounds coordinates, rounded only for a positive corner
    // radius.
    const Rect& b = model_.bounds;
    return model_.cornerRadius > 0 ? Path::roundedRect(b, model_.cornerRadius) : Path::rect(b);
}

// A clear fill is skipped. The stroke is drawn only with a non-clear colour and a positive width,
// and the style sets nothing but the width.
void ShapeLayer::drawContents(Canvas& canvas) const {
    if (!fillColor.isClear()) {
        canvas.fill(path, fillColor, fillRule);
    }
    if (!strokeColor.isClear() && lineWidth > 0) {
        StrokeStyle style;
        style.width = lineWidth;
        canvas.stroke(path, strokeColor, style);
    }
}

// A shape layer used as a mask lets through exactly its path, whatever its bounds.
Path ShapeLayer::maskPath() const {
    return path;
}

}  // namespace platform
