/*
 * Points the app's elevation settings at a private LoopbackServer through environment variables.
 * Each variable's earlier value is saved on its first change, and the destructor puts all of them
 * back after stopping the server. Replies are routed only on kPath, and queries() filters the
 * server's whole request log down to that path.
 */
#include "tests/support/ElevationServer.hpp"

#include <cstdlib>

#include "platform/foundation/Format.hpp"
#include "platform/net/ServiceSettings.hpp"

namespace testsupport {

ElevationServer::ElevationServer(double timeoutSeconds) {
    namespace keys = platform::servicekeys;
    setEnvironment(platform::ServiceSettings::environmentName(keys::kElevationScheme), "http");
    setEnvironment(platform::ServiceSettings::environmentName(keys::kElevationHost),
                   "127.0.0.1:" + std::to_string(server_.port()));
    setEnvironment(platform::ServiceSettings::environmentName(keys::kElevationTimeoutSeconds),
                   platform::format("%g", timeoutSeconds));
}

ElevationServer::~ElevationServer() {
    server_.stop();
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

void ElevationServer::setEnvironment(const std::string& name, const std::string& value) {
    if (!saved_.count(name)) {
        const char* before = std::getenv(name.c_str());
        // Only the first change to a name records its prior value, so later changes still restore
        // what was there before this object. A nullopt means the variable was unset and will be
        // removed.
        saved_[name] = before ? std::optional<std::string>(before) : std::nullopt;
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ElevationServer::answerElevations(const std::vector<std::string>& values) {
    std::string list;
    for (const auto& v : values)
        list += (list.empty() ? "" : ",") + v;
    answer(LoopbackReply::json(R"({"elevation":[)" + list + "]}"));
}

void ElevationServer::answer(LoopbackReply reply) {
    server_.serve(kPath, std::move(reply));
}

void ElevationServer::stop() {
    server_.stop();
}

std::vector<std::string> ElevationServer::queries() const {
    std::vector<std::string> out;
    for (const auto& r : server_.requests()) {
        if (r.path == kPath)
            out.push_back(r.query);
    }
    return out;
}

}  // namespace testsupport
