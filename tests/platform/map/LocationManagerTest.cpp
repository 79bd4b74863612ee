/*
 * Tests LocationManager against the shared, scripted LocationSource. A Recorder delegate logs each
 * fix, failure and authorization change, and whether each came on the main thread. Every test acts
 * on the manager or the source, then runs the main run loop until idle before it checks. The cases
 * show that delegate calls arrive once the loop turns, not inside the manager's own calls, and
 * that stopped or destroyed managers get nothing that was queued. They also show that refusals and
 * switched-off services end a request with Denied, and that a failure held with failNextRequest
 * ends exactly one request.
 */
#include "platform/map/LocationManager.hpp"

#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using platform::AuthorizationStatus;
using platform::Location;
using platform::LocationError;
using platform::LocationErrorCode;
using platform::LocationManager;
using platform::LocationSource;

// Writes down every call and whether it came on the main thread.
struct Recorder : platform::LocationManagerDelegate {
    // Only the last location of each delivery is kept, so a batch counts as one fix.
    std::vector<Location> fixes;
    std::vector<LocationErrorCode> failures;
    std::vector<AuthorizationStatus> authorizations;
    // Stays true only while every callback so far ran on the main thread; one call off it makes it
    // false for good.
    bool allOnMainThread = true;
    // What the measuring screen does: move once, then stop.
    bool stopOnFix = false;

    void didUpdateLocations(LocationManager& m, const std::vector<Location>& locations) override {
        allOnMainThread = allOnMainThread && platform::isMainThread();
        fixes.push_back(locations.back());
        // Stopping from inside the callback must drop the fixes and failures still queued behind
        // this one.
        if (stopOnFix)
            m.stopUpdatingLocation();
    }
    void didFailWithError(LocationManager& m, const LocationError& error) override {
        allOnMainThread = allOnMainThread && platform::isMainThread();
        failures.push_back(error.code);
    }
    void didChangeAuthorization(LocationManager&, AuthorizationStatus s) override {
        allOnMainThread = allOnMainThread && platform::isMainThread();
        authorizations.push_back(s);
    }
};

// The manager is made after FreshServices::SetUp and released before FreshServices::TearDown, so
// its whole life falls within the fresh services.
class LocationManagerTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        manager = std::make_unique<LocationManager>();
        recorder = std::make_shared<Recorder>();
        // The fixture keeps its own shared_ptr to the recorder, so the recorder can still be
        // checked after the manager is reset.
        manager->setDelegate(recorder);
    }
    void TearDown() override {
        manager.reset();
        FreshServices::TearDown();
    }
    // Delivers everything queued on the main loop; tests call it between acting and checking
    // because delegate calls wait for the loop.
    void settle() { platform::RunLoop::main().runUntilIdle(); }

    std::unique_ptr<LocationManager> manager;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(LocationManagerTest, AsksOnceThenDeliversScriptedFixesOnTheMainQueue) {
    LocationSource& source = LocationSource::shared();
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    // Fresh services start with location services on and no permission answer yet.
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined);
    source.moveTo(platform::Coordinate{48.8584, 2.2945});

    manager->setDesiredAccuracy(platform::kLocationAccuracyBest);
    manager->requestWhenInUseAuthorization();
    manager->startUpdatingLocation();
    // The position was known before the start, yet even the first fix waits for settle().
    EXPECT_TRUE(recorder->fixes.empty()) << "nothing arrives inside the calls";
    settle();

    EXPECT_EQ(recorder->authorizations,
              std::vector<AuthorizationStatus>{AuthorizationStatus::AuthorizedWhenInUse});
    // Without a scripted answer, the prompt yields AuthorizedWhenInUse, then the position already
    // held by the source is delivered.
    ASSERT_EQ(recorder->fixes.size(), 1u) << "the known position comes first";
    EXPECT_DOUBLE_EQ(recorder->fixes[0].coordinate.latitude, 48.8584);

    // Fixes fed from another thread still reach the delegate on the main thread.
    std::thread feeder([&] { source.moveTo(platform::Coordinate{48.86, 2.30}); });
    // Joined before settle(), so the move has queued its fix by the time the loop runs.
    feeder.join();
    settle();
    ASSERT_EQ(recorder->fixes.size(), 2u);
    EXPECT_DOUBLE_EQ(manager->location()->coordinate.longitude, 2.30);
    EXPECT_TRUE(recorder->allOnMainThread);

    // Asking again once answered changes nothing.
    manager->requestWhenInUseAuthorization();
    settle();
    EXPECT_EQ(recorder->authorizations.size(), 1u);
}

