#include "platform/net/ServiceSettings.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/JSONText.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Resources.hpp"
#include "platform/foundation/Services.hpp"
#include "platform/foundation/Strings.hpp"

namespace platform {
namespace {

using nlohmann::json;

// A missing file is no settings; a damaged one is logged and ignored, so a
// typo in the file falls back to the defaults instead of stopping the app.
json readSettingsFile(const std::string& path) {
    if (!FileManager::fileExists(path))
        return json::object();
    std::optional<std::string> text = FileManager::readFile(path);
    if (!text) {
        log("ServiceSettings: cannot read %@", path);
        return json::object();
    }
    std::string problem = "holds another value";
    std::optional<json> parsed = parseJSON(*text, &problem);
    if (!parsed || !parsed->is_object()) {
        log("ServiceSettings: %@ is not a JSON object (it %@); ignored", path, problem);
        return json::object();
    }
    return std::move(*parsed);
}

// Where a key leads in one file: to nothing (the key is not there), to a
// value, or to a value of the wrong kind (an object, a list or null where a
// text or number belongs, or a plain value where the key goes on).
struct Found {
    const json* value = nullptr;
    bool wrongKind = false;
};

Found find(const json& root, const std::string& key) {
    const json* node = &root;
    for (const std::string& part : split(key, ".")) {
        if (!node->is_object())
            return {nullptr, true};
        auto it = node->find(part);
        if (it == node->end())
            return {};
        node = &*it;
    }
    if (node->is_object() || node->is_array() || node->is_null())
        return {nullptr, true};
    return {node, false};
}

std::optional<std::string> asText(const json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return format("%lld", value.get<long long>());
    if (value.is_number())
        return format("%.17g", value.get<double>());
    if (value.is_boolean())
        return std::string(value.get<bool>() ? "true" : "false");
    return std::nullopt;
}

std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<const ServiceSettings>& currentSlot() {
    static std::shared_ptr<const ServiceSettings> slot;
    return slot;
}

const bool registered = addServicesResetHook([] {
    std::lock_guard<std::mutex> lock(currentMutex());
    currentSlot().reset();
});

}  // namespace

struct ServiceSettings::Impl {
    json home;
    json defaults;
    std::string homePath;
    mutable std::mutex reportedMutex;
    mutable std::set<std::string> reported;

    // A value of the wrong kind in the home file is a bad setting: it is
    // reported (once per launch) and answers an empty text, so the service
    // stays off; falling back to the shipped host would send the person's
    // data to a host they meant to replace.
    std::optional<std::string> lookup(const std::string& key) const {
        if (const char* env = std::getenv(environmentName(key).c_str()))
            return std::string(env);
        Found inHome = find(home, key);
        if (inHome.wrongKind) {
            std::lock_guard<std::mutex> lock(reportedMutex);
            if (reported.insert(key).second)
                log("ServiceSettings: %@ in %@ is not a text or a number; a bad setting, so "
                    "its service stays off",
                    key, homePath);
            return std::string();
        }
        for (const Found& found : {inHome, find(defaults, key)}) {
            if (found.value)
                return asText(*found.value);
        }
        return std::nullopt;
    }
};

ServiceSettings::ServiceSettings(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ServiceSettings::~ServiceSettings() = default;

std::shared_ptr<const ServiceSettings> ServiceSettings::current() {
    std::lock_guard<std::mutex> lock(currentMutex());
    auto& slot = currentSlot();
    if (!slot) {
        auto impl = std::make_unique<Impl>();
        impl->homePath = filePath();
        impl->home = readSettingsFile(impl->homePath);
        impl->defaults = readSettingsFile(resourcePath("services.json"));
        slot = std::make_shared<const ServiceSettings>(std::move(impl));
    }
    return slot;
}

std::string ServiceSettings::filePath() {
    return appendPathComponent(preferencesDirectory(), "services.json");
}

std::string ServiceSettings::environmentName(const std::string& key) {
    return "VELMORANT_" + replace(uppercase(key), ".", "_");
}

std::string ServiceSettings::text(const std::string& key) const {
    return impl_->lookup(key).value_or(std::string());
}

double ServiceSettings::number(const std::string& key, double fallback) const {
    std::optional<std::string> text = impl_->lookup(key);
    if (!text)
        return fallback;
    std::string trimmed = trim(*text);
    // The whole text must be the number ("5s" is a typo, not 5), read in the
    // C locale whatever the process locale.
    double value = 0;
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (trimmed.empty() || error != std::errc() || end != last || !std::isfinite(value))
        return fallback;
    return value;
}

double ServiceSettings::positiveNumber(const std::string& key, double fallback) const {
    double value = number(key, fallback);
    return value > 0 ? value : fallback;
}

}  // namespace platform
