/*
 * Evaluates layer animations against a LayerState. Properties are read and written by key path
 * through value and setValue, and interpolate blends two values. applyAt maps a clock time through
 * localTime (begin time, speed, offset, repeats, autoreverse, fill) and then the timing function,
 * before the subclass's applyLocal writes the result. PropertyAnimation::put decides whether that
 * result replaces the model value or is added to it. Transform parts such as "transform.scale" are
 * not stored fields: reading one gives its neutral value, and writing one composes a transform
 * onto the current one.
 */
#include "platform/ui/Animation.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

// ---- Layer state -----------------------------------------------------------

Rect LayerState::frame() const {
    // Example: bounds 100x50, anchor (0.5, 0.5) and position (200, 100) give x0 = -50 and y0 =
    // -25, so the frame is (150, 75, 100, 50).
    double w = bounds.size.width, h = bounds.size.height;
    double x0 = -anchorPoint.x * w, y0 = -anchorPoint.y * h;
    AffineTransform t = transform.affine();
    if (t.isIdentity())
        return Rect(position.x + x0, position.y + y0, w, h);
    // With a transform, the frame is the box around all four transformed corners. A 90-degree
    // rotation of the example above gives a 50x100 frame.
    const Point corners[4] = {t.apply({x0, y0}), t.apply({x0 + w, y0}), t.apply({x0, y0 + h}),
                              t.apply({x0 + w, y0 + h})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Point& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(position.x + minX, position.y + minY, maxX - minX, maxY - minY);
}

namespace {

// The transform a "transform.<part>" key path builds from its value.
std::optional<Transform3D> transformPart(const std::string& part, const AnimationValue& v) {
    // Returns nothing for an unknown part or a value of the wrong kind. value() relies on this to
    // check whether a part name is known.
    if (const double* d = std::get_if<double>(&v)) {
        if (part == "scale")
            return Transform3D::scale(*d, *d, *d);
        if (part == "scale.x")
            return Transform3D::scale(*d, 1);
        if (part == "scale.y")
            return Transform3D::scale(1, *d);
        if (part == "rotation" || part == "rotation.z")
            return Transform3D::rotation(*d, 0, 0, 1);
        if (part == "rotation.x")
            return Transform3D::rotation(*d, 1, 0, 0);
        if (part == "rotation.y")
            return Transform3D::rotation(*d, 0, 1, 0);
        if (part == "translation.x")
            return Transform3D::translation(*d, 0);
        if (part == "translation.y")
            return Transform3D::translation(0, *d);
    }
    if (const Size* s = std::get_if<Size>(&v)) {
        if (part == "translation")
            return Transform3D::translation(s->width, s->height);
    }
    return std::nullopt;
}

}  // namespace

std::optional<AnimationValue> LayerState::value(const std::string& k) const {
    if (k == "position")
        return position;
    if (k == "position.x")
        return position.x;
    if (k == "position.y")
        return position.y;
    if (k == "bounds")
        return bounds;
    if (k == "bounds.size")
        return bounds.size;
    if (k == "bounds.origin")
        return bounds.origin;
    if (k == "bounds.size.width")
        return bounds.size.width;
    if (k == "bounds.size.height")
        return bounds.size.height;
    if (k == "anchorPoint")
        return anchorPoint;
    if (k == "transform")
        return transform;
    if (k == "opacity")
        return opacity;
    if (k == "backgroundColor")
        return backgroundColor;
    if (k == "cornerRadius")
        return cornerRadius;
    if (k == "borderWidth")
        return borderWidth;
    if (k == "borderColor")
        return borderColor;
    if (k == "shadowColor")
        return shadowColor;
    if (k == "shadowOpacity")
        return shadowOpacity;
    if (k == "shadowOffset")
        return shadowOffset;
    if (k == "shadowRadius")
        return shadowRadius;
    // The parts of the transform read as their neutral value: an animation of
    // a part is applied on top of the model transform.
    if (k.rfind("transform.", 0) == 0) {
        // The offset 10 is the length of "transform.".
        std::string part = k.substr(10);
        if (part == "translation")
            return Size{0, 0};
        if (part.rfind("scale", 0) == 0)
            return 1.0;
        // Rotation and translation.x/y parts read 0; the dummy 0.0 only checks that the name is
        // known.
        if (transformPart(part, 0.0))
            return 0.0;
    }
    return std::nullopt;
}

bool LayerState::setValue(const std::string& k, const AnimationValue& v) {
    // num accepts only a double, and get accepts only the field's own variant type. On any other
    // kind the field is left unchanged and false is returned.
    auto num = [&](double& field) {
        if (const double* d = std::get_if<double>(&v)) {
            field = *d;
            return true;
        }
        return false;
    };
    auto get = [&](auto& field) {
        using T = std::decay_t<decltype(field)>;
        if (const T* x = std::get_if<T>(&v)) {
            field = *x;
            return true;
        }
        return false;
    };
    if (k == "position")
        return get(position);
    if (k == "position.x")
        return num(position.x);
    if (k == "position.y")
        return num(position.y);
    if (k == "bounds")
        return get(bounds);
    if (k == "bounds.size")
        return get(bounds.size);
    if (k == "bounds.origin")
        return get(bounds.origin);
    if (k == "bounds.size.width")
        return num(bounds.size.width);
    if (k == "bounds.size.height")
        return num(bounds.size.height);
    if (k == "anchorPoint")
        return get(anchorPoint);
    if (k == "transform")
        return get(transform);
    if (k == "opacity")
        return num(opacity);
    if (k == "backgroundColor")
        return get(backgroundColor);
    if (k == "cornerRadius")
        return num(cornerRadius);
    if (k == "borderWidth")
        return num(borderWidth);
    if (k == "borderColor")
        return get(borderColor);
    if (k == "shadowColor")
        return get(shadowColor);
    if (k == "shadowOpacity")
        return num(shadowOpacity);
    if (k == "shadowOffset")
        return get(shadowOffset);
    if (k == "shadowRadius")
        return num(shadowRadius);
    if (k.rfind("transform.", 0) == 0) {
        if (auto t = transformPart(k.substr(10), v)) {
            // This composes with the current transform instead of replacing it, so the rotation of
            // a rotated layer survives a scale. Writes also accumulate: writing transform.scale 2
            // twice scales by 4.
            transform = t->concat(transform);
            return true;
        }
    }
    return false;
}

// ---- Interpolation ---------------------------------------------------------

namespace {

double lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

// A 2D transform split into parts that interpolate without shrinking through
// the middle of a rotation: rotation, signed scales, shear and translation.
struct Decomposed {
    double angle, sx, sy, shear, tx, ty;
};

// Splits the transform into columns. sx is the length of the first column and shear is the second
// column's projection onto it. sy is the length of what is left, negated when the determinant is
// negative (a flip). It fails only when a column is zero. Example: a 90-degree rotation (a=0, b=1,
// c=-1, d=0) gives angle π/2, sx = sy = 1 and shear 0.
std::optional<Decomposed> decompose(const AffineTransform& m) {
    double sx = std::hypot(m.a, m.b);
    if (sx == 0)
        return std::nullopt;
    double r1x = m.a / sx, r1y = m.b / sx;
    double shear = r1x * m.c + r1y * m.d;
    double r2x = m.c - shear * r1x, r2y = m.d - shear * r1y;
    double sy = std::hypot(r2x, r2y);
    if (sy == 0)
        return std::nullopt;
    shear /= sy;
    if (m.a * m.d - m.b * m.c < 0)
        sy = -sy;
    return Decomposed{std::atan2(r1y, r1x), sx, sy, shear, m.tx, m.ty};
}

AffineTransform recompose(const Decomposed& d) {
    double cs = std::cos(d.angle), sn = std::sin(d.angle);
    return {d.sx * cs, d.sx * sn, d.sy * (-sn + d.shear * cs), d.sy * (cs + d.shear * sn),
            d.tx,      d.ty};
}

// All 16 entries are blended first. The 2D part is then replaced by a blend of the decomposed
// parts, so identity to a 180-degree rotation at 0.5 gives a 90-degree rotation instead of the
// zero scale that entry-wise blending gives.
Transform3D interpolateTransform(const Transform3D& a, const Transform3D& b, double f) {
    Transform3D r;
    const double* pa = &a.m11;
    const double* pb = &b.m11;
    double* pr = &r.m11;
    for (int i = 0; i < 16; ++i)
        pr[i] = lerp(pa[i], pb[i], f);
    auto da = decompose(a.affine()), db = decompose(b.affine());
    if (da && db) {
        Decomposed d{lerp(da->angle, db->angle, f), lerp(da->sx, db->sx, f),
                     lerp(da->sy, db->sy, f),       lerp(da->shear, db->shear, f),
                     lerp(da->tx, db->tx, f),       lerp(da->ty, db->ty, f)};
        AffineTransform m = recompose(d);
        r.m11 = m.a;
        r.m12 = m.b;
        r.m21 = m.c;
        r.m22 = m.d;
        r.m41 = m.tx;
        r.m42 = m.ty;
    }
    return r;
}

}  // namespace

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double f) {
    // The value jumps straight to b, with no blending, when the kinds differ.
    if (a.index() != b.index())
        return b;
    if (const double* x = std::get_if<double>(&a))
        return lerp(*x, std::get<double>(b), f);
    if (const Point* p = std::get_if<Point>(&a)) {
        const Point& q = std::get<Point>(b);
        return Point{lerp(p->x, q.x, f), lerp(p->y, q.y, f)};
    }
    if (const Size* s = std::get_if<Size>(&a)) {
        const Size& t = std::get<Size>(b);
        return Size{lerp(s->width, t.width, f), lerp(s->height, t.height, f)};
    }
    if (const Rect* r = std::get_if<Rect>(&a)) {
        const Rect& s = std::get<Rect>(b);
        return Rect(lerp(r->origin.x, s.origin.x, f), lerp(r->origin.y, s.origin.y, f),
                    lerp(r->size.width, s.size.width, f), lerp(r->size.height, s.size.height, f));
    }
    if (const Color* c = std::get_if<Color>(&a)) {
        const Color& d = std::get<Color>(b);
        return Color{lerp(c->red, d.red, f), lerp(c->green, d.green, f), lerp(c->blue, d.blue, f),
                     lerp(c->alpha, d.alpha, f)};
    }
    // Transform3D is the only variant kind left at this point.
    return interpolateTransform(std::get<Transform3D>(a), std::get<Transform3D>(b), f);
}

