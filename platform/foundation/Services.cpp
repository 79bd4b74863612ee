/*
 * Resets the platform's shared services and keeps the two hook lists that other layers register
 * for that reset. Stop hooks run before the old queues are stopped, and reset hooks run after the
 * fresh services are installed. One mutex guards both lists.
 */
#include "platform/foundation/Services.hpp"

#include <cassert>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/SerialQueue.hpp"
#include "platform/foundation/UserDefaults.hpp"

namespace platform {
namespace {

std::mutex& hooksMutex() {
    static std::mutex m;
    return m;
}

// Function-local statics, so a hook registered from another file's static initialiser finds the
// list already constructed, whatever the order of initialisation.
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

std::vector<std::function<void()>>& stopHooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

// Copies the list under the lock and runs the copy unlocked, so a hook may register further hooks
// without deadlocking; hooks added that way run only on the next reset.
void runHooks(const std::vector<std::function<void()>>& list) {
    std::vector<std::function<void()>> toRun;
    {
        std::lock_guard<std::mutex> lock(hooksMutex());
        toRun = list;
    }
    for (const auto& hook : toRun)
        hook();
}

}  // namespace

void resetServices(const ServicesOptions& options) {
    assert(!options.appHome.empty());
    runHooks(stopHooks());
    OperationQueue::stopAllForServicesReset();
    SerialQueue::stopAllForServicesReset();

    setAppHomeDirectory(options.appHome);
    setVirtualStartDate(Date{options.virtualStartDate});
    RunLoop::setMain(std::make_shared<RunLoop>(options.clock));
    NotificationCenter::setDefaultCenter(std::make_shared<NotificationCenter>());
    UserDefaults::setStandard(std::make_shared<UserDefaults>(UserDefaults::standardFilePath()));

    runHooks(hooks());
}

bool addServicesResetHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hooksMutex());
    hooks().push_back(std::move(hook));
    return true;
}

bool addServicesStopHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(hooksMutex());
    stopHooks().push_back(std::move(hook));
    return true;
}

}  // namespace platform
