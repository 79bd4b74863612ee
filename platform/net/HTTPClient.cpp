#include "platform/net/HTTPClient.hpp"

#include <curl/curl.h>
#include <curl/header.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/net/NetworkActivity.hpp"
#include "platform/net/detail/Transfer.hpp"

namespace platform {
namespace {

constexpr const char* kUserAgent = "Velmorant/1.0 (Linux)";

HTTPError errorFromCurl(CURLcode code, const char* detail) {
    HTTPErrorCode kind = HTTPErrorCode::Other;
    switch (code) {
        case CURLE_URL_MALFORMAT:
            kind = HTTPErrorCode::UnsupportedURL;
            break;
        // The scheme was checked before sending, so these come from the
        // server: a reply that is no HTTP.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
            kind = HTTPErrorCode::BadServerResponse;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            kind = HTTPErrorCode::CannotFindHost;
            break;
        case CURLE_COULDNT_CONNECT:
            kind = HTTPErrorCode::CannotConnectToHost;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            kind = HTTPErrorCode::TimedOut;
            break;
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
            kind = HTTPErrorCode::NetworkConnectionLost;
            break;
        default:
            break;
    }
    std::string message = detail && *detail ? detail : curl_easy_strerror(code);
    return HTTPError{kind, message};
}

bool hasWebScheme(const std::string& url) {
    std::string lower = lowercase(url.substr(0, 8));
    return hasPrefix(lower, "http://") || hasPrefix(lower, "https://");
}

// The body of one hop, cut off past the cap: a longer reply is a failed
// request, and memory never holds more than the cap of it.
struct BodySink {
    std::vector<uint8_t>* body = nullptr;
    bool tooLong = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* sink = static_cast<BodySink*>(userData);
    size_t bytes = size * count;
    if (sink->body->size() + bytes > HTTPClient::kMaxReplyBytes) {
        sink->tooLong = true;
        return 0;  // curl ends the transfer with a write error
    }
    sink->body->insert(sink->body->end(), data, data + bytes);
    return bytes;
}

// The time a request may take, as the transfer applies it.
double effectiveTimeoutSeconds(const HTTPRequest& request) {
    return std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
               ? request.timeoutSeconds
               : HTTPRequest::kDefaultTimeoutSeconds;
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<HTTPClient>& sharedSlot() {
    static std::shared_ptr<HTTPClient> slot;
    return slot;
}

// Before the queues that may be waiting on a transfer are stopped.
const bool registered = addServicesStopHook([] {
    std::shared_ptr<HTTPClient> old;
    {
        std::lock_guard<std::mutex> lock(sharedMutex());
        old.swap(sharedSlot());
    }
    if (old)
        old->invalidateAndCancel();
});

// The last value of a header of the final reply, if it came.
std::optional<std::string> headerOf(CURL* curl, const char* name) {
    struct curl_header* header = nullptr;
    if (curl_easy_header(curl, name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK || !header ||
        !header->value)
        return std::nullopt;
    size_t count = header->amount;
    if (count > 1 &&
        curl_easy_header(curl, name, count - 1, CURLH_HEADER, -1, &header) != CURLHE_OK)
        return std::nullopt;
    return std::string(header->value);
}

// Retry-After is either whole seconds or an HTTP date (RFC 9110, 10.2.3).
// A date is measured from the reply's own Date, so that a server clock that
// differs from the device's does not stretch the wait.
std::optional<double> retryAfterOf(CURL* curl) {
    std::optional<std::string> value = headerOf(curl, "Retry-After");
    if (!value)
        return std::nullopt;
    const std::string text = trim(*value);
    if (text.empty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than a double holds exactly are still a long wait.
        return text.size() > 15 ? 1e15 : std::stod(text);
    }
    const time_t at = curl_getdate(text.c_str(), nullptr);
    if (at == -1)
        return std::nullopt;
    double from = Date::now().timeIntervalSince1970;
    if (std::optional<std::string> date = headerOf(curl, "Date")) {
        const time_t sent = curl_getdate(trim(*date).c_str(), nullptr);
        if (sent != -1)
            from = static_cast<double>(sent);
    }
    return std::max(0.0, static_cast<double>(at) - from);
}

}  // namespace

std::string HTTPResponse::mimeType() const {
    std::string type = contentType.substr(0, contentType.find(';'));
    return lowercase(trim(type));
}

struct HTTPClient::Impl {
    detail::TransferCancel cancel;
};

HTTPClient::HTTPClient() : impl_(std::make_unique<Impl>()) {
    detail::initialiseCurl();
}

HTTPClient::~HTTPClient() = default;

std::shared_ptr<HTTPClient> HTTPClient::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<HTTPClient>();
    return slot;
}

std::string HTTPClient::userAgent() {
    return kUserAgent;
}

HTTPResponse HTTPClient::get(const HTTPRequest& request) {
    HTTPResponse response;
    auto fail = [&](HTTPErrorCode code, std::string message) {
        response.statusCode = 0;
        response.contentType.clear();
        response.body.clear();  // no part of a body that did not come whole
        response.error = HTTPError{code, std::move(message)};
        return response;
    };
    if (impl_->cancel.isCancelled())
        return fail(HTTPErrorCode::Cancelled, "the client was invalidated");
    if (!hasWebScheme(request.url))
        return fail(HTTPErrorCode::UnsupportedURL,
                    format("not an http or https URL: %@", request.url));
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    CURL* curl = handle.get();
    if (!curl)
        return fail(HTTPErrorCode::Other, "cannot start a transfer");
    double timeoutSeconds = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
                                ? std::min(request.timeoutSeconds, 86400.0)
                                : HTTPRequest::kDefaultTimeoutSeconds;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::lround(timeoutSeconds * 1000.0));
    char errorText[CURL_ERROR_SIZE] = {0};
    BodySink sink{&response.body};

    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, hop by hop, so that each new host passes
    // the network layer's gate before it is looked up.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Worker threads: no signals for name lookups.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(HTTPClient::kMaxReplyBytes));

