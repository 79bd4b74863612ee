#pragma once
// HTTP GET for the app's online services (map tiles, altitudes).
//
// Only http and https URLs are fetched; redirects are followed up to
// kMaxRedirects, and only to http or https. Every request names the app in
// its User-Agent. A reply of any status is a reply: the status code, content
// type and body are reported as they came, and `error` is set only when no
// usable reply came (bad URL, no such host, refused, timed out, cut off,
// cancelled, longer than kMaxReplyBytes, or the device in airplane mode).
// Every hop goes through the network layer's gate (NetworkAccess.hpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class OperationQueue;

enum class HTTPErrorCode {
    UnsupportedURL,         // not an http or https URL, or not a URL
    CannotFindHost,         // the name does not resolve
    CannotConnectToHost,    // refused or unreachable
    TimedOut,               // no complete reply within the request's timeout
    TooManyRedirects,       // more than kMaxRedirects
    NetworkConnectionLost,  // the connection broke during the exchange
    Cancelled,              // the client was invalidated
    // A reply that is no HTTP, a redirect to another scheme, or (set by a
    // receiver) a reply it cannot use.
    BadServerResponse,
    NotConnectedToInternet,    // airplane mode: nothing was resolved or connected
    DataLengthExceedsMaximum,  // a body longer than HTTPClient::kMaxReplyBytes
    Other,
};

struct HTTPError {
    HTTPErrorCode code = HTTPErrorCode::Other;
    std::string message;
    // Set by a receiver that refuses a reply for its status: the status, and
    // the wait the reply asked for (see HTTPResponse::retryAfterSeconds).
    long statusCode = 0;
    std::optional<double> retryAfterSeconds = std::nullopt;
};

struct HTTPRequest {
    static constexpr double kDefaultTimeoutSeconds = 60;

    std::string url;
    // The whole exchange, connecting included, must end within this time.
    double timeoutSeconds = kDefaultTimeoutSeconds;
};

struct HTTPResponse {
    long statusCode = 0;      // 0 when no reply came
    std::string contentType;  // the Content-Type header as sent, "" when none
    std::string url;          // the URL that answered, after redirects
    std::vector<uint8_t> body;
    std::optional<HTTPError> error;
    // The wait a Retry-After header asks for, in seconds from the reply (0 or
    // more): its delay in seconds, or its date less the reply's Date (the
    // device's date when the reply has none). None without a usable header.
    std::optional<double> retryAfterSeconds;

    // A reply with a 2xx status.
    bool isSuccess() const { return !error && statusCode >= 200 && statusCode <= 299; }
    // The media type in lower case, without parameters ("image/png").
    std::string mimeType() const;
    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

class HTTPClient : public std::enable_shared_from_this<HTTPClient> {
  public:
    static constexpr long kMaxRedirects = 5;
    // No reply the app asks for (a tile, an altitude list) comes near this.
    static constexpr size_t kMaxReplyBytes = 4u << 20;
    using Completion = std::function<void(const HTTPResponse&)>;

    HTTPClient();
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // The app's client. resetServices() cancels the transfers of the old one
    // and installs a fresh one.
    static std::shared_ptr<HTTPClient> shared();

    // "Velmorant/<version> (Linux)".
    static std::string userAgent();

    // Sends on the calling thread and waits for the reply or the timeout.
    HTTPResponse get(const HTTPRequest& request);
    // Sends on the global queue; the completion runs on the main queue.
    void get(const HTTPRequest& request, Completion completion);
    // Sends on `queue`; the completion runs there too, right after.
    void get(const HTTPRequest& request, OperationQueue& queue, Completion completion);

    // Ends every transfer of this client, running or to come, with
    // HTTPErrorCode::Cancelled.
    void invalidateAndCancel();
    bool isInvalidated() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
