#pragma once
// The user's position: a location manager that a screen starts and stops.
//
// There is no receiver on this machine. The device's position, its failures
// and the user's answer to the permission question are played by the
// LocationSource: the simulator's script or a test programs it. Whatever
// thread feeds the source, fixes, failures and authorisation changes reach
// the managers' delegates on the main queue, and only managers that are
// still updating when that turn comes get a fix or a failure.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/Coordinate.hpp"

namespace platform {

struct Location {
    Coordinate coordinate = kCoordinateInvalid;
    double altitudeMeters = 0;
    // Radius of uncertainty; negative when the coordinate is not valid.
    double horizontalAccuracyMeters = 5;
    // Negative when the altitude is not known.
    double verticalAccuracyMeters = -1;
    // The main clock's time of the fix.
    double timestamp = 0;
};

// The platform's numbers: 1 restricted and 2 denied are what the app tests.
enum class AuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

inline bool isAuthorized(AuthorizationStatus s) {
    return s == AuthorizationStatus::AuthorizedAlways ||
           s == AuthorizationStatus::AuthorizedWhenInUse;
}

enum class LocationErrorCode {
    LocationUnknown = 0,  // no fix can be had just now
    Denied = 1,           // services off, or the app may not locate
    Network = 2,
};

struct LocationError {
    LocationErrorCode code = LocationErrorCode::LocationUnknown;
    std::string message;
};

// Desired accuracies in metres, with the platform's two special values.
inline constexpr double kLocationAccuracyBestForNavigation = -2;
inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyNearestTenMeters = 10;
inline constexpr double kLocationAccuracyHundredMeters = 100;
inline constexpr double kLocationAccuracyKilometer = 1000;
inline constexpr double kLocationAccuracyThreeKilometers = 3000;

class LocationManager;

class LocationManagerDelegate {
  public:
    virtual ~LocationManagerDelegate() = default;
    // The newest fix is the last of the list.
    virtual void didUpdateLocations(LocationManager& manager,
                                    const std::vector<Location>& locations) {}
    virtual void didFailWithError(LocationManager& manager, const LocationError& error) {}
    virtual void didChangeAuthorization(LocationManager& manager, AuthorizationStatus status) {}
};

// Main thread only.
class LocationManager {
  public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    // The device's switch and the app's permission, as the source has them now.
    static bool locationServicesEnabled();
    static AuthorizationStatus authorizationStatus();

    void setDelegate(const std::shared_ptr<LocationManagerDelegate>& delegate) {
        delegate_ = delegate;
    }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }

    // Stored only: every fix the source plays is as good as it says.
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double meters) { desiredAccuracy_ = meters; }
    bool pausesLocationUpdatesAutomatically() const { return pauses_; }
    void setPausesLocationUpdatesAutomatically(bool pauses) { pauses_ = pauses; }

    // Asks the user while the status is not determined: the source's answer
    // comes back through didChangeAuthorization. Otherwise nothing happens.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    // Starts: with services off or the permission refused the delegate gets a
    // Denied failure; while authorised it gets the failure the source holds
    // for the next request, else the source's current position (when there
    // is one) and every later fix; while the question is open it waits for
    // the answer. With no position yet it waits for one, as a phone without a
    // fix does. Services switched off or the permission taken back while it
    // runs end it with a Denied failure.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }

    // The last fix delivered to this manager.
    std::optional<Location> location() const { return location_; }

  private:
    friend class LocationSource;
    void deliver(const Location& fix);
    void deliverFailure(const LocationError& error);
    // A Denied failure, once per start however many refusals follow.
    void deliverRefusal();
    void deliverAuthorization(AuthorizationStatus status);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = kLocationAccuracyBest;
    bool pauses_ = true;
    bool updating_ = false;
    // Started while the question was open: the answer decides what comes.
    bool waitingForAnswer_ = false;
    bool refusalDelivered_ = false;
    std::optional<Location> location_;
};

// The programmable position of the simulated device. Its setters may be
// called from any thread; what they cause reaches the managers on the main
// queue. resetServices() makes it fresh: services on, permission not yet
// asked, the user answering "when in use", no position, no failure held.
class LocationSource {
  public:
    static LocationSource& shared();

    // Switched off, the managers updating now get a Denied failure.
    void setServicesEnabled(bool enabled);
    bool servicesEnabled() const;

    // Sets the permission as if changed in the device's settings; the managers
    // hear of a change, and a refusal ends the requests in progress.
    void setAuthorizationStatus(AuthorizationStatus status);
    AuthorizationStatus authorizationStatus() const;
    // What the user answers when a manager asks while nothing is determined.
    void setAuthorizationAnswer(AuthorizationStatus answer);

    // The device is here now: updating managers get the fix, and managers
    // that start later get it first.
    void moveTo(const Location& fix);
    // A fix with the default accuracies, stamped with the main clock's time.
    void moveTo(const Coordinate& coordinate);
    std::optional<Location> currentLocation() const;
    // Forgets the position: starting managers get nothing until the next fix.
    void forgetLocation();

    // Updating managers get the failure.
    void fail(const LocationError& error);
    // One request fails: the managers updating now get the failure, or, when
    // none is, the next manager that starts gets it instead of a position. A
    // manager waiting for the permission's answer gets it with an answer yes.
    void failNextRequest(const LocationError& error);

    static void reset();

    struct State;

  private:
    friend class LocationManager;
    LocationSource();
    // Gives the user's answer when the question is still open.
    void answerAuthorizationQuestion();
    // What an authorised request gets first: the held failure, else the
    // current position.
    void answerRequest(LocationManager& manager);
    std::optional<LocationError> takeNextFailure();
    std::shared_ptr<State> state_;
};

}  // namespace platform