// ---- Timing ----------------------------------------------------------------

namespace {

double playCount(double repeatCount) {
    // A count of 0 or less plays once; fractional counts such as 2.5 are kept.
    return repeatCount <= 0 ? 1 : repeatCount;
}

}  // namespace

double Animation::endTime() const {
    // Example: duration 1, autoreverses and repeatCount 2 give a period of 2 and a total of 4.
    // With beginTime 10 and speed 2 the end is 10 + 4/2 = 12. A speed of 0 counts as 1 here.
    double period = duration * (autoreverses ? 2 : 1);
    double total = period * playCount(repeatCount);
    if (std::isinf(total))
        return total;
    return beginTime + (total - timeOffset) / (speed == 0 ? 1 : speed);
}

std::optional<double> Animation::localTime(double clockTime) const {
    // An animation whose duration is 0 or less never has an effect.
    if (duration <= 0)
        return std::nullopt;
    double t = (clockTime - beginTime) * speed + timeOffset;
    double period = duration * (autoreverses ? 2 : 1);
    double total = period * playCount(repeatCount);
    bool fillsBackwards = fillMode == FillMode::Backwards || fillMode == FillMode::Both;
    bool fillsForwards = fillMode == FillMode::Forwards || fillMode == FillMode::Both;
    if (t < 0) {
        if (!fillsBackwards)
            return std::nullopt;
        t = 0;
    } else if (t >= total) {
        if (!fillsForwards)
            return std::nullopt;
        // After the end, the time held by a forwards fill is where the last play stopped. A whole
        // number of periods gives end = period, which an autoreverse folds back to 0, the start
        // value. Without autoreverse, duration 1 and repeatCount 2.5, it holds at 0.5.
        double end = std::fmod(total, period);
        if (end == 0)
            end = period;
        return autoreverses && end > duration ? period - end : std::min(end, duration);
    }
    double cycle = std::fmod(t, period);
    // In the reverse half of an autoreverse cycle, time runs backwards: with duration 1, a cycle
    // time of 1.3 becomes 0.7.
    if (autoreverses && cycle > duration)
        cycle = period - cycle;
    return cycle;
}

