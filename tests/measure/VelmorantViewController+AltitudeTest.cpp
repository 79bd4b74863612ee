// The altitude button against a loopback elevation service: what is asked,
// how each kind of reply lands in the points, and what a person sees (a tip
// at the point, the kit marker's info window, or the query error).

#include <gtest/gtest.h>

#include <cmath>

#include "kit/SFCSBView.hpp"
#include "measure/ElevationService.hpp"
#include "measure/VelmorantViewController.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/ServiceSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/widgets/PopTipView.hpp"
#include "platform/widgets/ProgressDisplay.hpp"
#include "tests/measure/MeasuringScreenFixture.hpp"
#include "tests/support/ElevationServer.hpp"

namespace {

using platform::Coordinate;
using platform::ProgressDisplay;
using screen::kZurich;
using testsupport::LoopbackReply;

// The service's request for the points, and its reply, as a service that
// speaks the interface would see and write them.
TEST(ElevationServiceTest, AsksInFiveDecimalsAndReadsNumbersOnly) {
    EXPECT_EQ(ElevationService::queryText({{-33.8688, 151.2093}}),
              "latitude=-33.86880&longitude=151.20930");
    EXPECT_EQ(
        ElevationService::queryText({{47.376, 8.54}, {47.3781, 8.5404}, {0.000004, -0.000006}}),
        "latitude=47.37600,47.37810,0.00000&longitude=8.54000,8.54040,-0.00001");
    // Digits, signs, points, commas and the URL's own delimiters pass; what
    // may not stand in a URL is escaped.
    EXPECT_EQ(ElevationService::percentEscaped("https://h:8/v1/elevation?latitude=-1.5,2&x=a b"),
              "https://h:8/v1/elevation?latitude=-1.5,2&x=a%20b");
    EXPECT_EQ(ElevationService::percentEscaped("h\xc3\xb6he\""), "h%C3%B6he%22");

    auto reply = [](long status, const std::string& body) {
        platform::HTTPResponse r;
        r.statusCode = status;
        r.body.assign(body.begin(), body.end());
        return r;
    };
    using Altitudes = std::vector<std::optional<double>>;
    struct Case {
        const char* name;
        platform::HTTPResponse response;
        std::optional<Altitudes> read;
    } cases[] = {
        {"numbers", reply(200, R"({"elevation":[438,-12.25,0]})"), Altitudes{438, -12.25, 0}},
        // Single precision: 0.1 reads as the float nearest to it.
        {"a fraction", reply(200, R"({"elevation":[0.1]})"), Altitudes{0.100000001490116}},
        {"a numeric text", reply(200, R"({"elevation":["512"]})"), Altitudes{512}},
        {"null, a word, a part number, an object",
         reply(200, R"({"elevation":[null,"abc","12 m",{}]})"),
         Altitudes{std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {"beyond a float", reply(200, R"({"elevation":[1e300]})"), Altitudes{std::nullopt}},
        {"an empty list", reply(200, R"({"elevation":[]})"), std::nullopt},
        {"no list", reply(200, R"({"reason":"limit"})"), std::nullopt},
        {"a list of another name", reply(200, R"([438])"), std::nullopt},
        {"not JSON", reply(200, "<html>busy</html>"), std::nullopt},
        {"an error status with the list", reply(500, R"({"elevation":[438]})"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = ElevationService::altitudesFromReply(c.response);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (!read)
            continue;
        ASSERT_EQ(read->size(), c.read->size());
        for (size_t i = 0; i < read->size(); ++i) {
            ASSERT_EQ((*read)[i].has_value(), (*c.read)[i].has_value()) << i;
            if ((*read)[i]) {
                EXPECT_NEAR(*(*read)[i], *(*c.read)[i], 1e-12) << i;
            }
        }
    }
    platform::HTTPResponse failed;
    failed.error = platform::HTTPError{platform::HTTPErrorCode::TimedOut, "timed out"};
    EXPECT_FALSE(ElevationService::altitudesFromReply(failed));
}

// {"elevation": [[[ … ]]]} with `levels` arrays inside one another.
std::string deeplyNestedReply(size_t levels) {
    return R"({"elevation":)" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// Was: a stack overflow that ended the app, as the reply was written whole
// into the log by a recursion one call per level. Now a reply nested deeper
// than any service writes is refused while it is read, and the log quotes
// only the start of any reply.
TEST(ElevationServiceTest, ADeeplyNestedOrHugeReplyIsReadSafelyAndLoggedShort) {
    auto reply = [](const std::string& body) {
        platform::HTTPResponse r;
        r.statusCode = 200;
        r.body.assign(body.begin(), body.end());
        return r;
    };
    platform::LogCapture log;
    EXPECT_FALSE(ElevationService::altitudesFromReply(reply(deeplyNestedReply(100000))));
    EXPECT_TRUE(log.contains("nests deeper than 64 levels"));

    // 200 000 altitudes of a wide reply are all read; the log keeps its start.
    std::string wide = R"({"elevation":[1)";
    for (int i = 0; i < 199999; ++i)
        wide += ",1";
    wide += "]}";
    const auto read = ElevationService::altitudesFromReply(reply(wide));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 200000u);
    EXPECT_TRUE(log.contains(R"(dict {"elevation":[1,1,1)"));
    for (const std::string& line : log.lines())
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
}

class ElevationSettingsTest : public testsupport::FreshServices {};

// The main thread waits on the query, so the shipped timeout is a few
// seconds; it used to be the platform's 60.
TEST_F(ElevationSettingsTest, TheShippedTimeoutIsAFewSeconds) {
    EXPECT_EQ(platform::ServiceSettings::current()->positiveNumber(
                  platform::servicekeys::kElevationTimeoutSeconds, 0),
              10);
}

class VelmorantViewControllerAltitudeTest : public screen::MeasuringScreenTest {
  protected:
    const Coordinate a{47.3760, 8.5400}, b{47.3770, 8.5420}, c{47.3781, 8.5404};

    // Launches (the elevation service is on the loopback server by now);
    // altitudes are shown in metres, the platform map around Zurich.
    void start() {
        launch();
        AppGlobals::shared().altitudeUnit = AltitudeUnitMeter;
        screen()->altUnitUpdate();
        if (screen()->mapView)
            showRegion(kZurich, 0.01);
    }

    // A line through a, b and c; b has an altitude already.
    std::shared_ptr<MeasurementObj> threePoints() {
        auto line = screen()->nMeasureObj->shapesArray.front();
        line->shapeType = ShapeTypeLine;
        placeAt(line, {a, b, c});
        line->pointsArray->at(1)->alt = 500;
        return line;
    }

    // The altitude tips on the screen.
    std::vector<std::shared_ptr<platform::PopTipView>> tips() const {
        std::vector<std::shared_ptr<platform::PopTipView>> out;
        for (const auto& v : screen()->view()->subviews()) {
            auto tip = std::dynamic_pointer_cast<platform::PopTipView>(v);
            if (tip && tip->isShown() && tip->tag() == 5000)
                out.push_back(tip);
        }
        return out;
    }

    void closeTips() {
        for (const auto& tip : tips())
            tip->dismissAnimated(false);
        settle(0.5);
    }

    // The press, the deferral, the query and the progress display's end.
    void queryAltitudes() {
        screen()->queryAltitudesPressed(nullptr);
        settle(2);
    }

    // Where a point's view stands in the screen's view.
    platform::Point pointViewCentre(const std::shared_ptr<MarkerObj>& point) const {
        auto view = screen()->mapView->viewForAnnotation(point);
        const platform::Rect r = view->bounds();
        return view->convertPointTo({r.midX(), r.midY()}, screen()->view().get());
    }
};

TEST_F(VelmorantViewControllerAltitudeTest, EachReplyLandsInThePointsThatAskedAndShowsWhatCame) {
    testsupport::ElevationServer elevation(1);
    start();
    auto s = screen();
    auto line = threePoints();
    const auto first = line->pointsArray->at(0), third = line->pointsArray->at(2);
    const std::string query = "latitude=47.37600,47.37810&longitude=8.54000,8.54040";
    const std::string failed = platform::localizedString("QUERYERROR");
    const double unknown = AltitudeUnknown;

    struct Case {
        const char* name;
        std::function<void()> serve;
        double firstAlt, thirdAlt;
        std::shared_ptr<MarkerObj> tipAt;  // none: the query error is shown
        const char* tipText;
    } cases[] = {
        {"right",
         [&] {
             elevation.answerElevations({"438", "512"});
         },
         438, 512, third, "512 m"},
        // Short: the third point stays unknown, and the tip is at the point
        // that got an altitude. It used to show "100000000 m" at the third.
        {"short", [&] { elevation.answerElevations({"438"}); }, 438, unknown, first, "438 m"},
        {"empty", [&] { elevation.answerElevations({}); }, unknown, unknown, nullptr, ""},
        {"null",
         [&] {
             elevation.answerElevations({"null", "512"});
         },
         unknown, 512, third, "512 m"},
        // A word is no altitude; it used to be read as 0 m.
        {"abc",
         [&] {
             elevation.answerElevations({"438", "\"abc\""});
         },
         438, unknown, first, "438 m"},
        {"nothing but words and nulls",
         [&] {
             elevation.answerElevations({"\"abc\"", "null"});
         },
         unknown, unknown, nullptr, ""},
        {"HTML 500", [&] { elevation.answer(LoopbackReply::error(500)); }, unknown, unknown,
         nullptr, ""},
        {"garbage", [&] { elevation.answer(LoopbackReply::garbage()); }, unknown, unknown, nullptr,
         ""},
        {"slow",
         [&] { elevation.answer(LoopbackReply::json(R"({"elevation":[1,2]})").slowly(10)); },
         unknown, unknown, nullptr, ""},
        // It used to end the app: the whole reply was printed to the log by
        // a recursion as deep as the reply, and the stack overflowed.
        {"nested 100 000 levels deep",
         [&] { elevation.answer(LoopbackReply::json(deeplyNestedReply(100000))); }, unknown,
         unknown, nullptr, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        first->alt = third->alt = AltitudeUnknown;
        closeTips();
        k.serve();
        const size_t asked = elevation.queries().size();
        const size_t shown = ProgressDisplay::shared().shownHistory().size();

        queryAltitudes();

        ASSERT_EQ(elevation.queries().size(), asked + 1);
        EXPECT_EQ(elevation.queries().back(), query);
        EXPECT_EQ(first->alt, k.firstAlt);
        EXPECT_EQ(line->pointsArray->at(1)->alt, 500);
        EXPECT_EQ(third->alt, k.thirdAlt);
        const auto& history = ProgressDisplay::shared().shownHistory();
        ASSERT_GE(history.size(), shown + 1);
        EXPECT_EQ(history[shown].kind, ProgressDisplay::Kind::Spinner);
        if (!k.tipAt) {
            ASSERT_EQ(history.size(), shown + 2);
            EXPECT_EQ(history.back(),
                      (ProgressDisplay::Shown{ProgressDisplay::Kind::Text, failed}));
            EXPECT_TRUE(tips().empty());
            continue;
        }
        EXPECT_EQ(history.size(), shown + 1);
        EXPECT_FALSE(ProgressDisplay::shared().isVisible());
        const auto shownTips = tips();
        ASSERT_EQ(shownTips.size(), 1u);
        EXPECT_EQ(shownTips[0]->message, k.tipText);
        EXPECT_NEAR(shownTips[0]->pointerTip().x, pointViewCentre(k.tipAt).x, 1);
    }

    // Refused: the query error, nothing changes.
    first->alt = third->alt = AltitudeUnknown;
    closeTips();
    elevation.stop();
    queryAltitudes();
    EXPECT_EQ(first->alt, unknown);
    EXPECT_EQ(third->alt, unknown);
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text, failed}));
}

TEST_F(VelmorantViewControllerAltitudeTest,
       KnownAltitudesAreShownWithoutAskingAndTooFewPointsAreNot) {
    testsupport::ElevationServer elevation(1);
    elevation.answerElevations({"1", "2"});
    start();
    auto s = screen();
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;

    // One point: the note, no request.
    placeAt(line, {a});
    queryAltitudes();
    EXPECT_EQ(ProgressDisplay::shared().shownHistory().back(),
              (ProgressDisplay::Shown{ProgressDisplay::Kind::Text,
                                      platform::localizedString("QUERYALTITUDESNOTE")}));
    EXPECT_TRUE(elevation.queries().empty());

    // Every altitude known: the last point's, in the user's unit and
    // decimals (438 m = 1437.0079 ft), and nothing is asked.
    placeAt(line, {c});
    line->pointsArray->at(0)->alt = 120;
    line->pointsArray->at(1)->alt = 438;
    AppGlobals::shared().altitudeUnit = AltitudeUnitFoot;
    AppGlobals::shared().altitudeDecimals = 1;
    s->altUnitUpdate();
    queryAltitudes();
    EXPECT_TRUE(elevation.queries().empty());
    const auto shown = tips();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->message, "1437.0 ft");
    EXPECT_NEAR(shown[0]->pointerTip().x, pointViewCentre(line->pointsArray->at(1)).x, 1);
}

TEST_F(VelmorantViewControllerAltitudeTest, OnTheKitTheQueriedPointsOwnMarkerShowsTheAltitude) {
    testsupport::ElevationServer elevation(1);
    elevation.answerElevations({"438", "512"});
    platform::UserDefaults::standard().setInteger(MapEngineMapViewKit, "unitmaptype");
    start();
    auto s = screen();
    ASSERT_TRUE(s->gMapView);
    auto line = s->nMeasureObj->shapesArray.front();
    line->shapeType = ShapeTypeLine;
    AppGlobals::shared().selectedToolIndex = ShapeTypeLine;
    for (const Coordinate& at : {a, c}) {
        s->gMapView->setCamera({at, 16});
        ASSERT_TRUE(s->addMarkerOnMapViewKit(line));
    }
    ASSERT_EQ(s->gMarkersArray.size(), 2u);
    const auto firstMarker = s->gMarkersArray[0], lastMarker = s->gMarkersArray[1];
    // The first point is the one selected on the map.
    s->pointSelectedGMaps = firstMarker;

    queryAltitudes();
    EXPECT_EQ(elevation.queries(),
              std::vector<std::string>{"latitude=47.37600,47.37810&longitude=8.54000,8.54040"});
    EXPECT_EQ(lastMarker->title(), "512 m");
    EXPECT_EQ(s->gMapView->selectedMarker(), lastMarker);
    EXPECT_EQ(firstMarker->title(), "");

    // All known: the last point's own marker again, not the selected one,
    // which used to get the text.
    lastMarker->setTitle("");
    s->gMapView->setSelectedMarker(nullptr);
    line->pointsArray->at(1)->alt = 600;
    queryAltitudes();
    EXPECT_EQ(elevation.queries().size(), 1u);
    EXPECT_EQ(lastMarker->title(), "600 m");
    EXPECT_EQ(s->gMapView->selectedMarker(), lastMarker);
    EXPECT_EQ(firstMarker->title(), "");
}

TEST_F(VelmorantViewControllerAltitudeTest, AFingerOnTheAltitudeButtonQueriesAndTheTipAppears) {
    testsupport::ElevationServer elevation(1);
    elevation.answerElevations({"438", "512"});
    start();
    auto s = screen();
    auto line = threePoints();
    // A finger on the first point opens the point actions, then on the
    // altitude button.
    tapMap(onScreen(a));
    ASSERT_EQ(s->markerActionView->alpha(), 1);
    const platform::Rect r = s->queryAltMarkerBtn->bounds();
    fingers.tap(s->queryAltMarkerBtn->convertPointTo({r.midX(), r.midY()}, nullptr));
    settle(2);
    EXPECT_EQ(line->pointsArray->at(0)->alt, 438);
    EXPECT_EQ(line->pointsArray->at(2)->alt, 512);
    ASSERT_EQ(tips().size(), 1u);
    EXPECT_EQ(tips()[0]->message, "512 m");
}

}  // namespace
