#pragma once
// The key or sub-key under which a source files its share of a stat. Texts compare by content;
// objects (behaviours, relics) compare by identity, so pass the object's address.

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace cb::core {

class StatKey {
public:
    StatKey(std::string text) : value_(std::move(text)) {}
    StatKey(std::string_view text) : value_(std::string(text)) {}
    StatKey(const char* text) : value_(std::string(text ? text : "")) {}
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char>)
    StatKey(const T* object) : value_(static_cast<const void*>(object)) {
        if (object == nullptr) throw std::invalid_argument("[Stat] a stat key object must not be null");
    }

    bool IsText() const { return std::holds_alternative<std::string>(value_); }
    // The text of a text key, or null for an object key.
    const std::string* Text() const { return std::get_if<std::string>(&value_); }

    bool operator==(const StatKey& other) const = default;

private:
    std::variant<std::string, const void*> value_;
};

// A small map keyed by StatKey that keeps insertion order, so that sums over it add up in the
// same order on every run.
template <class V>
class StatKeyMap {
public:
    using Entry = std::pair<StatKey, V>;

    const V* Find(const StatKey& key) const {
        for (const auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    V* Find(const StatKey& key) {
        for (auto& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    V& FindOrAdd(const StatKey& key) {
        if (V* found = Find(key)) return *found;
        return entries_.emplace_back(key, V{}).second;
    }
    bool Erase(const StatKey& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool Contains(const StatKey& key) const { return Find(key) != nullptr; }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace cb::core
