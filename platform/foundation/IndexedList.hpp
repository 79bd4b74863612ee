#pragma once
// Shared objects in an order, each at most once, with a value kept beside
// each and the place of each found by its address. Adding at the end,
// taking one out and moving one to the end take constant time (a hash
// lookup and a list splice), so a list of thousands changes one object at a
// time as cheaply as a short one. The list as a vector is made again, once,
// the first time it is asked for after a change. Not thread-safe.

#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <typename T, typename Value>
class IndexedList {
  public:
    struct Entry {
        std::shared_ptr<T> object;
        Value value;
    };
    using const_iterator = typename std::list<Entry>::const_iterator;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(const T* object) const { return index_.count(object) != 0; }

    // The value kept with an object in the list, or none.
    Value* find(const T* object) {
        auto it = index_.find(object);
        return it == index_.end() ? nullptr : &it->second->value;
    }
    const Value* find(const T* object) const {
        auto it = index_.find(object);
        return it == index_.end() ? nullptr : &it->second->value;
    }

    // False (and nothing changes) when the object is none or in the list.
    bool pushBack(std::shared_ptr<T> object, Value value) {
        return insert(entries_.size(), std::move(object), std::move(value));
    }
    // At a position counted from the front (the end when past it); walking
    // there takes as long as the position is far from the nearer end.
    bool insert(size_t position, std::shared_ptr<T> object, Value value) {
        if (!object || contains(object.get()))
            return false;
        auto at = entries_.end();
        if (position < entries_.size()) {
            if (position <= entries_.size() / 2) {
                at = std::next(entries_.begin(), static_cast<std::ptrdiff_t>(position));
            } else {
                at = std::prev(entries_.end(),
                               static_cast<std::ptrdiff_t>(entries_.size() - position));
            }
        }
        const T* key = object.get();
        auto added = entries_.insert(at, Entry{std::move(object), std::move(value)});
        index_.emplace(key, added);
        changed();
        return true;
    }

    // Takes the object out and answers its entry (none when not in the list).
    std::unique_ptr<Entry> erase(const T* object) {
        auto it = index_.find(object);
        if (it == index_.end())
            return nullptr;
        auto entry = std::make_unique<Entry>(std::move(*it->second));
        entries_.erase(it->second);
        index_.erase(it);
        changed();
        return entry;
    }

    // False when the object is not in the list.
    bool moveToBack(const T* object) {
        auto it = index_.find(object);
        if (it == index_.end())
            return false;
        if (std::next(it->second) != entries_.end()) {
            entries_.splice(entries_.end(), entries_, it->second);
            changed();
        }
        return true;
    }

    void clear() {
        entries_.clear();
        index_.clear();
        changed();
    }

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // The objects in order.
    const std::vector<std::shared_ptr<T>>& objects() const {
        if (stale_) {
            objects_.clear();
            objects_.reserve(entries_.size());
            for (const Entry& e : entries_)
                objects_.push_back(e.object);
            stale_ = false;
        }
        return objects_;
    }

  private:
    void changed() { stale_ = true; }

    std::list<Entry> entries_;
    std::unordered_map<const T*, typename std::list<Entry>::iterator> index_;
    mutable std::vector<std::shared_ptr<T>> objects_;
    mutable bool stale_ = false;
};

}  // namespace platform
