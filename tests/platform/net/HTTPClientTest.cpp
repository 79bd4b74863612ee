/*
 * Exercises the shared HTTP client against a loopback server. It covers status, type and body of
 * replies, the Retry-After wait, the query and user agent sent, redirect limits, refused schemes,
 * timeouts, refused connections, the reply size cap, where completions run, and cancellation. The
 * fixture's fetch makes a synchronous get with a 10-second default timeout. As the cases show, an
 * HTTP error status still comes back as a reply with no error set. A transport failure is an error
 * with statusCode 0 and an empty body.
 */
#include "platform/net/HTTPClient.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using platform::HTTPClient;
using platform::HTTPErrorCode;
using platform::HTTPRequest;
using platform::HTTPResponse;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// Wall time elapsed on the steady clock, in seconds. Used to bound how long a timeout or a cancel
// took.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class HTTPClientTest : public testsupport::FreshServices {
  protected:
    // Prefixes the loopback server's address to the path, so cases name only paths.
    HTTPResponse fetch(const std::string& pathAndQuery, double timeoutSeconds = 10) {
        return HTTPClient::shared()->get(HTTPRequest{server.url(pathAndQuery), timeoutSeconds});
    }
    LoopbackServer server;
};

TEST_F(HTTPClientTest, ReportsStatusTypeAndBodyOfEveryReply) {
    const LoopbackReply png = LoopbackReply::png(4, 4);
    struct Case {
        const char* path;
        LoopbackReply reply;
        long status;
        const char* mimeType;
        bool success;
    } cases[] = {
        {"/tile.png", png, 200, "image/png", true},
        {"/missing.png", LoopbackReply::error(404), 404, "text/html", false},
        {"/broken.png", LoopbackReply::error(500), 500, "text/html", false},
        {"/garbage", LoopbackReply::garbage(), 200, "application/octet-stream", true},
        {"/v1/elevation", LoopbackReply::json("{\"elevation\":[12.5]}"), 200, "application/json",
         true},
    };
    // Each path is served and then fetched at once. Per the cases, isSuccess follows the status
    // alone: the 200 reply of random bytes counts as success, and the 404 and 500 pages do not,
    // yet none of them sets error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.serve(c.path, c.reply);
        HTTPResponse r = fetch(c.path);
        EXPECT_FALSE(r.error.has_value());
        EXPECT_EQ(r.statusCode, c.status);
        EXPECT_EQ(r.mimeType(), c.mimeType);
        EXPECT_EQ(r.isSuccess(), c.success);
        EXPECT_EQ(r.bodyText(), c.reply.body);
    }
    // A charset parameter is not part of the media type.
    EXPECT_EQ(fetch("/missing.png").contentType, "text/html; charset=utf-8");
}

// The wait a server asks for comes as whole seconds or as an HTTP date; a
// date counts from the reply's own Date, else from the device's date (the
// virtual clock's start, Fri, 15 Mar 2024 09:30:00 GMT).
TEST_F(HTTPClientTest, RetryAfterIsReadAsSecondsOrAsADate) {
    // seconds is nullopt where no wait can be read. For the reply's own Date, 10:00:00 to 10:02:00
    // gives 120. For the device's 09:30:00, 09:31:00 gives 60. A date before 09:30:00 gives 0
    // rather than a negative wait.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<double> seconds;
    } cases[] = {
        {"seconds", {{"Retry-After", "120"}}, 120},
        {"none", {}, std::nullopt},
        {"a date two minutes after the reply's",
         {{"Date", "Fri, 15 Mar 2024 10:00:00 GMT"},
          {"Retry-After", "Fri, 15 Mar 2024 10:02:00 GMT"}},
         120},
        {"a date a minute after the device's",
         {{"Retry-After", "Fri, 15 Mar 2024 09:31:00 GMT"}},
         60},
        {"a date already past", {{"Retry-After", "Fri, 15 Mar 2024 09:00:00 GMT"}}, 0},
        {"not a wait", {{"Retry-After", "soon"}}, std::nullopt},
        {"negative", {{"Retry-After", "-5"}}, std::nullopt},
    };
    // Each case serves a 429 at the same path with only its own headers, then checks the parsed
    // wait.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackReply reply = LoopbackReply::error(429);
        reply.headers = c.headers;
        server.serve("/busy.png", reply);
        HTTPResponse r = fetch("/busy.png");
        EXPECT_EQ(r.statusCode, 429);
        EXPECT_EQ(r.retryAfterSeconds, c.seconds);
    }
}

