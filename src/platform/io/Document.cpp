/*
 * Keeps a document's fields in a flat vector searched from the front by name, so reads and writes
 * cost time linear in the number of fields. Set keeps names unique, and the typed getters share
 * GetAs, which builds on Find.
 */
#include "platform/io/Document.h"

#include <string>

namespace cb::platform::io {

std::string DocumentIdToString(const DocumentId& id) {
    if (const auto* number = std::get_if<int64_t>(&id)) {
        return std::to_string(*number);
    }
    return std::get<std::string>(id);
}

Document& Document::Set(std::string_view name, Value value) {
    for (auto& field : fields_) {
        if (field.first == name) {
            // Overwriting in place keeps the field's position, which counts because the defaulted
            // equality compares fields in order.
            field.second = std::move(value);
            return *this;
        }
    }
    fields_.emplace_back(std::string(name), std::move(value));
    return *this;
}

Document& Document::Set(std::string_view name, std::optional<std::string> value) {
    if (value) {
        return Set(name, Value{std::move(*value)});
    }
    // An empty optional still leaves a field behind, holding null: Has then answers true while
    // GetString gives nullopt.
    return Set(name, Value{});
}

const Value* Document::Find(std::string_view name) const {
    for (const auto& field : fields_) {
        if (field.first == name) {
            // Points into fields_, so a later Set that appends can invalidate it.
            return &field.second;
        }
    }
    return nullptr;
}

namespace {
template <typename T>
std::optional<T> GetAs(const Document& document, std::string_view name) {
    const Value* value = document.Find(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Nothing is converted: an int64_t 3 read through GetDouble gives nullopt, not 3.0.
    if (const auto* typed = std::get_if<T>(value)) {
        return *typed;
    }
    return std::nullopt;
}
}  // namespace

std::optional<int64_t> Document::GetInt(std::string_view name) const { return GetAs<int64_t>(*this, name); }
std::optional<bool> Document::GetBool(std::string_view name) const { return GetAs<bool>(*this, name); }
std::optional<double> Document::GetDouble(std::string_view name) const { return GetAs<double>(*this, name); }
std::optional<std::string> Document::GetString(std::string_view name) const {
    return GetAs<std::string>(*this, name);
}
std::optional<Bytes> Document::GetBytes(std::string_view name) const { return GetAs<Bytes>(*this, name); }

}  // namespace cb::platform::io
