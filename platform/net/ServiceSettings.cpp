#include "platform/net/ServiceSettings.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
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
    json parsed = json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log("ServiceSettings: %@ is not a JSON object; ignored", path);
        return json::object();
    }
    return parsed;
}

const json* find(const json& root, const std::string& key) {
    const json* node = &root;
    for (const std::string& part : split(key, ".")) {
        if (!node->is_object())
            return nullptr;
        auto it = node->find(part);
        if (it == node->end())
            return nullptr;
        node = &*it;
    }
    return node;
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

    std::optional<std::string> lookup(const std::string& key) const {
        if (const char* env = std::getenv(environmentName(key).c_str()))
            return std::string(env);
        for (const json* layer : {&home, &defaults}) {
            if (const json* value = find(*layer, key)) {
                if (std::optional<std::string> text = asText(*value))
                    return text;
            }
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
        impl->home = readSettingsFile(filePath());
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