// The query reaches the server byte for byte, commas included, and the user agent sent is exactly
// the one the client reports.
TEST_F(HTTPClientTest, SendsTheQueryAndAUserAgentNamingTheApp) {
    server.serve("/v1/elevation", LoopbackReply::json("{}"));
    ASSERT_TRUE(fetch("/v1/elevation?latitude=1.00000,2.00000&longitude=3.00000").isSuccess());
    ASSERT_EQ(server.requestCount(), 1u);
    testsupport::LoopbackRequest seen = server.requests()[0];
    EXPECT_EQ(seen.query, "latitude=1.00000,2.00000&longitude=3.00000");
    EXPECT_EQ(seen.userAgent, HTTPClient::userAgent());
    EXPECT_NE(seen.userAgent.find("Velmorant"), std::string::npos);
}

// The final URL after a redirect is the one reported in the response.
TEST_F(HTTPClientTest, FollowsRedirectsWithinLimitsAndOnlyToWebSchemes) {
    server.serve("/old.png", LoopbackReply::redirect("/new.png"));
    server.serve("/new.png", LoopbackReply::png(2, 2));
    HTTPResponse moved = fetch("/old.png");
    EXPECT_TRUE(moved.isSuccess());
    EXPECT_EQ(moved.mimeType(), "image/png");
    EXPECT_EQ(moved.url, server.url("/new.png"));

    // A self-redirect is fetched once plus kMaxRedirects follows, then fails with status 0 instead
    // of returning the last 3xx.
    server.serve("/loop", LoopbackReply::redirect("/loop"));
    HTTPResponse loop = fetch("/loop");
    ASSERT_TRUE(loop.error.has_value());
    EXPECT_EQ(loop.error->code, HTTPErrorCode::TooManyRedirects);
    EXPECT_EQ(loop.statusCode, 0);
    EXPECT_EQ(server.requestCount("/loop"), static_cast<size_t>(HTTPClient::kMaxRedirects + 1));

    // A redirect to a non-web scheme is a bad server response with no body, unlike a non-web URL
    // asked for directly.
    server.serve("/elsewhere", LoopbackReply::redirect("file:///etc/passwd"));
    HTTPResponse file = fetch("/elsewhere");
    ASSERT_TRUE(file.error.has_value());
    EXPECT_EQ(file.error->code, HTTPErrorCode::BadServerResponse);
    EXPECT_TRUE(file.body.empty());
}

TEST_F(HTTPClientTest, RefusesUrlsThatAreNotHttpOrHttps) {
    for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "localhost:80/x",
                            "javascript:alert(1)", "telprompt://123"}) {
        // Empty, schemeless and non-web URLs are all UnsupportedURL.
        SCOPED_TRACE(url);
        HTTPResponse r = HTTPClient::shared()->get(HTTPRequest{url, 5});
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->code, HTTPErrorCode::UnsupportedURL);
    }
    // The scheme is matched without regard to case: the uppercase HTTP URL reaches the server,
    // which answers 404 for the unserved path.
    EXPECT_TRUE(HTTPClient::shared()
                    ->get(HTTPRequest{"HTTP://127.0.0.1:" + std::to_string(server.port()) + "/x"})
                    .statusCode == 404);
}

// The reply is held 5 seconds, but the 0.3-second timeout ends the request well under the 3-second
// bound.
TEST_F(HTTPClientTest, TransportFailuresAreErrorsWithoutAReply) {
    server.serve("/slow.png", LoopbackReply::png(2, 2).slowly(5));
    auto start = std::chrono::steady_clock::now();
    HTTPResponse slow = fetch("/slow.png", 0.3);
    EXPECT_LT(secondsSince(start), 3.0);
    ASSERT_TRUE(slow.error.has_value());
    EXPECT_EQ(slow.error->code, HTTPErrorCode::TimedOut);
    EXPECT_EQ(slow.statusCode, 0);
    EXPECT_TRUE(slow.body.empty());

    // The URL is taken while the server still runs. After stop the port refuses, which is
    // CannotConnectToHost.
    std::string refusedURL = server.url("/tile.png");
    server.stop();
    HTTPResponse refused = HTTPClient::shared()->get(HTTPRequest{refusedURL, 5});
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code, HTTPErrorCode::CannotConnectToHost);
}

