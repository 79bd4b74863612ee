#pragma once
// Where the network layer meets the network. Every transfer of the layer (the
// HTTP client's requests, each hop of a redirect on its own, and the network
// monitor's checks) passes one gate, in NetworkAccess.cpp, before a name is
// resolved or a connection opened; that gate is where airplane mode holds.
//
// In airplane mode (platform/foundation/AirplaneMode.hpp) the gate lets
// through only transfers to the device itself: "localhost" and names under
// it, 127.0.0.0/8 and ::1. Those names are answered by the gate with
// 127.0.0.1, never by a name server, and no proxy is used. Everything else
// is refused before curl sees it, so nothing is resolved and nothing is
// connected; and a socket to any address but loopback is refused as well.

#include <cstdint>
#include <string>

namespace platform {

// What the gate let through and refused since the process started.
struct NetworkActivity {
    uint64_t refusedInAirplaneMode = 0;  // transfers ended before anything was resolved
    uint64_t nameLookups = 0;            // lookups started by a resolver (IP literals included)
    uint64_t loopbackConnections = 0;    // sockets opened to 127.0.0.0/8 or ::1
    uint64_t otherConnections = 0;       // sockets opened to any other address
};

class NetworkAccess {
  public:
    // Whether a URL's host is the device itself: "localhost" or a name under
    // it (any case, one final dot allowed), an address of 127.0.0.0/8, or
    // "[::1]". Other spellings of an address are not loopback here.
    static bool isLoopbackHost(const std::string& host);

    static NetworkActivity activity();
};

}  // namespace platform
