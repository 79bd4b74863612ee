#include "platform/foundation/Services.hpp"

#include <cassert>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace platform {
namespace {

std::mutex& hooksMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

}  // namespace

void resetServices(const ServicesOptions& options) {
    assert(!options.appHome.empty());
    setAppHomeDirectory(options.appHome);
    setVirtualStartDate(Date{options.virtualStartDate});
    RunLoop::setMain(std::make_shared<RunLoop>(options.clock));
    NotificationCenter::setDefaultCenter(std::make_shared<NotificationCenter>());
    UserDefaults::setStandard(std::make_shared<UserDefaults>(UserDefaults::standardFilePath()));

    std::vector<std::function<void()>> toRun;
    {
        std::lock_guard<std::mutex> lock(hooksMutex());
        toRun = hooks();
    }
    for (const auto& hook : toRun)
        hook();
}

bool addServicesResetHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hooksMutex());
    hooks().push_back(std::move(hook));
    return true;
}

}  // namespace platform
