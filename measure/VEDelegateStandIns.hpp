#pragma once
// Small local stand-ins for pieces the launch needs that are not in the code
// base yet: the transition library's navigation delegate and the map view
// kit's key registration. Each goes when its real piece arrives.

#include <memory>
#include <string>

namespace platform {
class NavigationControllerDelegate;
}  // namespace platform

namespace standin {

// A navigation delegate that shows every push and pop plainly.
std::shared_ptr<platform::NavigationControllerDelegate> makeNavigationDelegate();

// Keeps the map view kit's key of this launch.
void registerMapKitKey(const std::string& key);
const std::string& registeredMapKitKey();

}  // namespace standin
