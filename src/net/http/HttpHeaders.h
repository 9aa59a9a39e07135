#pragma once
// The headers of an HTTP message or of its content: names compared without regard to letter
// case, kept in the order they were first added, each with one or more values.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cb::net {

class HttpHeaders {
public:
    struct Entry {
        std::string Name;
        std::vector<std::string> Values;
    };

    // Adds a value (after the header's earlier values).
    void Add(std::string_view name, std::string value);
    // Removes every value of the header; whether there was one.
    bool Remove(std::string_view name);
    // Replaces every value of the header with one value.
    void Set(std::string_view name, std::string value);
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    std::optional<std::string> GetFirst(std::string_view name) const;
    const std::vector<std::string>* GetValues(std::string_view name) const;

    const std::vector<Entry>& Entries() const noexcept { return entries_; }
    bool Empty() const noexcept { return entries_.empty(); }

    static bool NameEquals(std::string_view a, std::string_view b);

private:
    const Entry* Find(std::string_view name) const;
    std::vector<Entry> entries_;
};

}  // namespace cb::net
