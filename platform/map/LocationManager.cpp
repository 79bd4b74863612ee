/*
 * Simulates the device's position. One shared LocationSource holds the services switch, the
 * permission, the scripted answer, the position and a held failure under a mutex. Managers
 * register themselves in a list that only the main thread touches. The source's setters change
 * state under the lock and then post work to the main run loop. That work walks the managers and
 * calls their private deliver methods, which drop anything sent to a manager that has stopped.
 * startUpdatingLocation decides on a later turn whether to refuse, answer or wait. A waiting
 * manager is settled when setAuthorizationStatus posts the new status.
 */
#include "platform/map/LocationManager.hpp"

#include <algorithm>
#include <mutex>

#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"

namespace platform {

struct LocationSource::State {
    mutable std::mutex mutex;
    bool enabled = true;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    // This becomes the status when answerAuthorizationQuestion runs while nothing is determined.
    AuthorizationStatus answer = AuthorizationStatus::AuthorizedWhenInUse;
    std::optional<Location> current;
    // Held for one request only; takeNextFailure empties it.
    std::optional<LocationError> nextFailure;
};

namespace {

const bool registered = addServicesResetHook([] { LocationSource::reset(); });

// The managers alive now. Managers are made, used and destroyed on the main
// thread, and every delivery runs there too, so the list needs no lock.
std::vector<LocationManager*>& managers() {
    static std::vector<LocationManager*> list;
    return list;
}

bool isAlive(LocationManager* m) {
    const auto& list = managers();
    return std::find(list.begin(), list.end(), m) != list.end();
}

// Calls fn on every manager that is alive when its turn comes: a delegate may
// destroy managers, its own included, while it is called.
template <typename Fn>
void forEachManager(Fn fn) {
    // The copy keeps the walk valid when a destructor erases from the list. isAlive skips managers
    // destroyed earlier in the walk. Managers made during the walk are not visited.
    std::vector<LocationManager*> snapshot = managers();
    for (LocationManager* m : snapshot) {
        if (isAlive(m))
            fn(*m);
    }
}

bool refuses(bool enabled, AuthorizationStatus s) {
    // Services switched off refuse whatever the status. NotDetermined is not a refusal.
    return !enabled || s == AuthorizationStatus::Denied || s == AuthorizationStatus::Restricted;
}

LocationError deniedError() {
    return {LocationErrorCode::Denied, "location services are off or not allowed"};
}

}  // namespace

// ---- LocationManager -----------------------------------------------------------------------

LocationManager::LocationManager() {
    managers().push_back(this);
}

LocationManager::~LocationManager() {
    auto& list = managers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LocationManager::locationServicesEnabled() {
    return LocationSource::shared().servicesEnabled();
}

AuthorizationStatus LocationManager::authorizationStatus() {
    return LocationSource::shared().authorizationStatus();
}

void LocationManager::requestWhenInUseAuthorization() {
    LocationSource& source = LocationSource::shared();
    // Only an open question is asked. Several requests may each post a call, but
    // answerAuthorizationQuestion checks the status again, so only the first one changes it.
    if (source.authorizationStatus() != AuthorizationStatus::NotDetermined)
        return;
    // The question is answered on a later turn, as a person's tap would be.
    RunLoop::main().async([&source] { source.answerAuthorizationQuestion(); });
}

void LocationManager::requestAlwaysAuthorization() {
    // Both kinds of request ask the same question and get the same scripted answer.
    requestWhenInUseAuthorization();
}

void LocationManager::startUpdatingLocation() {
    // A second start while already updating changes nothing; refusalDelivered_ stays as it was.
    if (updating_)
        return;
    updating_ = true;
    // Each new start may receive one Denied failure again.
    refusalDelivered_ = false;
    LocationManager* self = this;
    RunLoop::main().async([self] {
        // If the manager was destroyed or stopped before this turn, nothing is delivered. The
        // pointer is compared against the list before it is dereferenced.
        if (!isAlive(self) || !self->updating_)
            return;
        LocationSource& source = LocationSource::shared();
        bool enabled = source.servicesEnabled();
        AuthorizationStatus status = source.authorizationStatus();
        if (refuses(enabled, status)) {
            self->deliverRefusal();
        } else if (isAuthorized(status)) {
            source.answerRequest(*self);
        } else {
            // Settled by the work that setAuthorizationStatus posts when the status leaves
            // NotDetermined.
            self->waitingForAnswer_ = true;
        }
    });
}

void LocationManager::stopUpdatingLocation() {
    updating_ = false;
    // Clearing this keeps a later answer from taking the held failure for a manager that no longer
    // updates.
    waitingForAnswer_ = false;
}

void LocationManager::deliver(const Location& fix) {
    // Fixes that arrive after a stop are dropped, so location_ holds only fixes that were
    // delivered.
    if (!updating_)
        return;
    location_ = fix;
    // The delegate is held weakly. With it released, the fix is still stored but no one is told.
    if (auto d = delegate())
        d->didUpdateLocations(*this, {fix});
}

void LocationManager::deliverFailure(const LocationError& error) {
    if (!updating_)
        return;
    if (auto d = delegate())
        d->didFailWithError(*this, error);
}

void LocationManager::deliverRefusal() {
    if (!updating_ || refusalDelivered_)
        return;
    // The flag is set before the delegate is called, so a refusal arriving during that call is not
    // delivered twice.
    refusalDelivered_ = true;
    deliverFailure(deniedError());
}

void LocationManager::deliverAuthorization(AuthorizationStatus status) {
    // Authorisation changes reach every live manager, whether or not it is updating.
    if (auto d = delegate())
        d->didChangeAuthorization(*this, status);
}

// ---- LocationSource ------------------------------------------------------------------------

LocationSource::LocationSource() : state_(std::make_shared<State>()) {}

LocationSource& LocationSource::shared() {
    static LocationSource source;
    return source;
}

void LocationSource::reset() {
    // Reset only rewrites the state; nothing is posted to the managers.
    State& s = *shared().state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.enabled = true;
    s.status = AuthorizationStatus::NotDetermined;
    s.answer = AuthorizationStatus::AuthorizedWhenInUse;
    s.current.reset();
    s.nextFailure.reset();
}

void LocationSource::setServicesEnabled(bool enabled) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // A repeated value is ignored, so repeated switches-off post no further refusals.
        if (state_->enabled == enabled)
            return;
        state_->enabled = enabled;
    }
    // Switching on only stores the value. Managers that were refused stay ended until they start
    // again.
    if (enabled)
        return;
    // A phone ends the updates it can no longer give.
    RunLoop::main().async([] { forEachManager([](LocationManager& m) { m.deliverRefusal(); }); });
}

