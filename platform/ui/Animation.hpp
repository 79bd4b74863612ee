#pragma once
// Layer animations evaluated on the run loop's clock: basic (from/to),
// keyframe and group animations of a layer's properties, addressed by key
// paths as the platform's are ("position", "opacity", "transform",
// "transform.scale", "transform.rotation.z", "bounds.size" …). Nothing moves
// by itself: the renderer asks for the presentation at the clock's time, so a
// test that advances the virtual clock sees exactly the same frames each run.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/ui/TimingFunction.hpp"
#include "platform/ui/Transform3D.hpp"

namespace platform {

using AnimationValue = std::variant<double, Point, Size, Rect, Color, Transform3D>;

// The animatable properties of a layer, in one record: the model holds what
// was set, the presentation what is on the screen at a given moment.
struct LayerState {
    Rect bounds;
    Point position;
    Point anchorPoint{0.5, 0.5};
    Transform3D transform;
    double opacity = 1;
    bool hidden = false;
    Color backgroundColor = Color::clear();
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::black();
    Color shadowColor = Color::black();
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;

    // The frame in the superlayer: the bounds moved to the position, by the
    // anchor point, then the bounding box of the transformed rectangle.
    Rect frame() const;

    // Reads and writes a property by key path; false for a key path that
    // names no animatable property.
    std::optional<AnimationValue> value(const std::string& keyPath) const;
    bool setValue(const std::string& keyPath, const AnimationValue& v);
};

// The value between a and b at fraction f (0 gives a, 1 gives b). Values of
// different kinds give b.
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double f);

enum class FillMode { Removed, Forwards, Backwards, Both };

constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

// What every animation shares (the platform's media timing).
class Animation {
  public:
    virtual ~Animation() = default;

    // An absolute clock time; 0 means the moment the animation is added.
    double beginTime = 0;
    double duration = 0.25;
    double timeOffset = 0;
    double speed = 1;
    double repeatCount = 0;  // 0 and 1 both play once
    bool autoreverses = false;
    bool removedOnCompletion = true;
    FillMode fillMode = FillMode::Removed;
    TimingFunction timingFunction;
    // Called once on the clock when the animation ends (true) or is removed
    // or replaced before its end (false).
    std::function<void(bool finished)> completion;

    // The clock time after which the animation has nothing more to play,
    // infinite for a repeating one.
    double endTime() const;

    // Applies the animation to the state for an absolute clock time; false
    // when it has no effect at that time.
    bool applyAt(double clockTime, LayerState& state) const;

    // A copy: a layer keeps its own, so one animation object can be added to
    // several layers, as the platform copies animations when they are added.
    virtual std::shared_ptr<Animation> clone() const = 0;

  protected:
    // Applies the animation at a local time within one play (0..duration,
    // timing not yet applied).
    virtual void applyLocal(double localTime, LayerState& state) const = 0;

    // The local time of an active animation for an absolute clock time, or
    // nothing before its start / after its end without a fill.
    std::optional<double> localTime(double clockTime) const;

    friend class AnimationGroup;
};

// An animation of one property of the layer.
class PropertyAnimation : public Animation {
  public:
    std::string keyPath;
    // Adds the animated value to the model value instead of replacing it.
    bool additive = false;

  protected:
    void put(LayerState& state, const AnimationValue& v) const;
};

// From one value to another; a missing `from` starts at the model value, a
// missing `to` ends there.
class BasicAnimation : public PropertyAnimation {
  public:
    static std::shared_ptr<BasicAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> clone() const override;

    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;

  protected:
    void applyLocal(double localTime, LayerState& state) const override;
};

// Through a list of values at key times (spread evenly when none are given),
// with an optional pacing per segment.
class KeyframeAnimation : public PropertyAnimation {
  public:
    static std::shared_ptr<KeyframeAnimation> make(std::string keyPath);
    std::shared_ptr<Animation> clone() const override;

    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;

  protected:
    void applyLocal(double localTime, LayerState& state) const override;
};

// Plays its animations together on the group's own time line (their begin
// times are relative to the group's start).
class AnimationGroup : public Animation {
  public:
    static std::shared_ptr<AnimationGroup> make();
    std::shared_ptr<Animation> clone() const override;

    std::vector<std::shared_ptr<Animation>> animations;

  protected:
    void applyLocal(double localTime, LayerState& state) const override;
};

}  // namespace platform
