#include "measure/VEDelegateStandIns.hpp"

#include "platform/foundation/Services.hpp"
#include "platform/ui/NavigationController.hpp"

namespace standin {
namespace {

class PlainNavigationDelegate : public platform::NavigationControllerDelegate {};

std::string& mapKitKey() {
    static std::string key;
    return key;
}

const bool registered = platform::addServicesResetHook([] { mapKitKey().clear(); });

}  // namespace

std::shared_ptr<platform::NavigationControllerDelegate> makeNavigationDelegate() {
    return std::make_shared<PlainNavigationDelegate>();
}

void registerMapKitKey(const std::string& key) {
    mapKitKey() = key;
}

const std::string& registeredMapKitKey() {
    return mapKitKey();
}

}  // namespace standin