TEST_F(LocationManagerTest, StoppedManagersGetNothingMore) {
    LocationSource& source = LocationSource::shared();
    source.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    settle();
    // The first move's fix stops the manager, so the second move and the failure queued in the
    // same turn must never reach the recorder.
    recorder->stopOnFix = true;
    manager->startUpdatingLocation();
    source.moveTo(platform::Coordinate{1, 2});
    source.moveTo(platform::Coordinate{3, 4});
    source.fail({LocationErrorCode::LocationUnknown, "lost"});
    settle();
    EXPECT_EQ(recorder->fixes.size(), 1u) << "the screen stops after the first fix";
    EXPECT_TRUE(recorder->failures.empty());

    // A stop before the loop turns drops what was on its way.
    recorder->stopOnFix = false;
    manager->startUpdatingLocation();
    // Start and stop happen inside one turn, so the known position queued by the start is dropped.
    manager->stopUpdatingLocation();
    settle();
    EXPECT_EQ(recorder->fixes.size(), 1u);
}

TEST_F(LocationManagerTest, RefusalsAndFailuresReachTheDelegate) {
    LocationSource& source = LocationSource::shared();
    source.moveTo(platform::Coordinate{10, 10});
    // Each case scripts whether services are on and what the prompt answers. Denied and Restricted
    // answers, or services off even with a yes, must give one Denied failure and no fix;
    // AuthorizedAlways gives one fix from the known position.
    struct Case {
        const char* name;
        bool servicesEnabled;
        AuthorizationStatus answer;
        std::vector<LocationErrorCode> failures;
        size_t fixes;
    } cases[] = {
        {"user says no", true, AuthorizationStatus::Denied, {LocationErrorCode::Denied}, 0},
        {"restricted", true, AuthorizationStatus::Restricted, {LocationErrorCode::Denied}, 0},
        {"services off",
         false,
         AuthorizationStatus::AuthorizedWhenInUse,
         {LocationErrorCode::Denied},
         0},
        {"allowed", true, AuthorizationStatus::AuthorizedAlways, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // reset() clears the known position and the scripted state, so the position is set again
        // on the next line.
        LocationSource::reset();
        source.moveTo(platform::Coordinate{10, 10});
        source.setServicesEnabled(c.servicesEnabled);
        source.setAuthorizationAnswer(c.answer);
        LocationManager m;
        auto r = std::make_shared<Recorder>();
        m.setDelegate(r);
        m.requestWhenInUseAuthorization();
        m.startUpdatingLocation();
        settle();
        EXPECT_EQ(r->failures, c.failures);
        EXPECT_EQ(r->fixes.size(), c.fixes);
        // The scripted answer is reported as the status even when services are off.
        EXPECT_EQ(LocationManager::authorizationStatus(), c.answer);
    }

    // A scripted failure while updating, e.g. no fix to be had indoors.
    LocationSource::reset();
    source.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    // With no position known after the reset, this failure is the only thing the running request
    // receives.
    source.fail({LocationErrorCode::LocationUnknown, "no fix"});
    settle();
    EXPECT_EQ(recorder->failures,
              std::vector<LocationErrorCode>{LocationErrorCode::LocationUnknown});
    EXPECT_TRUE(recorder->fixes.empty()) << "no position is known after the reset";
}

TEST_F(LocationManagerTest, AManagerDestroyedBeforeTheLoopTurnsIsNotCalled) {
    LocationSource::shared().setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
    LocationSource::shared().moveTo(platform::Coordinate{5, 5});
    manager->startUpdatingLocation();
    // The manager goes before the loop turns, so its queued fix must not reach the recorder, which
    // stays alive through the fixture.
    manager.reset();
    settle();
    EXPECT_TRUE(recorder->fixes.empty());
}

}  // namespace

