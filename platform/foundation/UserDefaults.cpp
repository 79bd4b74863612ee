#include "platform/foundation/UserDefaults.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Strings.hpp"

namespace platform {
namespace {

using Value = std::variant<int64_t, bool, float, double, std::string>;

int64_t truncateToInteger(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

double asDouble(const Value& v) {
    if (auto i = std::get_if<int64_t>(&v))
        return static_cast<double>(*i);
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1.0 : 0.0;
    if (auto f = std::get_if<float>(&v))
        return *f;
    if (auto d = std::get_if<double>(&v))
        return *d;
    return doubleValue(std::get<std::string>(v));
}

// The shortest text that reads back as the same value, as a number prints
// on the platform ("2.9", not "2.8999999999999999").
template <typename Real>
std::string shortestText(Real v) {
    const int first = std::is_same_v<Real, float> ? 6 : 15;
    const int last = std::is_same_v<Real, float> ? 9 : 17;
    std::string text;
    for (int digits = first; digits <= last; ++digits) {
        text = format("%.*g", digits, static_cast<double>(v));
        Real back = std::is_same_v<Real, float> ? static_cast<Real>(floatValue(text))
                                                : static_cast<Real>(doubleValue(text));
        if (back == v)
            break;
    }
    return text;
}

}  // namespace

struct UserDefaults::Impl {
    std::string path;
    mutable std::mutex mutex;
    mutable bool loaded = false;
    mutable std::map<std::string, Value> values;
    bool dirty = false;

    // Reads the file on first use. A missing file is an empty store; an
    // unreadable or corrupt one is logged and treated as empty, so a damaged
    // file never stops the app (the next synchronize replaces it).
    void loadLocked() const {
        if (loaded)
            return;
        loaded = true;
        if (!FileManager::fileExists(path))
            return;
        std::optional<std::string> text = FileManager::readFile(path);
        if (!text) {
            log("UserDefaults: cannot read %@; starting empty", path);
            return;
        }
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded() || !doc.is_object()) {
            log("UserDefaults: %@ is not a settings file; starting empty", path);
            return;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const nlohmann::json& v = it.value();
            if (v.is_boolean()) {
                values[it.key()] = v.get<bool>();
            } else if (v.is_number_integer()) {
                // Unsigned values beyond the signed range saturate.
                values[it.key()] = v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX
                                       ? std::numeric_limits<int64_t>::max()
                                       : v.get<int64_t>();
            } else if (v.is_number_float()) {
                values[it.key()] = v.get<double>();
            } else if (v.is_string()) {
                values[it.key()] = v.get<std::string>();
            } else {
                log("UserDefaults: skipping %@ in %@ (unsupported value)", it.key(), path);
            }
        }
    }

    const Value* findLocked(const std::string& key) const {
        loadLocked();
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    void setLocked(const std::string& key, Value v) {
        loadLocked();
        values[key] = std::move(v);
        dirty = true;
    }
};

UserDefaults::UserDefaults(std::string filePath) : impl_(std::make_unique<Impl>()) {
    impl_->path = std::move(filePath);
}

UserDefaults::~UserDefaults() = default;

namespace {
std::mutex& standardMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<UserDefaults>& standardSlot() {
    static std::shared_ptr<UserDefaults> defaults;
    return defaults;
}
}  // namespace

std::string UserDefaults::standardFilePath() {
    return appendPathComponent(preferencesDirectory(), "com.kelvo.app.velmorant.json");
}

UserDefaults& UserDefaults::standard() {
    std::lock_guard<std::mutex> lock(standardMutex());
    if (!standardSlot())
        standardSlot() = std::make_shared<UserDefaults>(standardFilePath());
    return *standardSlot();
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    std::lock_guard<std::mutex> lock(standardMutex());
    standardSlot() = std::move(defaults);
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Value* v = impl_->findLocked(key);
    if (!v)
        return 0;
    if (auto i = std::get_if<int64_t>(v))
        return *i;
    if (auto s = std::get_if<std::string>(v))
        return integerValue(*s);
    return truncateToInteger(asDouble(*v));
}

bool UserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Value* v = impl_->findLocked(key);
    if (!v)
        return false;
    if (auto s = std::get_if<std::string>(v)) {
        std::string lower = lowercase(trim(*s));
        return lower == "yes" || lower == "true" || doubleValue(*s) != 0.0;
    }
    if (auto i = std::get_if<int64_t>(v))
        return *i != 0;
    return asDouble(*v) != 0.0;
}

float UserDefaults::floatForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Value* v = impl_->findLocked(key);
    if (!v)
        return 0.0f;
    if (auto f = std::get_if<float>(v))
        return *f;
    if (auto s = std::get_if<std::string>(v))
        return floatValue(*s);
    return static_cast<float>(asDouble(*v));
}

double UserDefaults::doubleForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Value* v = impl_->findLocked(key);
    return v ? asDouble(*v) : 0.0;
}

std::string UserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const Value* v = impl_->findLocked(key);
    if (!v)
        return std::string();
    if (auto s = std::get_if<std::string>(v))
        return *s;
    if (auto i = std::get_if<int64_t>(v))
        return format("%lld", static_cast<long long>(*i));
    if (auto b = std::get_if<bool>(v))
        return *b ? "1" : "0";
    if (auto f = std::get_if<float>(v))
        return shortestText(*f);
    return shortestText(std::get<double>(*v));
}

void UserDefaults::setInteger(int64_t value, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->setLocked(key, value);
}

void UserDefaults::setBool(bool value, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->setLocked(key, value);
}

void UserDefaults::setFloat(float value, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->setLocked(key, value);
}

void UserDefaults::setDouble(double value, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->setLocked(key, value);
}

void UserDefaults::setString(const std::string& value, const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->setLocked(key, value);
}

bool UserDefaults::hasValue(const std::string& key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->findLocked(key) != nullptr;
}

void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->loadLocked();
    if (impl_->values.erase(key) > 0)
        impl_->dirty = true;
}

bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->loadLocked();
    if (!impl_->dirty)
        return true;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : impl_->values) {
        if (auto i = std::get_if<int64_t>(&v)) {
            doc[key] = *i;
        } else if (auto b = std::get_if<bool>(&v)) {
            doc[key] = *b;
        } else if (auto f = std::get_if<float>(&v)) {
            // Widening is exact and the file keeps every digit of a double,
            // so narrowing on the way back gives the same float.
            doc[key] = static_cast<double>(*f);
        } else if (auto d = std::get_if<double>(&v)) {
            doc[key] = *d;
        } else {
            doc[key] = std::get<std::string>(v);
        }
    }
    // Non-finite numbers have no JSON form; they are written as null and
    // skipped on reading, like a missing key.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!FileManager::writeAtomically(impl_->path, text)) {
        log("UserDefaults: cannot write %@", impl_->path);
        return false;
    }
    impl_->dirty = false;
    return true;
}

const std::string& UserDefaults::filePath() const {
    return impl_->path;
}

}  // namespace platform
