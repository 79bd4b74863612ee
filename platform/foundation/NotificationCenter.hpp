#pragma once
// The notification centre: named notifications delivered synchronously, on
// the posting thread, to the observers of that name in the order they were
// added.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

// Extra values of a notification by key (a shape under "measurement", ...).
using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity only
    UserInfo userInfo;
};

// Keeps an observer registered while it lives; destroying or resetting it
// removes the observer. Move-only.
class ObserverToken {
  public:
    ObserverToken() = default;
    ~ObserverToken() { reset(); }
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;

    void reset();
    bool isActive() const;

    struct Entry;

  private:
    friend class NotificationCenter;
    explicit ObserverToken(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
    std::shared_ptr<Entry> entry_;
};

class NotificationCenter {
  public:
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process's centre; resetServices() installs a fresh one.
    static NotificationCenter& defaultCenter();
    static void setDefaultCenter(std::shared_ptr<NotificationCenter> center);

    // Calls `callback` for every notification named `name` whose object is
    // `object` (any object when null). `owner`, when given, lets
    // removeObserver(owner) remove it together with the owner's others.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, const void* object,
                                            Callback callback, const void* owner = nullptr);

    void removeObserver(ObserverToken& token) { token.reset(); }
    // Removes every observer added with this owner.
    void removeObserver(const void* owner);

    // Delivers before returning. An observer removed by an earlier one during
    // the same post is not called; one added during the post is not called
    // for it.
    void post(const std::string& name, const void* object = nullptr, UserInfo userInfo = {});

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform
