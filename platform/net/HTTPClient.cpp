#include "platform/net/HTTPClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/OperationQueue.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/net/NetworkActivity.hpp"

namespace platform {
namespace {

constexpr const char* kUserAgent = "Velmorant/1.0 (Linux)";

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HTTPError errorFromCurl(CURLcode code, const char* detail) {
    HTTPErrorCode kind = HTTPErrorCode::Other;
    switch (code) {
        case CURLE_URL_MALFORMAT:
            kind = HTTPErrorCode::UnsupportedURL;
            break;
        // The scheme was checked before sending, so these come from the
        // server: a redirect to another scheme, or a reply that is no HTTP.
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
        case CURLE_TOO_MANY_REDIRECTS:
            kind = HTTPErrorCode::TooManyRedirects;
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            kind = HTTPErrorCode::Cancelled;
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

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    auto* body = static_cast<std::vector<uint8_t>*>(userData);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// The time a request may take, as the transfer applies it.
double effectiveTimeoutSeconds(const HTTPRequest& request) {
    return std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
               ? request.timeoutSeconds
               : HTTPRequest::kDefaultTimeoutSeconds;
}

int checkCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(userData)->load() ? 1 : 0;
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<HTTPClient>& sharedSlot() {
    static std::shared_ptr<HTTPClient> slot;
    return slot;
}

const bool registered = addServicesResetHook([] {
    std::shared_ptr<HTTPClient> old;
    {
        std::lock_guard<std::mutex> lock(sharedMutex());
        old.swap(sharedSlot());
    }
    if (old)
        old->invalidateAndCancel();
});

}  // namespace

std::string HTTPResponse::mimeType() const {
    std::string type = contentType.substr(0, contentType.find(';'));
    return lowercase(trim(type));
}

struct HTTPClient::Impl {
    std::atomic<bool> invalidated{false};
};

HTTPClient::HTTPClient() : impl_(std::make_unique<Impl>()) {
    initialiseCurlOnce();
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
    if (impl_->invalidated) {
        response.error = HTTPError{HTTPErrorCode::Cancelled, "the client was invalidated"};
        return response;
    }
    if (!hasWebScheme(request.url)) {
        response.error = HTTPError{HTTPErrorCode::UnsupportedURL,
                                   format("not an http or https URL: %@", request.url)};
        return response;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = HTTPError{HTTPErrorCode::Other, "cannot start a transfer"};
        return response;
    }
    // Whole milliseconds, at least 1: curl reads 0 as "no timeout".
    double timeoutSeconds = std::isfinite(request.timeoutSeconds) && request.timeoutSeconds > 0
                                ? request.timeoutSeconds
                                : HTTPRequest::kDefaultTimeoutSeconds;
    long timeoutMs = std::max(1L, std::lround(std::min(timeoutSeconds, 86400.0) * 1000.0));
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Worker threads: no signals for name lookups.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &impl_->invalidated);

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    const char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    response.url = effective ? effective : request.url;
    if (code == CURLE_OK) {
        response.statusCode = status;
        response.contentType = type ? type : "";
    } else {
        // No usable reply: report no status and no part of a body.
        response.error = errorFromCurl(code, errorText);
        response.body.clear();
    }
    curl_easy_cleanup(curl);
    return response;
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
    impl_->invalidated = true;
}

bool HTTPClient::isInvalidated() const {
    return impl_->invalidated;
}

}  // namespace platform
