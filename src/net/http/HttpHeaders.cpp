#include "net/http/HttpHeaders.h"

#include <algorithm>

#include "net/envelope/AsciiCase.h"

namespace cb::net {

bool HttpHeaders::NameEquals(std::string_view a, std::string_view b) { return EqualsIgnoreAsciiCase(a, b); }

const HttpHeaders::Entry* HttpHeaders::Find(std::string_view name) const {
    for (const auto& entry : entries_) {
        if (NameEquals(entry.Name, name)) return &entry;
    }
    return nullptr;
}

void HttpHeaders::Add(std::string_view name, std::string value) {
    for (auto& entry : entries_) {
        if (NameEquals(entry.Name, name)) {
            entry.Values.push_back(std::move(value));
            return;
        }
    }
    entries_.push_back({std::string(name), {std::move(value)}});
}

bool HttpHeaders::Remove(std::string_view name) {
    return std::erase_if(entries_, [&](const Entry& entry) { return NameEquals(entry.Name, name); }) > 0;
}

void HttpHeaders::Set(std::string_view name, std::string value) {
    Remove(name);
    entries_.push_back({std::string(name), {std::move(value)}});
}

std::optional<std::string> HttpHeaders::GetFirst(std::string_view name) const {
    const Entry* entry = Find(name);
    if (!entry || entry->Values.empty()) return std::nullopt;
    return entry->Values.front();
}

const std::vector<std::string>* HttpHeaders::GetValues(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry ? &entry->Values : nullptr;
}

}  // namespace cb::net
