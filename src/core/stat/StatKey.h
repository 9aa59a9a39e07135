#pragma once
// The key or sub-key under which a source files its share of a stat. Texts compare by content;
// objects (behaviours, relics) compare by identity, so pass the object's address.

#include <cstddef>
#include <iterator>
#include <optional>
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
// same order on every run. Most stats file one key with one sub-key, so the first entry lives in
// place and only the second and later ones take the heap.
template <class V>
class StatKeyMap {
public:
    using Entry = std::pair<StatKey, V>;

    template <bool Const>
    class Iterator {
    public:
        using Map = std::conditional_t<Const, const StatKeyMap, StatKeyMap>;
        using value_type = Entry;
        using reference = std::conditional_t<Const, const Entry&, Entry&>;
        using pointer = std::conditional_t<Const, const Entry*, Entry*>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(Map* map, size_t index) : map_(map), index_(index) {}
        reference operator*() const { return map_->At(index_); }
        pointer operator->() const { return &map_->At(index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        Map* map_ = nullptr;
        size_t index_ = 0;
    };

    const V* Find(const StatKey& key) const { return const_cast<StatKeyMap*>(this)->Find(key); }
    V* Find(const StatKey& key) {
        if (!first_) return nullptr;
        if (first_->first == key) return &first_->second;
        for (auto& entry : rest_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    V& FindOrAdd(const StatKey& key) {
        if (V* found = Find(key)) return *found;
        if (!first_) return first_.emplace(key, V{}).second;
        return rest_.emplace_back(key, V{}).second;
    }
    bool Erase(const StatKey& key) {
        if (!first_) return false;
        if (first_->first == key) {
            if (rest_.empty()) {
                first_.reset();
            } else {
                // The second entry moves up, so the order of the others holds.
                first_.emplace(std::move(rest_.front()));
                rest_.erase(rest_.begin());
            }
            return true;
        }
        for (auto it = rest_.begin(); it != rest_.end(); ++it) {
            if (it->first == key) {
                rest_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool Contains(const StatKey& key) const { return Find(key) != nullptr; }
    size_t Size() const { return first_ ? 1 + rest_.size() : 0; }
    bool Empty() const { return !first_; }
    Iterator<true> begin() const { return {this, 0}; }
    Iterator<true> end() const { return {this, Size()}; }

private:
    Entry& At(size_t index) { return index == 0 ? *first_ : rest_[index - 1]; }
    const Entry& At(size_t index) const { return index == 0 ? *first_ : rest_[index - 1]; }

    std::optional<Entry> first_;
    std::vector<Entry> rest_;
};

}  // namespace cb::core
