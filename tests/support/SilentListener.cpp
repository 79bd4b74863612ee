/*
 * Opens a loopback listener that never accepts and fills its backlog with two non-blocking
 * connects of its own, so later connects to port() hang; the destructor closes the fillers and
 * then the listener.
 */
#include "tests/support/SilentListener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

SilentListener::SilentListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is left 0, so bind picks a free port, which getsockname then writes back into
    // address.
    socklen_t length = sizeof address;
    // A backlog of 0 holds one waiting connection; the filler takes it, and
    // the kernel drops the handshakes that come after.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("the silent listener cannot listen");
    }
    port_ = ntohs(address.sin_port);
    for (int& filler : filler_) {
        filler = ::socket(AF_INET, SOCK_STREAM, 0);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
    }
}

SilentListener::~SilentListener() {
    for (int filler : filler_) {
        if (filler >= 0)
            ::close(filler);
    }
    ::close(listener_);
}

}  // namespace testsupport
