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
    AuthorizationStatus answer = AuthorizationStatus::AuthorizedWhenInUse;
    std::optional<Location> current;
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
    std::vector<LocationManager*> snapshot = managers();
    for (LocationManager* m : snapshot) {
        if (isAlive(m))
            fn(*m);
    }
}

bool refuses(bool enabled, AuthorizationStatus s) {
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
    if (source.authorizationStatus() != AuthorizationStatus::NotDetermined)
        return;
    // The question is answered on a later turn, as a person's tap would be.
    RunLoop::main().async([&source] { source.answerAuthorizationQuestion(); });
}

void LocationManager::requestAlwaysAuthorization() {
    requestWhenInUseAuthorization();
}

void LocationManager::startUpdatingLocation() {
    if (updating_)
        return;
    updating_ = true;
    LocationManager* self = this;
    RunLoop::main().async([self] {
        if (!isAlive(self) || !self->updating_)
            return;
        LocationSource& source = LocationSource::shared();
        bool enabled = source.servicesEnabled();
        AuthorizationStatus status = source.authorizationStatus();
        if (refuses(enabled, status)) {
            self->deliverFailure(deniedError());
        } else if (isAuthorized(status)) {
            if (auto fix = source.currentLocation())
                self->deliver(*fix);
        } else {
            self->waitingForAnswer_ = true;
        }
    });
}

void LocationManager::stopUpdatingLocation() {
    updating_ = false;
    waitingForAnswer_ = false;
}

void LocationManager::deliver(const Location& fix) {
    if (!updating_)
        return;
    location_ = fix;
    if (auto d = delegate())
        d->didUpdateLocations(*this, {fix});
}

void LocationManager::deliverFailure(const LocationError& error) {
    if (!updating_)
        return;
    if (auto d = delegate())
        d->didFailWithError(*this, error);
}

void LocationManager::deliverAuthorization(AuthorizationStatus status) {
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
    State& s = *shared().state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.enabled = true;
    s.status = AuthorizationStatus::NotDetermined;
    s.answer = AuthorizationStatus::AuthorizedWhenInUse;
    s.current.reset();
}

void LocationSource::setServicesEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->enabled = enabled;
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
    RunLoop::main().async([this, status] {
        forEachManager([status](LocationManager& m) { m.deliverAuthorization(status); });
        // Managers that were waiting for the answer start or fail now.
        bool enabled = servicesEnabled();
        std::optional<Location> fix = currentLocation();
        forEachManager([&](LocationManager& m) {
            if (!m.waitingForAnswer_ || status == AuthorizationStatus::NotDetermined)
                return;
            m.waitingForAnswer_ = false;
            if (refuses(enabled, status)) {
                m.deliverFailure(deniedError());
            } else if (isAuthorized(status) && fix) {
                m.deliver(*fix);
            }
        });
    });
}

void LocationSource::answerAuthorizationQuestion() {
    AuthorizationStatus answer;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->status != AuthorizationStatus::NotDetermined)
            return;
        answer = state_->answer;
    }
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
        state_->current = fix;
    }
    RunLoop::main().async([this, fix] {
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
    RunLoop::main().async(
        [error] { forEachManager([&error](LocationManager& m) { m.deliverFailure(error); }); });
}

}  // namespace platform
