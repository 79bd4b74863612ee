/*
 * Tests the geocoder against a canned answer table. Each search finishes later on the main run
 * loop, never inside the call, and its completion runs exactly once. A geocoder runs one search at
 * a time and refuses a second one with Busy. A cancelled search ends with Cancelled, and a search
 * still finishes after its geocoder object is destroyed. The fixture fills the shared table in
 * SetUp, and the tests drive time through the main RunLoop with runUntilIdle and advance.
 */
#include "platform/map/Geocoder.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.hpp"
#include "tests/support/FreshServices.hpp"

namespace {

using platform::GeocodeErrorCode;
using platform::Geocoder;
using platform::GeocoderAnswers;
using platform::Placemark;

// Filled in by the completion; calls counts invocations, so a test can prove a reply came exactly
// once.
struct Reply {
    int calls = 0;
    std::vector<Placemark> placemarks;
    std::optional<platform::GeocodeError> error;
    bool onMainThread = false;
};

// The reply is held by shared_ptr, so the lambda keeps it alive even if the geocoder or the test
// scope drops its own copy first.
Geocoder::Completion recordInto(std::shared_ptr<Reply> reply) {
    return
        [reply](const std::vector<Placemark>& p, const std::optional<platform::GeocodeError>& e) {
            ++reply->calls;
            reply->placemarks = p;
            reply->error = e;
            reply->onMainThread = platform::isMainThread();
        };
}

class GeocoderTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        Placemark tower;
        tower.name = "Tour Eiffel";
        tower.coordinate = {48.8584, 2.2945};
        tower.region = {{48.8584, 2.2945}, 150};
        // Placemarks are keyed by query text; the cases below expect matching to ignore case and
        // surrounding spaces.
        GeocoderAnswers::shared().setPlacemarks("Eiffel Tower", {tower});
        // An error set for "offline" makes that query fail with Network instead of NoResult.
        GeocoderAnswers::shared().setError("offline", {GeocodeErrorCode::Network, "no network"});
    }
    platform::RunLoop& loop() { return platform::RunLoop::main(); }
};

TEST_F(GeocoderTest, AnswersFromTheTableOnTheMainQueue) {
    struct Case {
        const char* text;
        size_t places;
        std::optional<GeocodeErrorCode> error;
    } cases[] = {
        {"Eiffel Tower", 1, std::nullopt},         {"  eiffel TOWER ", 1, std::nullopt},
        {"offline", 0, GeocodeErrorCode::Network}, {"Atlantis", 0, GeocodeErrorCode::NoResult},
        {"", 0, GeocodeErrorCode::NoResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto reply = std::make_shared<Reply>();
        Geocoder geocoder;
        geocoder.geocodeAddressString(c.text, recordInto(reply));
        // Zero calls right after the call proves the answer is deferred to the run loop.
        EXPECT_EQ(reply->calls, 0) << "never inside the call";
        EXPECT_TRUE(geocoder.isGeocoding());
        loop().runUntilIdle();
        ASSERT_EQ(reply->calls, 1);
        EXPECT_TRUE(reply->onMainThread);
        EXPECT_FALSE(geocoder.isGeocoding());
        EXPECT_EQ(reply->placemarks.size(), c.places);
        EXPECT_EQ(reply->error.has_value(), c.error.has_value());
        if (c.error && reply->error) {
            EXPECT_EQ(reply->error->code, *c.error);
        }
    }
}

TEST_F(GeocoderTest, ASecondSearchWhileOneRunsIsRefusedAndTheFirstGoesOn) {
    // A one-second delay keeps the first search open while the second one is made.
    GeocoderAnswers::shared().setDelaySeconds(1.0);
    Geocoder geocoder;
    auto first = std::make_shared<Reply>();
    auto second = std::make_shared<Reply>();
    geocoder.geocodeAddressString("Eiffel Tower", recordInto(first));
    geocoder.geocodeAddressString("offline", recordInto(second));
    loop().runUntilIdle();
    ASSERT_EQ(second->calls, 1);
    ASSERT_TRUE(second->error);
    // The refusal arrives through the run loop while the first search is still pending.
    EXPECT_EQ(second->error->code, GeocodeErrorCode::Busy);
    EXPECT_EQ(first->calls, 0);
    EXPECT_TRUE(geocoder.isGeocoding());

    // Moving the clock by the delay lets the first search answer.
    loop().advance(1.0);
    ASSERT_EQ(first->calls, 1);
    ASSERT_EQ(first->placemarks.size(), 1u);
    EXPECT_EQ(first->placemarks[0].name, "Tour Eiffel");
    EXPECT_DOUBLE_EQ(first->placemarks[0].region.radiusMeters, 150);

    // Free again once answered.
    auto third = std::make_shared<Reply>();
    geocoder.geocodeAddressString("Eiffel Tower", recordInto(third));
    // advance rather than runUntilIdle, because the table's one-second delay still applies to the
    // third search.
    loop().advance(1.0);
    EXPECT_EQ(third->calls, 1);
    EXPECT_FALSE(third->error);
}

TEST_F(GeocoderTest, CancelEndsTheSearchWithACancelledErrorOnce) {
    GeocoderAnswers::shared().setDelaySeconds(0.5);
    Geocoder geocoder;
    auto reply = std::make_shared<Reply>();
    geocoder.geocodeAddressString("Eiffel Tower", recordInto(reply));
    // Cancelled before the half-second delay runs out.
    geocoder.cancelGeocode();
    // Advancing well past the delay shows the table's answer does not arrive as a second call
    // after the cancellation.
    loop().advance(2.0);
    ASSERT_EQ(reply->calls, 1);
    ASSERT_TRUE(reply->error);
    EXPECT_EQ(reply->error->code, GeocodeErrorCode::Cancelled);
    EXPECT_TRUE(reply->placemarks.empty());
    EXPECT_FALSE(geocoder.isGeocoding());
}

TEST_F(GeocoderTest, ASearchOutlivesTheGeocoderThatStartedIt) {
    // The measuring screen makes a geocoder for one search and keeps none.
    auto reply = std::make_shared<Reply>();
    {
        // Destroyed at the closing brace, before the run loop delivers the answer.
        Geocoder once;
        once.geocodeAddressString("Eiffel Tower", recordInto(reply));
    }
    loop().runUntilIdle();
    EXPECT_EQ(reply->calls, 1);
    EXPECT_EQ(reply->placemarks.size(), 1u);
}

}  // namespace