bool Animation::applyAt(double clockTime, LayerState& state) const {
    std::optional<double> local = localTime(clockTime);
    if (!local)
        return false;
    // The timing function works on the fraction of the duration. The result is turned back into
    // seconds because applyLocal divides by the duration again.
    double eased = timingFunction.apply(*local / duration) * duration;
    applyLocal(eased, state);
    return true;
}

void PropertyAnimation::put(LayerState& state, const AnimationValue& v) const {
    // setValue ignores a value of the wrong kind, so a mismatched animation writes nothing.
    if (!additive) {
        state.setValue(keyPath, v);
        return;
    }
    std::optional<AnimationValue> base = state.value(keyPath);
    if (!base || base->index() != v.index())
        return;
    if (keyPath.rfind("transform.", 0) == 0) {
        // setValue already composes a part with the model transform, so no sum is needed here.
        state.setValue(keyPath, v);  // parts always compose with the model transform
        return;
    }
    // Additive: the animated value is an offset from the model value.
    AnimationValue sum = *base;
    if (const double* d = std::get_if<double>(&v))
        sum = std::get<double>(*base) + *d;
    if (const Point* p = std::get_if<Point>(&v)) {
        const Point& q = std::get<Point>(*base);
        sum = Point{q.x + p->x, q.y + p->y};
    }
    if (const Size* s = std::get_if<Size>(&v)) {
        const Size& q = std::get<Size>(*base);
        sum = Size{q.width + s->width, q.height + s->height};
    }
    if (const Transform3D* t = std::get_if<Transform3D>(&v)) {
        sum = t->concat(std::get<Transform3D>(*base));
    }
    state.setValue(keyPath, sum);
}

