#pragma once
// A scriptable HTTP server on the loopback interface for tests of the app's
// online services: it answers each path with a reply the test chooses
// (a generated PNG, JSON, an error status, garbage, a redirect, any of them
// slowly) and records every request it gets.
//
//     testsupport::LoopbackServer server;
//     server.serve("/3/4/2.png", testsupport::LoopbackReply::png());
//     server.serve("/broken.png", testsupport::LoopbackReply::error(500));
//     ... fetch server.url("/3/4/2.png") ...
//     EXPECT_EQ(server.requestCount("/3/4/2.png"), 1u);
//
// It listens on 127.0.0.1 at a free port. Any name under "localhost" reaches
// it as well ("b.localhost:<port>"), so subdomain hosts can be tested; the
// Host header of each request tells which name was asked.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct LoopbackRequest {
    std::string path;   // without the query
    std::string query;  // "a=1&b=2"; empty when none
    std::string host;   // the Host header, "b.localhost:41234"
    std::string userAgent;
};

struct LoopbackReply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double delaySeconds = 0;  // wait this long (real time) before answering
    bool chunked = false;     // sent in chunks, without a Content-Length

    // A PNG image of one colour (0xRRGGBBAA).
    static LoopbackReply png(int width = 256, int height = 256, uint32_t rgba = 0x3366ccff);
    // A JPEG image of one colour (0xRRGGBB), as imagery services send.
    static LoopbackReply jpeg(int width = 256, int height = 256, uint32_t rgb = 0x6a5a3c);
    static LoopbackReply json(std::string text);
    // An HTML error page with this status.
    static LoopbackReply error(int status);
    // 200 with bytes that are no image, no JSON and no text.
    static LoopbackReply garbage();
    // 302 to `location`.
    static LoopbackReply redirect(std::string location);
    // The same reply, `seconds` late.
    LoopbackReply slowly(double seconds) const;
};

using LoopbackHandler = std::function<LoopbackReply(const LoopbackRequest&)>;

// The bytes of a PNG image of one colour (0xRRGGBBAA).
std::string makePNG(int width, int height, uint32_t rgba);
// The bytes of a JPEG image of one colour (0xRRGGBB), at quality 95.
std::string makeJPEG(int width, int height, uint32_t rgb);

class LoopbackServer {
  public:
    // Listening when the constructor returns.
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    // "localhost:<port>", for host settings.
    std::string hostAndPort() const;
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    std::string url(const std::string& pathAndQuery = "/") const;

    // The reply to GETs of `path` (the query does not matter); a later call
    // for the same path replaces it.
    void serve(const std::string& path, LoopbackReply reply);
    void serve(const std::string& path, LoopbackHandler handler);
    // The reply to every path that has none; 404 until set.
    void serveOthers(LoopbackHandler handler);

    // Every request so far, in arrival order, counted when it arrives (a
    // client that gave up waiting is counted too).
    std::vector<LoopbackRequest> requests() const;
    size_t requestCount() const;
    size_t requestCount(const std::string& path) const;
    // Waits until `count` requests have arrived; false when they have not
    // within a while no working test needs.
    [[nodiscard]] bool waitForRequests(size_t count) const;

    // Stops listening: connections are refused from then on. A slow reply
    // that is waiting ends at once.
    void stop();

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
