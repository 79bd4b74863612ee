/*
 * Tests which host names count as the device itself. It also tests that, with airplane mode on,
 * every request to any other host fails as NotConnectedToInternet, a redirect target and the
 * reachability check included. Loopback stays usable by address or by a name under localhost, even
 * with proxy variables set. Activity counters are snapshotted before and after each phase, so the
 * differences prove what was refused, looked up and connected.
 */
#include "platform/net/NetworkAccess.hpp"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/AirplaneMode.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/NetworkMonitor.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using platform::HTTPClient;
using platform::HTTPErrorCode;
using platform::HTTPRequest;
using platform::HTTPResponse;
using platform::NetworkAccess;
using platform::NetworkActivity;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// Sets an environment variable for its scope and unsets it on destruction. It keeps only the
// pointer, so the name must outlive it, as literals do here.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() { ::unsetenv(name_); }

  private:
    const char* name_;
};

TEST(NetworkAccess, LoopbackHostsAreTheDeviceItself) {
    struct Case {
        const char* host;
        bool loopback;
    } cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"localhost.", true},
        {"b.localhost", true},
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"[::1]", true},
        {"localhost.example.com", false},
        {"mylocalhost", false},
        {"127.0.0.1.nip.io", false},
        {"128.0.0.1", false},
        {"10.0.0.1", false},
        {"[::2]", false},
        {"::1", false},  // a URL gives an IPv6 address in brackets
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetworkAccess::isLoopbackHost(c.host), c.loopback) << c.host;
}

class NetworkAccessTest : public testsupport::FreshServices {};

TEST_F(NetworkAccessTest, InAirplaneModeNothingButLoopbackIsResolvedOrConnected) {
    ASSERT_TRUE(platform::AirplaneMode::isOn());  // the test programs hold it
    LoopbackServer server;
    server.serve("/tile.png", LoopbackReply::png(2, 2));
    server.serve("/away", LoopbackReply::redirect("http://tiles.example.com/1.png"));
    std::shared_ptr<HTTPClient> client = HTTPClient::shared();

    // A snapshot, so only this test's activity is counted.
    const NetworkActivity before = NetworkAccess::activity();
    for (const std::string& url :
         {std::string("http://tiles.example.com/1.png"),
          std::string("https://elevation.example.org/v1/elevation?latitude=1&longitude=2"),
          std::string("http://192.0.2.1/x"), std::string("http://[2001:db8::1]/x"),
          std::string("http://127.0.0.1.nip.io/x"), std::string("http://localhost.example.com/"),
          server.url("/away")}) {
        SCOPED_TRACE(url);
        HTTPResponse r = client->get(HTTPRequest{url, 30});
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->code, HTTPErrorCode::NotConnectedToInternet);
        EXPECT_EQ(r.statusCode, 0);
    }
    EXPECT_EQ(server.requestCount("/away"), 1u);  // the redirect came; its target was refused

    auto monitor = std::make_shared<platform::NetworkMonitor>(
        platform::NetworkMonitor::Options{"https://www.example.org", 30, 30});
    // The monitor's check goes through the same gate and is refused as well.
    EXPECT_EQ(monitor->checkNow(), platform::NetworkStatus::Unreachable);

    const NetworkActivity after = NetworkAccess::activity();
    // 8 refusals are the seven URLs plus the monitor's one check, and no connection went outside
    // loopback.
    EXPECT_EQ(after.refusedInAirplaneMode - before.refusedInAirplaneMode, 8u);
    EXPECT_EQ(after.nameLookups, before.nameLookups + 1);  // 127.0.0.1 of "/away"
    EXPECT_EQ(after.otherConnections, before.otherConnections);

    // Loopback stays reachable, by address and by a name under localhost
    // (answered without a name server), and a proxy in the environment is
    // not used.
    ScopedEnvironment httpProxy("http_proxy", "http://192.0.2.1:3128");
    ScopedEnvironment allProxy("ALL_PROXY", "http://192.0.2.1:3128");
    const std::string byName = "http://b." + server.hostAndPort() + "/tile.png";
    for (const std::string& url : {server.url("/tile.png"), byName}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(client->get(HTTPRequest{url, 30}).isSuccess());
    }
    // The Host header keeps the name that was asked for.
    EXPECT_EQ(server.requests().back().host, "b." + server.hostAndPort());
    const NetworkActivity loopback = NetworkAccess::activity();
    // Two loopback connections, one per URL above.
    EXPECT_EQ(loopback.loopbackConnections - after.loopbackConnections, 2u);
    EXPECT_EQ(loopback.nameLookups - after.nameLookups, 1u);  // the address; not the name
    EXPECT_EQ(loopback.otherConnections, before.otherConnections);
}

}  // namespace
