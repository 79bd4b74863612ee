/*
 * Tests the count of requests in flight. A request counts from the moment get returns until its
 * completion has run. takeInAnswers finishes all of them, main-queue completions included, without
 * moving the run loop's clock. waitUntilIdle returns true once requests end, even by their own
 * timeouts, and false when one is held past its deadline.
 */
#include "platform/net/NetworkActivity.hpp"

#include <gtest/gtest.h>

#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "tests/support/FreshServices.hpp"
#include "tests/support/LoopbackServer.hpp"

namespace {

using platform::HTTPClient;
using platform::HTTPRequest;
using platform::HTTPResponse;
using platform::NetworkActivity;
using testsupport::LoopbackReply;

class NetworkActivityTest : public testsupport::FreshServices {
  protected:
    testsupport::LoopbackServer server;
};

TEST_F(NetworkActivityTest, ARequestIsInFlightFromItsQueueUntilItsCompletionHasRun) {
    server.serve("/slow", LoopbackReply::json("{}").slowly(0.2));
    platform::OperationQueue queue;
    long onQueue = 0, onMain = 0;
    HTTPClient::shared()->get(HTTPRequest{server.url("/slow"), 10}, queue,
                              [&](const HTTPResponse& r) { onQueue = r.statusCode; });
    HTTPClient::shared()->get(HTTPRequest{server.url("/slow"), 10},
                              [&](const HTTPResponse& r) { onMain = r.statusCode; });
    // Both are counted as soon as get returns, before any reply.
    EXPECT_EQ(NetworkActivity::requestsInFlight(), 2u);

    // Both completions have run on return: each saw status 200.
    NetworkActivity::takeInAnswers();
    EXPECT_EQ(NetworkActivity::requestsInFlight(), 0u);
    EXPECT_EQ(onQueue, 200);
    EXPECT_EQ(onMain, 200) << "the completion on the main queue is taken in too";
    EXPECT_EQ(server.requestCount("/slow"), 2u);
    EXPECT_EQ(platform::RunLoop::main().now(), 0.0) << "the clock does not move";
}

TEST_F(NetworkActivityTest, TheWaitEndsByTheTimeoutsOfTheRequestsInFlight) {
    // A server that holds its reply far longer than the request may take:
    // the request ends by its timeout, and so does the wait.
    server.serve("/held", LoopbackReply::json("{}").slowly(60));
    platform::OperationQueue queue;
    bool timedOut = false;
    HTTPClient::shared()->get(
        HTTPRequest{server.url("/held"), 0.3}, queue, [&](const HTTPResponse& r) {
            timedOut = r.error && r.error->code == platform::HTTPErrorCode::TimedOut;
        });
    // The request's 0.3-second timeout ends it long before the 60-second hold, so the wait returns
    // true.
    EXPECT_TRUE(NetworkActivity::waitUntilIdle());
    EXPECT_TRUE(timedOut);

    // One that is still in flight past its deadline is not waited for.
    auto stuck = NetworkActivity::begin(0.01);
    EXPECT_FALSE(NetworkActivity::waitUntilIdle());
    EXPECT_EQ(NetworkActivity::requestsInFlight(), 1u);
    stuck.reset();
    EXPECT_EQ(NetworkActivity::requestsInFlight(), 0u);
    // Stops the server still holding the 60-second reply.
    server.stop();
}

}  // namespace
