#pragma once
// A map for any hashable key that enumerates its entries in insertion order, as the game's
// weight, step and pool tables expect; setting an existing key keeps its place and removing
// one keeps the order of the others. The text-keyed OrderedMap (StringMap.h) is this map with
// lookups by string_view.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

// `KeyArg` is how the members take a key: `const K&`, or a view type a transparent `Hash` and
// `KeyEqual` can look up without building a K.
template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>,
          class KeyArg = const K&>
class Dictionary {
  public:
    using key_type = K;
    using mapped_type = V;
    using Entry = std::pair<K, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) Set(e.first, e.second);
    }

    // Adds the key at the end, or replaces the value of a present key without moving it.
    void Set(KeyArg key, V value) {
        if (auto it = index_.find(key); it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(K(key), entries_.size());
        entries_.emplace_back(K(key), std::move(value));
    }
    // Add-only insertion: false (and no change) when the key is present.
    bool TryAdd(KeyArg key, V value) {
        if (ContainsKey(key)) return false;
        Set(key, std::move(value));
        return true;
    }
    // The value of `key`, added with a default value at the end when missing.
    V& operator[](KeyArg key) {
        if (auto it = index_.find(key); it != index_.end()) return entries_[it->second].second;
        Set(key, V{});
        return entries_.back().second;
    }

    bool ContainsKey(KeyArg key) const { return index_.find(key) != index_.end(); }
    // Pointer to the value, nullptr when the key is missing. Valid until the next change.
    const V* Find(KeyArg key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(KeyArg key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool TryGetValue(KeyArg key, V& value) const {
        const V* found = Find(key);
        if (!found) return false;
        value = *found;
        return true;
    }
    V GetValueOr(KeyArg key, V fallback) const {
        const V* found = Find(key);
        return found ? *found : std::move(fallback);
    }

    // Later entries move up one place; the order of the others is kept.
    bool Remove(KeyArg key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(entries_.size());
        for (const Entry& e : entries_) keys.push_back(e.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(entries_.size());
        for (const Entry& e : entries_) values.push_back(e.second);
        return values;
    }

    // Same entries in the same order.
    bool operator==(const Dictionary& other) const { return entries_ == other.entries_; }

  private:
    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t, Hash, KeyEqual> index_;
};
