#pragma once
// The network layer's one way to run a curl transfer (see NetworkAccess.hpp):
// the airplane-mode gate, the count of what went out, and cancellation that
// ends a transfer at once, even while it is still resolving or connecting.
// For the .cpp files of platform/net only: it names curl's types.

#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace platform::detail {

// Ends every transfer that runs with it, now and later. Safe from any
// thread.
class TransferCancel {
  public:
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

  private:
    friend struct TransferRun;
    bool attach(CURLM* multi);
    void detach(CURLM* multi);

    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    std::vector<CURLM*> waiting_;
};

struct TransferResult {
    CURLcode code = CURLE_OK;
    // Refused in airplane mode: nothing was resolved and nothing connected.
    bool notConnected = false;
    // Ended by its TransferCancel; `code` then means nothing.
    bool cancelled = false;
};

// Sets `url` on `easy` (set up otherwise by the caller; its socket, resolver
// and proxy options belong to the gate) and runs the transfer to its end,
// unless airplane mode refuses it or `cancel` (may be null) ends it.
TransferResult performTransfer(CURL* easy, const std::string& url, TransferCancel* cancel);

// curl_global_init, once per process.
void initialiseCurl();

}  // namespace platform::detail
