#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <utility>

namespace host {

// Keeps the values used most recently, within a number of entries and a total cost (bytes, say):
// adding one past either bound drops the least recently used. Not thread-safe.
template <class Key, class Value>
class LruCache {
  public:
    LruCache(std::size_t maxEntries, std::size_t maxCost) : maxEntries(maxEntries), maxCost(maxCost) {}

    // The value kept for `key`, now the most recent one; null when none is.
    const Value* Find(const Key& key) {
        const auto found = index.find(key);
        if (found == index.end()) return nullptr;
        entries.splice(entries.begin(), entries, found->second);
        return &found->second->value;
    }

    // Keeps `value` for `key` (replacing an older one) as the most recent. A value that costs more
    // than the whole cache may is not kept, so it does not empty the cache on its way through.
    void Put(const Key& key, Value value, std::size_t cost) {
        Erase(key);
        if (cost > maxCost || maxEntries == 0) return;
        entries.push_front({key, std::move(value), cost});
        index.emplace(key, entries.begin());
        totalCost += cost;
        while (entries.size() > maxEntries || totalCost > maxCost) Erase(entries.back().key);
    }

    std::size_t Size() const { return entries.size(); }
    std::size_t Cost() const { return totalCost; }

  private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };

    void Erase(const Key& key) {
        const auto found = index.find(key);
        if (found == index.end()) return;
        totalCost -= found->second->cost;
        entries.erase(found->second);
        index.erase(found);
    }

    std::size_t maxEntries;
    std::size_t maxCost;
    std::size_t totalCost = 0;
    std::list<Entry> entries;  // most recent first
    std::map<Key, typename std::list<Entry>::iterator> index;
};

}  // namespace host
