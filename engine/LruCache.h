#pragma once
// A map that holds at most a given number of entries: past the limit it lets go
// of the entries used least recently, so a cache keyed by things that keep
// coming (texture or clip instances, glyph sizes) stays the same size however
// long the game runs. What an entry owns outside the map (a GL texture, a
// converted sound) is given back by the release function as the entry goes.
// An entry the pinned test holds (a sound a channel still plays) is skipped by
// the eviction, and so is the one just asked for; the cache may then stay over
// its limit until those let go.

#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <utility>

template <class Key, class Value>
class LruCache {
public:
    using Release = std::function<void(const Key&, Value&)>;
    using Pinned = std::function<bool(const Key&, const Value&)>;

    explicit LruCache(std::size_t limit, Release release = {}, Pinned pinned = {})
        : limit(limit < 1 ? 1 : limit), release(std::move(release)), pinned(std::move(pinned)) {}
    ~LruCache() { Clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The entry, now the most recent; nothing when the cache does not hold it.
    Value* Find(const Key& key) {
        const auto found = index.find(key);
        if (found == index.end()) {
            return nullptr;
        }
        order.splice(order.begin(), order, found->second);
        return &found->second->second;
    }

    // The entry, made (default-constructed) when missing; made is set to say
    // which. Entries beyond the limit are let go, never this one.
    Value& Get(const Key& key, bool* made = nullptr) {
        if (Value* value = Find(key)) {
            if (made != nullptr) {
                *made = false;
            }
            return *value;
        }
        order.emplace_front(key, Value{});
        index.emplace(key, order.begin());
        if (made != nullptr) {
            *made = true;
        }
        Trim();
        return order.front().second;
    }

    // The entry without making it more recent, for a look that is no use.
    const Value* Peek(const Key& key) const {
        const auto found = index.find(key);
        return found == index.end() ? nullptr : &found->second->second;
    }

    bool Contains(const Key& key) const { return index.count(key) != 0; }

    void Erase(const Key& key) {
        const auto found = index.find(key);
        if (found != index.end()) {
            Drop(found);
        }
    }

    // Lets go of the least recent entries that are not pinned while over the limit.
    void Trim() {
        if (order.size() <= limit) {
            return;
        }
        // From the least recent up; the most recent (the one just asked for) always stays.
        auto entry = std::prev(order.end());
        while (order.size() > limit && entry != order.begin()) {
            const auto previous = std::prev(entry);
            if (!pinned || !pinned(entry->first, entry->second)) {
                Drop(index.find(entry->first));
                ++evictions;
            }
            entry = previous;
        }
    }

    void Clear() {
        while (!order.empty()) {
            Drop(index.find(order.back().first));
        }
    }

    std::size_t Size() const { return order.size(); }
    std::size_t Limit() const { return limit; }
    // How many entries the limit has let go of.
    std::size_t Evictions() const { return evictions; }

    // Every entry, the most recent first.
    template <class Visit>
    void ForEach(Visit visit) {
        for (auto& [key, value] : order) {
            visit(key, value);
        }
    }

private:
    using Entry = std::pair<Key, Value>;
    using Order = std::list<Entry>;

    void Drop(typename std::map<Key, typename Order::iterator>::iterator found) {
        const auto entry = found->second;
        index.erase(found);
        if (release) {
            release(entry->first, entry->second);
        }
        order.erase(entry);
    }

    std::size_t limit;
    Release release;
    Pinned pinned;
    Order order; // the most recent first
    std::map<Key, typename Order::iterator> index;
    std::size_t evictions = 0;
};