namespace {

// The failure held for the next request goes to exactly one request: the one
// in progress when it is set, else the next one started; the request after
// it gets the position again.
TEST_F(LocationManagerTest, AHeldFailureEndsOneRequestOnly) {
    LocationSource& source = LocationSource::shared();
    const LocationError noFix{LocationErrorCode::LocationUnknown, "no fix"};
    struct Case {
        const char* name;
        // Whether the source already holds a position before any request.
        bool positionKnown;
        // Whether a request is running when failNextRequest is called, so that the failure ends it
        // at once instead of waiting for the next start.
        bool startedBeforeTheFailure;
    } cases[] = {
        {"held until the next start", true, false},
        {"a request waiting for a position", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocationSource::reset();
        source.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
        if (c.positionKnown)
            source.moveTo(platform::Coordinate{10, 20});
        LocationManager m;
        auto r = std::make_shared<Recorder>();
        r->stopOnFix = true;
        m.setDelegate(r);
        if (c.startedBeforeTheFailure) {
            m.startUpdatingLocation();
            settle();
        }
        // In the first case no request runs, so the failure is held; in the second it ends the
        // running request, which had no position to give.
        source.failNextRequest(noFix);
        settle();
        if (!c.startedBeforeTheFailure) {
            // A held failure goes to no manager until one starts a request.
            EXPECT_TRUE(r->failures.empty()) << "nothing was asked yet";
            m.startUpdatingLocation();
            settle();
        }
        EXPECT_EQ(r->failures, std::vector<LocationErrorCode>{LocationErrorCode::LocationUnknown});
        EXPECT_TRUE(r->fixes.empty());
        // The screen ends its request on the failure; the next one locates.
        m.stopUpdatingLocation();
        source.moveTo(platform::Coordinate{10, 20});
        m.startUpdatingLocation();
        settle();
        // Still one failure: the held failure was used up by the earlier request.
        EXPECT_EQ(r->failures.size(), 1u);
        ASSERT_EQ(r->fixes.size(), 1u);
        EXPECT_DOUBLE_EQ(r->fixes[0].coordinate.longitude, 20);
    }

    // Held while the permission question is open: the answer yes brings the
    // failure, not the position.
    LocationSource::reset();
    source.moveTo(platform::Coordinate{10, 20});
    // No answer is scripted, so the prompt gives AuthorizedWhenInUse once the loop turns; the
    // failure is set before that turn.
    manager->requestWhenInUseAuthorization();
    manager->startUpdatingLocation();
    source.failNextRequest(noFix);
    settle();
    EXPECT_EQ(recorder->failures,
              std::vector<LocationErrorCode>{LocationErrorCode::LocationUnknown});
    EXPECT_TRUE(recorder->fixes.empty());
}

// A request waiting for a position used to stay open when the device's
// location services were switched off or the permission was taken back: the
// first position after the services came on again still moved the map.
TEST_F(LocationManagerTest, ServicesOffOrPermissionTakenBackEndTheRequestInProgress) {
    LocationSource& source = LocationSource::shared();
    struct Case {
        const char* name;
        // Captureless lambdas below convert to this plain function pointer.
        void (*refuse)(LocationSource&);
    } cases[] = {
        {"services off", [](LocationSource& s) { s.setServicesEnabled(false); }},
        {"permission taken back",
         [](LocationSource& s) { s.setAuthorizationStatus(AuthorizationStatus::Denied); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocationSource::reset();
        source.setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
        LocationManager m;
        auto r = std::make_shared<Recorder>();
        m.setDelegate(r);
        m.startUpdatingLocation();
        settle();
        // The refusal comes only after the request is running and settled, so the Denied failure
        // must come from the change itself.
        c.refuse(source);
        settle();
        EXPECT_EQ(r->failures, std::vector<LocationErrorCode>{LocationErrorCode::Denied});
        EXPECT_TRUE(r->allOnMainThread);
    }
    // Switched on again, nothing is said: there is no request to answer.
    source.setServicesEnabled(false);
    settle();
    source.setServicesEnabled(true);
    settle();
    EXPECT_TRUE(recorder->failures.empty());
}

}  // namespace
