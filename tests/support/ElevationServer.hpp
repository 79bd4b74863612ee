#pragma once
// A loopback elevation service for tests: it answers the app's GETs of
// "/v1/elevation" as the test tells it (right, short, with nulls or words,
// an error page, slowly, or not at all) and records each query text.
//
// While it lives, the app's elevation settings point at it through the
// environment (VELMORANT_ELEVATION_*), which wins over the settings files;
// make it before the app launches, as the settings are read once per launch.
//
//     testsupport::ElevationServer elevation;
//     elevation.answerElevations({"38.5", "null"});
//     launch();
//     ... press the altitude button ...
//     EXPECT_EQ(elevation.queries(), {"latitude=47.37600,47.37810&longitude=8.54000,8.54040"});

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.hpp"

namespace testsupport {

class ElevationServer {
  public:
    static constexpr const char* kPath = "/v1/elevation";

    // Listening, with the app's elevation requests sent here and given up
    // after `timeoutSeconds`. Until told otherwise it answers 404.
    explicit ElevationServer(double timeoutSeconds = 5);
    ~ElevationServer();
    ElevationServer(const ElevationServer&) = delete;
    ElevationServer& operator=(const ElevationServer&) = delete;

    // The reply {"elevation": [v1, v2, …]}, each value JSON text as it stands
    // ("38.5", "null", "\"abc\""); no values give an empty array.
    void answerElevations(const std::vector<std::string>& values);
    // Any other reply.
    void answer(LoopbackReply reply);
    // Refuses every connection from now on.
    void stop();

    // The query texts of the requests so far, in order.
    std::vector<std::string> queries() const;

  private:
    void setEnvironment(const std::string& name, const std::string& value);

    LoopbackServer server_;
    // The environment before, to put back: nothing for a variable that was unset.
    std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace testsupport
