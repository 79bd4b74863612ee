#pragma once
// Between layers and the block animations: a layer reports each change of an
// animatable property, and the innermost View::animate block (if any) turns it
// into an animation from what was on the screen to the new model value.

#include <string>

#include "platform/ui/Animation.hpp"

namespace platform {
class Layer;
}

namespace platform::detail {

bool insideAnimationBlock();
void recordAnimatedChange(Layer& layer, const std::string& keyPath, const AnimationValue& before,
                          const AnimationValue& after);

}  // namespace platform::detail
