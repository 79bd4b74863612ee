#include "platform/net/NetworkAccess.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/AirplaneMode.hpp"
#include "platform/foundation/Strings.hpp"
#include "platform/net/detail/Transfer.hpp"

namespace platform {
namespace {

// Atomic because transfers run on many threads; the code here only ever increments them.
struct Counters {
    std::atomic<uint64_t> refusedInAirplaneMode{0};
    std::atomic<uint64_t> nameLookups{0};
    std::atomic<uint64_t> loopbackConnections{0};
    std::atomic<uint64_t> otherConnections{0};
};

// A function-local static is built on first use, and that is thread-safe, so the order of static
// initialisation does not matter.
Counters& counters() {
    static Counters c;
    return c;
}

// "localhost", or a name under it (RFC 6761 keeps them on the device).
bool isLocalhostName(const std::string& host) {
    // Case and one trailing dot are dropped first, so "API.Localhost." becomes "api.localhost" and
    // matches, while "localhost.com" matches neither test.
    std::string name = lowercase(host);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name == "localhost" || hasSuffix(name, ".localhost");
}

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    // Bytes 12 to 15 of a v4-mapped address hold the IPv4 address, so byte 12 is its first octet.
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr))
            return true;
        // ::ffff:127.x.y.z
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The gate's view of one transfer, for curl's callbacks.
struct Gate {
    bool airplane = false;
    bool refusedSocket = false;
};

// curl calls this before each resolve; returning 0 lets the lookup go on, so it only counts.
int countLookup(void*, void*, void*) {
    ++counters().nameLookups;
    return 0;
}

// curl calls this for each socket of the transfer, with the Gate as userData. Returning
// CURL_SOCKET_BAD fails the connect, and the mark on the gate lets performTransfer report
// notConnected. Only sockets that really opened are counted.
curl_socket_t openSocket(void* userData, curlsocktype purpose, curl_sockaddr* address) {
    auto* gate = static_cast<Gate*>(userData);
    const bool loopback = isLoopbackAddress(&address->addr);
    if (gate->airplane && !loopback) {
        // Only a name that slipped past the host check could get here.
        gate->refusedSocket = true;
        return CURL_SOCKET_BAD;
    }
    curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    if (socket != CURL_SOCKET_BAD)
        ++(loopback ? counters().loopbackConnections : counters().otherConnections);
    return socket;
}

struct UrlParts {
    std::string host;
    long port = 0;
};

std::optional<UrlParts> partsOf(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    char* host = nullptr;
    char* port = nullptr;
    UrlParts parts;
    bool ok = curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
              curl_url_get(handle.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK;
    if (ok) {
        parts.host = host;
        parts.port = std::strtol(port, nullptr, 10);
    }
    // Both are freed whatever happened, since the first get may succeed before the second fails.
    curl_free(host);
    curl_free(port);
    if (!ok)
        return std::nullopt;
    return parts;
}

}  // namespace

// Tries the name, then a dotted IPv4 literal, then a bracketed IPv6 one. "::1" without brackets
// and a v4-mapped address are not loopback here. The size test rejects "[]".
bool NetworkAccess::isLoopbackHost(const std::string& host) {
    if (isLocalhostName(host))
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr v6{};
        std::string inner = host.substr(1, host.size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

NetworkActivity NetworkAccess::activity() {
    const Counters& c = counters();
    NetworkActivity a;
    a.refusedInAirplaneMode = c.refusedInAirplaneMode.load();
    a.nameLookups = c.nameLookups.load();
    a.loopbackConnections = c.loopbackConnections.load();
    a.otherConnections = c.otherConnections.load();
    return a;
}

namespace detail {

void initialiseCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Both this and attach hold mutex_. A run is therefore either in waiting_ when cancel wakes it, or
// it sees cancelled_ in attach.
void TransferCancel::cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    for (CURLM* multi : waiting_)
        curl_multi_wakeup(multi);
}

bool TransferCancel::attach(CURLM* multi) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_)
        return false;
    waiting_.push_back(multi);
    return true;
}

// Runs before the multi handle is cleaned up, so a later cancel never wakes a freed handle.
void TransferCancel::detach(CURLM* multi) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), multi), waiting_.end());
}

// Runs one easy handle on a multi handle of its own, so that a cancel can
// wake the wait at once (a blocking perform would sit out a connect or a
// name lookup until its timeout).
struct TransferRun {
    static TransferResult run(CURL* easy, TransferCancel* cancel) {
        TransferResult result;
        CURLM* multi = curl_multi_init();
        if (!multi) {
            result.code = CURLE_OUT_OF_MEMORY;
            return result;
        }
        curl_multi_add_handle(multi, easy);
        // A transfer cancelled before attaching never performs at all.
        if (cancel && !cancel->attach(multi)) {
            result.cancelled = true;
        } else {
            int running = 1;
            while (true) {
                if (curl_multi_perform(multi, &running) != CURLM_OK) {
                    result.code = CURLE_OUT_OF_MEMORY;
                    break;
                }
                // Checked after every perform step, including a wake from poll, so a cancel ends
                // the run within one step even during a lookup or connect.
                if (cancel && cancel->isCancelled()) {
                    result.cancelled = true;
                    break;
                }
                if (running == 0) {
                    int left = 0;
                    // Drains every message; only the done message of this easy handle sets the
                    // code.
                    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                            result.code = message->data.result;
                    }
                    break;
                }
                // curl shortens the wait to its own next timeout.
                curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
            }
            if (cancel)
                cancel->detach(multi);
        }
        // The easy handle is removed before cleanup, so the caller keeps a usable handle to
        // configure again or clean up.
        curl_multi_remove_handle(multi, easy);
        curl_multi_cleanup(multi);
        return result;
    }
};

TransferResult performTransfer(CURL* easy, const std::string& url, TransferCancel* cancel) {
    TransferResult result;
    Gate gate;
    gate.airplane = AirplaneMode::isOn();
    std::optional<UrlParts> parts = partsOf(url);
    if (!parts) {
        result.code = CURLE_URL_MALFORMAT;
        return result;
    }
    const bool loopback = NetworkAccess::isLoopbackHost(parts->host);
    // A refused transfer never reaches curl: nothing is looked up or connected, and the count goes
    // up once.
    if (gate.airplane && !loopback) {
        ++counters().refusedInAirplaneMode;
        result.notConnected = true;
        return result;
    }

    // Names under "localhost" never go to a name server.
    curl_slist* pinned = nullptr;
    if (isLocalhostName(parts->host)) {
        std::string entry = parts->host + ":" + std::to_string(parts->port) + ":127.0.0.1";
        pinned = curl_slist_append(nullptr, entry.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_RESOLVE, pinned);
    curl_easy_setopt(easy, CURLOPT_RESOLVER_START_FUNCTION, countLookup);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &gate);
    // A proxy from the environment would be a connection to somewhere else.
    if (gate.airplane)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");

    result = TransferRun::run(easy, cancel);

    // The list and the Gate on this stack end with this call, so the handle is unhooked from both
    // first.
    curl_easy_setopt(easy, CURLOPT_RESOLVE, nullptr);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, nullptr);
    curl_slist_free_all(pinned);
    // A socket refused inside curl also counts as a refusal and makes the outcome notConnected
    // whatever curl's code.
    if (gate.refusedSocket) {
        ++counters().refusedInAirplaneMode;
        result.notConnected = true;
    }
    return result;
}

}  // namespace detail
}  // namespace platform
