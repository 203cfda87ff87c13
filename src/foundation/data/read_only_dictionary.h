#pragma once
// A read-only view of a map: reads go to the map, writes throw. The view does not own the map; the
// map must outlive it, and changes made to the map directly show through.
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

namespace ct {

class NotSupportedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class K, class V, class Map = std::map<K, V>>
class ReadOnlyDictionary {
public:
    using value_type = typename Map::value_type;
    using const_iterator = typename Map::const_iterator;

    explicit ReadOnlyDictionary(const Map& map) : map_(&map) {}

    bool ContainsKey(const K& key) const { return map_->find(key) != map_->end(); }
    bool TryGetValue(const K& key, V& value) const {
        auto it = map_->find(key);
        if (it == map_->end()) {
            value = V{};
            return false;
        }
        value = it->second;
        return true;
    }
    /// Throws std::out_of_range for a missing key.
    const V& operator[](const K& key) const { return map_->at(key); }
    std::vector<K> Keys() const {
        std::vector<K> keys;
        for (const auto& [k, v] : *map_) keys.push_back(k);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        for (const auto& [k, v] : *map_) values.push_back(v);
        return values;
    }
    size_t Count() const { return map_->size(); }
    bool Contains(const value_type& item) const {
        auto it = map_->find(item.first);
        return it != map_->end() && it->second == item.second;
    }
    /// Copies the entries into `array` from `index` on; throws when they do not fit.
    void CopyTo(std::vector<std::pair<K, V>>& array, size_t index) const {
        if (index > array.size() || array.size() - index < map_->size())
            throw std::out_of_range("the entries do not fit into the array");
        for (const auto& entry : *map_) array[index++] = entry;
    }
    bool IsReadOnly() const { return true; }

    const_iterator begin() const { return map_->begin(); }
    const_iterator end() const { return map_->end(); }

    [[noreturn]] void Add(const K&, const V&) { ReadOnly(); }
    [[noreturn]] void Add(const value_type&) { ReadOnly(); }
    [[noreturn]] bool Remove(const K&) { ReadOnly(); }
    [[noreturn]] bool Remove(const value_type&) { ReadOnly(); }
    [[noreturn]] void Clear() { ReadOnly(); }
    /// The indexer's write.
    [[noreturn]] void Set(const K&, const V&) { ReadOnly(); }

private:
    [[noreturn]] static void ReadOnly() { throw NotSupportedError("This dictionary is read-only"); }
    const Map* map_;
};

}  // namespace ct