std::shared_ptr<BasicAnimation> BasicAnimation::make(std::string keyPath) {
    auto a = std::make_shared<BasicAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

std::shared_ptr<Animation> BasicAnimation::clone() const {
    return std::make_shared<BasicAnimation>(*this);
}

void BasicAnimation::applyLocal(double localTime, LayerState& state) const {
    std::optional<AnimationValue> model = state.value(keyPath);
    if (!model)
        return;
    // A missing end takes the model value as it is in the state before this animation writes it.
    // An unknown key path makes the animation do nothing.
    AnimationValue from = fromValue ? *fromValue : *model;
    AnimationValue to = toValue ? *toValue : *model;
    put(state, interpolate(from, to, localTime / duration));
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::make(std::string keyPath) {
    auto a = std::make_shared<KeyframeAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

std::shared_ptr<Animation> KeyframeAnimation::clone() const {
    return std::make_shared<KeyframeAnimation>(*this);
}

void KeyframeAnimation::applyLocal(double localTime, LayerState& state) const {
    size_t n = values.size();
    if (n == 0)
        return;
    if (n == 1) {
        put(state, values[0]);
        return;
    }
    // keyTimes are used only when their count matches values. Otherwise they are spread evenly:
    // five values sit at 0, 0.25, 0.5, 0.75 and 1.
    auto keyTime = [&](size_t i) {
        if (keyTimes.size() == n)
            return keyTimes[i];
        return static_cast<double>(i) / static_cast<double>(n - 1);
    };
    double p = localTime / duration;
    if (p <= keyTime(0)) {
        put(state, values[0]);
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        double k0 = keyTime(i), k1 = keyTime(i + 1);
        if (p <= k1) {
            // Example with even keys: p = 0.6 falls in segment 2 (0.5 to 0.75), so f = 0.1/0.25 =
            // 0.4. Two equal key times jump straight to the later value.
            double f = k1 > k0 ? (p - k0) / (k1 - k0) : 1;
            if (i < timingFunctions.size())
                f = timingFunctions[i].apply(f);
            put(state, interpolate(values[i], values[i + 1], f));
            return;
        }
    }
    // Past the last key time, the last value holds.
    put(state, values[n - 1]);
}

std::shared_ptr<AnimationGroup> AnimationGroup::make() {
    return std::make_shared<AnimationGroup>();
}

std::shared_ptr<Animation> AnimationGroup::clone() const {
    // The copy shares the child animations with the original, because only their shared pointers
    // are copied.
    return std::make_shared<AnimationGroup>(*this);
}

void AnimationGroup::applyLocal(double localTime, LayerState& state) const {
    // The group's eased local time becomes each child's clock time, so a child's beginTime counts
    // from the group's start. Null entries are skipped.
    for (const auto& a : animations) {
        if (a)
            a->applyAt(localTime, state);
    }
}

}  // namespace platform