// Replies used to have no size cap: a 5 MiB reply came back whole, and a
// server could fill the memory with one tile.
TEST_F(HTTPClientTest, AReplyLongerThanTheCapIsAFailedRequest) {
    // The cap is 4 MiB, 4194304 bytes. A body of exactly that size loads, with or without a
    // length. One byte more fails whether the Content-Length announces it or the chunks overrun.
    // Failure gives an error with status 0 and an empty body, never a truncated one.
    const size_t cap = HTTPClient::kMaxReplyBytes;
    EXPECT_EQ(cap, 4u << 20);  // a few MiB: far above a tile or an altitude list
    struct Case {
        const char* path;
        size_t bytes;
        bool chunked;  // no Content-Length: the length shows only as it arrives
    } cases[] = {
        {"/exact", cap, false},  // the cap itself is allowed
        {"/exact-chunked", cap, true},
        {"/over", cap + 1, false},         // refused from its Content-Length
        {"/over-chunked", cap + 1, true},  // cut off as it arrives
        {"/huge", 5u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LoopbackReply reply;
        reply.contentType = "image/png";
        reply.body.assign(c.bytes, 'x');
        reply.chunked = c.chunked;
        server.serve(c.path, reply);
        HTTPResponse r = fetch(c.path);
        if (c.bytes <= cap) {
            EXPECT_TRUE(r.isSuccess());
            EXPECT_EQ(r.body.size(), c.bytes);
        } else {
            ASSERT_TRUE(r.error.has_value());
            EXPECT_EQ(r.error->code, HTTPErrorCode::DataLengthExceedsMaximum);
            EXPECT_EQ(r.statusCode, 0);
            EXPECT_TRUE(r.body.empty());
        }
    }
}

// Plain bools suffice because the completion runs on this same thread, and only when runUntilIdle
// pumps the main loop.
TEST_F(HTTPClientTest, AsynchronousCompletionRunsOnTheMainQueue) {
    server.serve("/tile.png", LoopbackReply::png(2, 2));
    bool called = false;
    bool onMain = false;
    HTTPClient::shared()->get(HTTPRequest{server.url("/tile.png")}, [&](const HTTPResponse& r) {
        called = true;
        onMain = platform::isMainThread();
        EXPECT_TRUE(r.isSuccess());
    });
    EXPECT_FALSE(called);  // never before the caller returns to the loop
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(called);
    EXPECT_TRUE(onMain);
}

// With a queue given, the completion runs on another thread. The promise carries the answer back,
// bounded to 10 seconds.
TEST_F(HTTPClientTest, OnAnOperationQueueTheCompletionRunsThere) {
    server.serve("/tile.png", LoopbackReply::png(2, 2));
    platform::OperationQueue queue;
    std::promise<bool> onMain;
    HTTPClient::shared()->get(HTTPRequest{server.url("/tile.png")}, queue,
                              [&](const HTTPResponse& r) {
                                  EXPECT_TRUE(r.isSuccess());
                                  onMain.set_value(platform::isMainThread());
                              });
    auto answer = onMain.get_future();
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(answer.get());
}

// waitForRequests makes sure the transfer is under way before the cancel. The completion then gets
// Cancelled within 5 seconds although the reply is held for 30.
TEST_F(HTTPClientTest, InvalidatingCancelsRunningAndLaterTransfers) {
    server.serve("/slow.png", LoopbackReply::png(2, 2).slowly(30));
    std::shared_ptr<HTTPClient> client = HTTPClient::shared();
    platform::OperationQueue queue;
    std::promise<HTTPResponse> done;
    client->get(HTTPRequest{server.url("/slow.png")}, queue,
                [&](const HTTPResponse& r) { done.set_value(r); });
    ASSERT_TRUE(server.waitForRequests(1));
    auto start = std::chrono::steady_clock::now();
    client->invalidateAndCancel();
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_LT(secondsSince(start), 5.0);
    HTTPResponse cancelled = future.get();
    ASSERT_TRUE(cancelled.error.has_value());
    EXPECT_EQ(cancelled.error->code, HTTPErrorCode::Cancelled);

    // An invalidated client fails new requests as Cancelled without contacting the server, so the
    // count stays at 1.
    HTTPResponse later = client->get(HTTPRequest{server.url("/slow.png")});
    ASSERT_TRUE(later.error.has_value());
    EXPECT_EQ(later.error->code, HTTPErrorCode::Cancelled);
    EXPECT_EQ(server.requestCount(), 1u);

    // A reset of the services gives a fresh client that works.
    relaunch();
    // Relaunch replaces the shared client. The old one stays invalidated.
    EXPECT_NE(HTTPClient::shared(), client);
    EXPECT_TRUE(client->isInvalidated());
    EXPECT_FALSE(HTTPClient::shared()->isInvalidated());
}

}  // namespace
