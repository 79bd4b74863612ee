/*
 * Implements a key-value settings store backed by one JSON file. Each instance holds its values in
 * a map of a small variant under one mutex. It reads the file lazily on the first get, set or
 * remove, and writes the whole map back only when synchronize() finds a change. Getters convert
 * between the stored kinds, so a key set as one type can be read as another. A damaged file is
 * read as far as it goes and moved aside, and standard() hands out one process-wide instance that
 * setStandard() can replace.
 */
#include "platform/foundation/UserDefaults.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>
#include <variant>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/FileManager.hpp"
#include "platform/foundation/Format.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Paths.hpp"
#include "platform/foundation/Strings.hpp"

namespace platform {
namespace {

using Value = std::variant<int64_t, bool, float, double, std::string>;

// Casts only values that the int64 range holds, since the bounds are ±2^63: 1e19 saturates to
// INT64_MAX and NaN gives 0. The cast truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
int64_t truncateToInteger(double v) {
    if (std::isnan(v))
        return 0;
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// A string reads as its leading number, so "3.5 kg" gives 3.5 and "abc" gives 0.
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
    // Tries 6 to 9 significant digits for a float and 15 to 17 for a double, and keeps the first
    // text that reads back equal. If none does, the text at the largest count is kept.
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

// Reads the top-level keys of a settings file one by one, keeping every
// value read before the file goes wrong (a truncated file, a bad byte, a
// number out of range), so that a damaged file gives back what it can.
class SettingsReader : public nlohmann::json_sax<nlohmann::json> {
  public:
    SettingsReader(std::map<std::string, Value>& values, const std::string& path)
        : values_(values), path_(path) {}

    bool failed() const { return failed_; }
    const std::string& problem() const { return problem_; }

    // The parser calls these for each token. A false answer stops the parse, and every value
    // stored before that stays in the map.
    bool null() override { return scalar(std::nullopt); }
    bool boolean(bool v) override { return scalar(Value(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Value(int64_t(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        // Unsigned values beyond the signed range saturate.
        return scalar(Value(v > uint64_t(INT64_MAX) ? std::numeric_limits<int64_t>::max()
                                                    : static_cast<int64_t>(v)));
    }
    // Every JSON fraction arrives as a double, so a float written by synchronize() reads back as a
    // double value.
    bool number_float(number_float_t v, const string_t&) override { return scalar(Value(v)); }
    bool string(string_t& v) override { return scalar(Value(v)); }
    bool binary(binary_t&) override { return scalar(std::nullopt); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        if (depth_ == 1)
            key_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception&) override {
        fail(format("is damaged at byte %ld", static_cast<long>(position)));
        return false;
    }

  private:
    // Depth 0 means a bare top-level scalar, which is not a settings file. At depth 1 the value is
    // stored under the last key, and a null or binary value is logged and skipped. Deeper scalars
    // belong to a skipped container and are dropped.
    bool scalar(std::optional<Value> v) {
        if (depth_ == 0)
            return fail("is not a settings file (no object of keys)");
        if (depth_ == 1) {
            if (v)
                values_[key_] = std::move(*v);
            else
                log("UserDefaults: skipping %@ in %@ (unsupported value)", key_, path_);
        }
        return true;
    }
    // A top-level array fails. A container that is itself a top-level value is logged once here,
    // and the depth count drops its contents.
    bool open(bool isObject) {
        if (depth_ == 0 && !isObject)
            return fail("is not a settings file (no object of keys)");
        if (depth_ == 1)
            log("UserDefaults: skipping %@ in %@ (unsupported value)", key_, path_);
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
    // Keeps only the first problem and always answers false, so a callback can return this result
    // to stop the parse.
    bool fail(std::string problem) {
        if (!failed_) {
            failed_ = true;
            problem_ = std::move(problem);
        }
        return false;
    }

    // The caller's map and path are referenced, not copied, so the reader must not outlive the
    // locals of loadLocked.
    std::map<std::string, Value>& values_;
    const std::string& path_;
    int depth_ = 0;
    std::string key_;
    bool failed_ = false;
    std::string problem_;
};

// "<file>.corrupt-<yyyyMMdd-HHmmss>", with "-2", "-3" … when that is taken.
std::string setAsideName(const std::string& path) {
    // Uses local wall time to the second. The numbered suffixes keep a second file set aside
    // within the same second from overwriting the first.
    DateComponents t = Date::now().localComponents();
    std::string base = format("%@.corrupt-%04d%02d%02d-%02d%02d%02d", path, t.year, t.month, t.day,
                              t.hour, t.minute, t.second);
    std::string name = base;
    for (int n = 2; FileManager::fileExists(name); ++n)
        name = format("%@-%d", base, n);
    return name;
}

}  // namespace

// loaded, values and mustNotWrite are mutable because the first load can happen inside a const
// getter, under mutex.
struct UserDefaults::Impl {
    std::string path;
    mutable std::mutex mutex;
    mutable bool loaded = false;
    mutable std::map<std::string, Value> values;
    bool dirty = false;
    // The file could be neither read nor moved aside: writing would lose it.
    mutable bool mustNotWrite = false;

    // Reads the file on first use. A missing file is an empty store. A file
    // that cannot be read whole is never overwritten: it is moved aside,
    // under a name that says so, before anything else is written, and the
    // store starts from what could be read of it.
    void loadLocked() const {
        if (loaded)
            return;
        // Set before reading, so a failed load is not retried on every call and partial values are
        // not read twice.
        loaded = true;
        if (!FileManager::fileExists(path))
            return;
        std::optional<std::string> text = FileManager::readFile(path);
        std::string problem = "cannot be read";
        if (text) {
            SettingsReader reader(values, path);
            bool whole = nlohmann::json::sax_parse(*text, &reader) && !reader.failed();
            if (whole)
                return;
            // A parse that stopped without a problem recorded by the reader is reported as "is
            // damaged".
            problem = reader.failed() ? reader.problem() : std::string("is damaged");
        }
        std::string aside = setAsideName(path);
        // When the move succeeds, the values read so far stay and dirty stays false, so the file
        // is written again only after a change and synchronize().
        if (FileManager::moveItem(path, aside)) {
            log("UserDefaults: %@ %@; it was moved to %@ and the settings start from %@", path,
                problem, aside,
                values.empty()
                    ? "the defaults"
                    : format("the %ld values read from it", static_cast<long>(values.size())));
            return;
        }
        mustNotWrite = true;
        log("UserDefaults: %@ %@ and cannot be moved aside; it is left as it is and no "
            "setting will be written over it",
            path, problem);
    }

    // The pointer points into the map and stays valid only while the caller holds mutex and the
    // map is unchanged.
    const Value* findLocked(const std::string& key) const {
        loadLocked();
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    // Loads first, so the new value is merged into what the file holds; nothing reaches the file
    // until synchronize().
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

// Creates the store on first use when none is installed; setStandard() replaces it, and
// resetServices() installs a fresh one.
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

// A missing key gives 0, and a string reads only its integer digits ("12.9" gives 12). A bool
// gives 1 or 0, and a float or double is truncated, so 2.9 gives 2.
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

// A string is true when, trimmed and lower-cased, it is "yes" or "true", or when it starts with a
// nonzero number. So "YES", " true" and "0.5" are true, while "no" and "0" are false.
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

// A stored float is returned exactly. A double is narrowed, which gives back the same float that
// synchronize() widened.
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

// Numbers print in their shortest round-trip form: a double 2.9 gives "2.9", an integer 42 gives
// "42", and a bool gives "1" or "0".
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

// Removing a missing key leaves the store clean, so synchronize() has nothing to write.
void UserDefaults::removeObject(const std::string& key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->loadLocked();
    if (impl_->values.erase(key) > 0)
        impl_->dirty = true;
}

// An unchanged store answers true without touching the file. A store whose unreadable file could
// not be moved aside answers false and keeps its changes in memory only.
bool UserDefaults::synchronize() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->loadLocked();
    if (!impl_->dirty)
        return true;
    if (impl_->mustNotWrite) {
        log("UserDefaults: not writing %@: it holds settings that could not be read", impl_->path);
        return false;
    }
    // std::map keeps the keys sorted, so the file lists them in the same order on every write.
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
    // A failure is logged with the path and the reason by the file manager;
    // the values stay unsaved, and the next synchronize tries again.
    if (!FileManager::writeAtomically(impl_->path, text))
        return false;
    impl_->dirty = false;
    return true;
}

const std::string& UserDefaults::filePath() const {
    return impl_->path;
}

}  // namespace platform
