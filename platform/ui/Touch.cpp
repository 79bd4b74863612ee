/*
 * Converts the touch's stored window-coordinate points into a given view's coordinates, or returns
 * them unchanged when no view is given.
 */
#include "platform/ui/Touch.hpp"

#include "platform/ui/View.hpp"

namespace platform {

Point Touch::location(const View* in) const {
    return in ? in->convertPointFrom(location_, nullptr) : location_;
}

Point Touch::previousLocation(const View* in) const {
    return in ? in->convertPointFrom(previous_, nullptr) : previous_;
}

}  // namespace platform
