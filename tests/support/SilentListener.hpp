#pragma once
// A loopback port that takes no connection and refuses none: it listens,
// but never accepts, and its queue of waiting connections is already full,
// so a connect to it neither succeeds nor fails until the caller gives up,
// as with a host that drops every packet.
//
//     testsupport::SilentListener silent;
//     ... monitor "http://127.0.0.1:<silent.port()>" with a long timeout ...

namespace testsupport {

class SilentListener {
  public:
    SilentListener();  // throws when no port can be had
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }

  private:
    int listener_ = -1;
    int filler_[2] = {-1, -1};
    int port_ = 0;
};

}  // namespace testsupport