    std::string url = request.url;
    for (long hop = 0;; ++hop) {
        // The whole exchange, every hop, within the request's time; whole
        // milliseconds, at least 1, as curl reads 0 as "no timeout".
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            return fail(HTTPErrorCode::TimedOut, "no reply within the request's time");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
        response.body.clear();
        errorText[0] = '\0';

        detail::TransferResult result = detail::performTransfer(curl, url, &impl_->cancel);
        response.url = url;
        if (result.cancelled)
            return fail(HTTPErrorCode::Cancelled, "the client was invalidated");
        if (result.notConnected)
            return fail(HTTPErrorCode::NotConnectedToInternet,
                        "the device is in airplane mode: " + url + " is not reachable");
        if (sink.tooLong || result.code == CURLE_FILESIZE_EXCEEDED)
            return fail(HTTPErrorCode::DataLengthExceedsMaximum,
                        format("the reply from %@ is longer than %ld bytes", url,
                               static_cast<long>(HTTPClient::kMaxReplyBytes)));
        if (result.code != CURLE_OK) {
            HTTPError error = errorFromCurl(result.code, errorText);
            return fail(error.code, error.message);
        }

        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        const char* next = nullptr;
        curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        if (next && *next) {
            if (hop == kMaxRedirects)
                return fail(HTTPErrorCode::TooManyRedirects,
                            format("more than %ld redirects", kMaxRedirects));
            if (!hasWebScheme(next))
                return fail(HTTPErrorCode::BadServerResponse,
                            format("redirected to %@, which is not http or https", next));
            url = next;
            continue;
        }
        const char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        response.statusCode = status;
        response.contentType = type ? type : "";
        response.retryAfterSeconds = retryAfterOf(curl);
        return response;
    }
}

void HTTPClient::get(const HTTPRequest& request, Completion completion) {
    std::shared_ptr<HTTPClient> self = shared_from_this();
    std::shared_ptr<NetworkActivity::Request> inFlight =
        NetworkActivity::begin(effectiveTimeoutSeconds(request));
    RunLoop::main().dispatchGlobal([self, request, inFlight, completion = std::move(completion)] {
        auto response = std::make_shared<HTTPResponse>(self->get(request));
        RunLoop::main().async([response, completion] {
            if (completion)
                completion(*response);
        });
    });
}

void HTTPClient::get(const HTTPRequest& request, OperationQueue& queue, Completion completion) {
    std::shared_ptr<HTTPClient> self = shared_from_this();
    // In flight until the completion has run, or until the queue drops it.
    std::shared_ptr<NetworkActivity::Request> inFlight =
        NetworkActivity::begin(effectiveTimeoutSeconds(request));
    queue.addOperation([self, request, inFlight, completion = std::move(completion)] {
        HTTPResponse response = self->get(request);
        if (completion)
            completion(response);
    });
}

void HTTPClient::invalidateAndCancel() {
    impl_->cancel.cancel();
}

bool HTTPClient::isInvalidated() const {
    return impl_->cancel.isCancelled();
}

}  // namespace platform
