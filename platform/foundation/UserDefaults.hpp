#pragma once
// User defaults: small typed settings by key, kept in one JSON file in the
// app home's Preferences folder. The file is read on first use and written
// by synchronize(). Reading a key that holds nothing answers 0, NO or the
// empty text; a value stored as one type and read as another converts the
// way the platform converts it.
//
// A file that cannot be read or parsed whole is kept: it is moved aside as
// "<file>.corrupt-<yyyyMMdd-HHmmss>" (logged), and the settings start from
// the keys read before the damage. When it cannot be moved, nothing is ever
// written over it.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class UserDefaults {
  public:
    // Keeps its values in the JSON file at `filePath`.
    explicit UserDefaults(std::string filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The app's defaults, in <home>/Preferences/com.kelvo.app.velmorant.json;
    // resetServices() installs a fresh one.
    static UserDefaults& standard();
    static void setStandard(std::shared_ptr<UserDefaults> defaults);
    static std::string standardFilePath();

    // A number is truncated; a text is read by integerValue().
    int64_t integerForKey(const std::string& key) const;
    // A non-zero number is YES; a text is YES when it is "YES" or "true" (any
    // case) or reads as a non-zero number.
    bool boolForKey(const std::string& key) const;
    // A float stored with setFloat comes back as the very same float.
    float floatForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    // A number answers its text ("1", "2.5").
    std::string stringForKey(const std::string& key) const;

    void setInteger(int64_t value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setFloat(float value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void setString(const std::string& value, const std::string& key);

    bool hasValue(const std::string& key) const;
    void removeObject(const std::string& key);

    // Writes the values to the file (atomically) when they changed since the
    // last write. A failed write is logged with the path and the reason and
    // answers false; the values stay for the next synchronize.
    [[nodiscard]] bool synchronize();

    const std::string& filePath() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