bool LocationSource::servicesEnabled() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->enabled;
}

void LocationSource::setAuthorizationStatus(AuthorizationStatus status) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->status == status)
            return;
        state_->status = status;
    }
    // this is the static shared source, which outlives the posted work.
    RunLoop::main().async([this, status] {
        forEachManager([status](LocationManager& m) { m.deliverAuthorization(status); });
        // While nothing is determined, waiting managers keep waiting.
        if (status == AuthorizationStatus::NotDetermined)
            return;
        // Managers that were waiting for the answer start now; a refusal
        // ends every request in progress, answered or not.
        const bool refused = refuses(servicesEnabled(), status);
        forEachManager([&](LocationManager& m) {
            // Every manager's wait ends here. For example, a waiting manager that sees Denied gets
            // a refusal, and one that sees AuthorizedWhenInUse gets the held failure or the
            // position.
            const bool waited = m.waitingForAnswer_;
            m.waitingForAnswer_ = false;
            if (refused)
                m.deliverRefusal();
            else if (waited && isAuthorized(status))
                answerRequest(m);
        });
    });
}

void LocationSource::answerAuthorizationQuestion() {
    AuthorizationStatus answer;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // Several posted requests may arrive; only one answers an open question.
        if (state_->status != AuthorizationStatus::NotDetermined)
            return;
        answer = state_->answer;
    }
    // Called after the lock is released, because setAuthorizationStatus takes the same
    // non-recursive mutex.
    setAuthorizationStatus(answer);
}

AuthorizationStatus LocationSource::authorizationStatus() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->status;
}

void LocationSource::setAuthorizationAnswer(AuthorizationStatus answer) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->answer = answer;
}

void LocationSource::moveTo(const Location& fix) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        // The position is stored even while services are off or refused, so that managers starting
        // later get it.
        state_->current = fix;
    }
    RunLoop::main().async([this, fix] {
        // Switch and permission are checked when the turn runs. A refused source sends the fix to
        // no one.
        if (!servicesEnabled() || !isAuthorized(authorizationStatus()))
            return;
        forEachManager([&fix](LocationManager& m) { m.deliver(fix); });
    });
}

void LocationSource::moveTo(const Coordinate& coordinate) {
    Location fix;
    fix.coordinate = coordinate;
    fix.timestamp = RunLoop::main().now();
    moveTo(fix);
}

std::optional<Location> LocationSource::currentLocation() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->current;
}

void LocationSource::forgetLocation() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->current.reset();
}

void LocationSource::fail(const LocationError& error) {
    // Goes to every live manager; deliverFailure drops it for those not updating. The held failure
    // is not touched.
    RunLoop::main().async(
        [error] { forEachManager([&error](LocationManager& m) { m.deliverFailure(error); }); });
}

void LocationSource::failNextRequest(const LocationError& error) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->nextFailure = error;
    }
    RunLoop::main().async([this] {
        // A request still waiting for the permission's answer takes the
        // failure when the answer comes.
        std::vector<LocationManager*> open;
        for (LocationManager* m : managers()) {
            // Managers that are waiting are left out, so the failure stays held until the answer
            // comes.
            if (m->isUpdatingLocation() && !m->waitingForAnswer_)
                open.push_back(m);
        }
        // With no open request, the failure stays held for the next manager that starts.
        if (open.empty())
            return;
        // If an earlier turn already took the failure, for example a start answered in between,
        // nothing is delivered.
        std::optional<LocationError> failure = takeNextFailure();
        if (!failure)
            return;
        for (LocationManager* m : open) {
            if (isAlive(m))
                m->deliverFailure(*failure);
        }
    });
}

void LocationSource::answerRequest(LocationManager& manager) {
    // A held failure wins over the position. With neither, nothing is delivered and the manager
    // waits for moveTo.
    if (std::optional<LocationError> failure = takeNextFailure())
        manager.deliverFailure(*failure);
    else if (std::optional<Location> fix = currentLocation())
        manager.deliver(*fix);
}

std::optional<LocationError> LocationSource::takeNextFailure() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::optional<LocationError> failure;
    // The swap leaves nextFailure empty, so each held failure answers exactly one take.
    failure.swap(state_->nextFailure);
    return failure;
}

}  // namespace platform
