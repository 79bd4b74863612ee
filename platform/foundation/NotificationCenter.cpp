/*
 * Keeps each observer in an entry owned both by the centre's list and by the token that the caller
 * holds. The entry's atomic flag is the one thing that decides delivery. The entry points back to
 * the centre only weakly, so a token that outlives its centre does not keep the centre alive. post
 * copies the matching entries under the lock and calls them after releasing it. A callback can
 * therefore add or remove observers, or post again, without deadlocking on the centre's mutex.
 */
#include "platform/foundation/NotificationCenter.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

struct ObserverToken::Entry {
    std::string name;
    const void* object = nullptr;
    const void* owner = nullptr;
    NotificationCenter::Callback callback;
    // Cleared by reset, by removeObserver(owner) and by the centre's destructor; post reads it
    // without the lock.
    std::atomic<bool> active{true};
    // Weak, so once the centre is gone reset only clears the flag and has no list to edit.
    std::weak_ptr<NotificationCenter::Impl> center;
};

struct NotificationCenter::Impl {
    std::mutex mutex;
    std::vector<std::shared_ptr<ObserverToken::Entry>> entries;

    void remove(const ObserverToken::Entry* entry) {
        std::lock_guard<std::mutex> lock(mutex);
        // Compares by address, so only this one entry goes, even if another has the same name,
        // object and owner.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const auto& e) { return e.get() == entry; }),
                      entries.end());
    }
};

ObserverToken::ObserverToken(ObserverToken&& other) noexcept : entry_(std::move(other.entry_)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        // Drops this token's own observer before taking the other's; otherwise the old entry would
        // stay registered with no token left to remove it.
        reset();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void ObserverToken::reset() {
    if (!entry_)
        return;
    // Cleared before taking it out of the list, so a post that already copied this entry skips it.
    entry_->active = false;
    if (auto center = entry_->center.lock())
        center->remove(entry_.get());
    entry_.reset();
}

bool ObserverToken::isActive() const {
    return entry_ && entry_->active;
}

NotificationCenter::NotificationCenter() : impl_(std::make_shared<Impl>()) {}

NotificationCenter::~NotificationCenter() {
    // Tokens may outlive the centre; they must find their observers inactive.
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto& e : impl_->entries)
        e->active = false;
}

namespace {
std::mutex& defaultMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<NotificationCenter>& defaultSlot() {
    static std::shared_ptr<NotificationCenter> center;
    return center;
}
}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    std::lock_guard<std::mutex> lock(defaultMutex());
    // Made on first use; after setDefaultCenter(nullptr), the next call makes a new one.
    if (!defaultSlot())
        defaultSlot() = std::make_shared<NotificationCenter>();
    return *defaultSlot();
}

void NotificationCenter::setDefaultCenter(std::shared_ptr<NotificationCenter> center) {
    // Declared before the lock, so the old centre is destroyed after the lock is released and its
    // destructor runs outside defaultMutex.
    std::shared_ptr<NotificationCenter> previous;
    std::lock_guard<std::mutex> lock(defaultMutex());
    previous = std::move(defaultSlot());
    defaultSlot() = std::move(center);
}

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* object,
                                              Callback callback, const void* owner) {
    auto entry = std::make_shared<ObserverToken::Entry>();
    entry->name = name;
    entry->object = object;
    entry->owner = owner;
    entry->callback = std::move(callback);
    // Set before the entry is shared, so every entry in the list can reach its centre.
    entry->center = impl_;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->entries.push_back(entry);
    return ObserverToken(entry);
}

void NotificationCenter::removeObserver(const void* owner) {
    // Entries added without an owner have a null owner, so a null argument would otherwise remove
    // all of them.
    if (!owner)
        return;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto& entries = impl_->entries;
    for (auto& e : entries) {
        // Flags are cleared as well as the entries erased, because a post in progress may hold
        // copies of these entries.
        if (e->owner == owner)
            e->active = false;
    }
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const auto& e) { return e->owner == owner; }),
                  entries.end());
}

void NotificationCenter::post(const std::string& name, const void* object, UserInfo userInfo) {
    std::vector<std::shared_ptr<ObserverToken::Entry>> matching;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (const auto& e : impl_->entries) {
            // An observer added with a null object matches any sender; otherwise the sender must
            // be the same address.
            if (e->name == name && (e->object == nullptr || e->object == object)) {
                matching.push_back(e);
            }
        }
    }
    // Built once and passed by reference, so every observer sees the same userInfo.
    Notification note{name, object, std::move(userInfo)};
    for (const auto& e : matching) {
        // Checked again per observer: an earlier one may have removed it.
        if (e->active)
            e->callback(note);
    }
}

}  // namespace platform
