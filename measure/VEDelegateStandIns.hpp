#pragma once
// Small local stand-ins for pieces the launch needs that are not in the code
// base yet: the base screen, the transition library's navigation delegate,
// the map view kit's key registration and the progress display's styling.
// Each goes when its real piece arrives.

#include <memory>
#include <string>

#include "platform/graphics/Font.hpp"

namespace platform {
class NavigationControllerDelegate;
class ViewController;
}  // namespace platform

namespace standin {

// A screen with an empty white view that follows the base screen's
// orientation rule: it rotates only while `autoRotate` is set.
std::shared_ptr<platform::ViewController> makeRotationScreen();

// A navigation delegate that shows every push and pop plainly.
std::shared_ptr<platform::NavigationControllerDelegate> makeNavigationDelegate();

// Keeps the map view kit's key of this launch.
void registerMapKitKey(const std::string& key);
const std::string& registeredMapKitKey();

struct ProgressDisplayStyle {
    double minimumDisplayTimeSeconds = 0;
    int defaultStyle = 0;  // 1: dark
    platform::Font font;
    bool threeDotsSpinner = true;
};
void styleProgressDisplay(const ProgressDisplayStyle& style);
const ProgressDisplayStyle& progressDisplayStyle();

}  // namespace standin
