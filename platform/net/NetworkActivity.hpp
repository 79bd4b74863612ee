#pragma once
// The requests of the network layer still in flight, so that a scripted run
// can give the network real time to answer before it moves on: a request
// counts from when it is handed to a queue until its completion has run
// (which hands its result to the main run loop), and each one is waited for
// until its own timeout, and half a second more, at the latest.
//
// Only the asynchronous requests of HTTPClient are counted; a synchronous
// request blocks its caller anyway. Safe from any thread.

#include <cstddef>
#include <memory>

namespace platform {

class NetworkActivity {
  public:
    // Marks one request in flight while it lives.
    class Request {
      public:
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;

      private:
        friend class NetworkActivity;
        explicit Request(unsigned long long id) : id_(id) {}
        unsigned long long id_;
    };

    // A request that is to end within `timeoutSeconds` from now.
    [[nodiscard]] static std::unique_ptr<Request> begin(double timeoutSeconds);

    static size_t requestsInFlight();

    // Waits in real time until no request is in flight, or until the last
    // deadline among those in flight has passed (a request that waited in a
    // queue may then still be running). Answers whether none is in flight.
    static bool waitUntilIdle();

    // On the main thread: waits as waitUntilIdle does and runs on the main
    // run loop what the requests handed back, again while that asks for more
    // (a few rounds at most), so that what arrived is taken in however fast
    // the network answered. The loop's clock does not move.
    static void takeInAnswers();
};

}  // namespace platform
