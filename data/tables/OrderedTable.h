#pragma once
// A table that keeps its entries in the order they were first added. Setting an
// existing key replaces the record in place, so a key that appears twice in a file
// keeps the place of its first entry and the record of its last.

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

template <class K, class V>
class OrderedTable {
public:
    using Entry = std::pair<K, V>;

    void Set(const K& key, V value) {
        const auto found = index.find(key);
        if (found != index.end()) {
            entries[found->second].second = std::move(value);
            return;
        }
        index.emplace(key, entries.size());
        entries.emplace_back(key, std::move(value));
    }

    const V* Find(const K& key) const {
        const auto found = index.find(key);
        return found == index.end() ? nullptr : &entries[found->second].second;
    }

    V* Find(const K& key) {
        const auto found = index.find(key);
        return found == index.end() ? nullptr : &entries[found->second].second;
    }

    bool Contains(const K& key) const { return index.find(key) != index.end(); }
    std::size_t Size() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }

    const std::vector<Entry>& Entries() const { return entries; }
    typename std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries.end(); }

    // The records alone, in table order.
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(entries.size());
        for (const Entry& entry : entries) {
            values.push_back(entry.second);
        }
        return values;
    }

private:
    std::vector<Entry> entries;
    std::map<K, std::size_t> index;
};
