#pragma once
// One document of the document store: an id and an ordered set of named fields, each a null, a
// bool, a 64-bit integer, a double, a UTF-8 text or a byte string. Enumerations are stored as
// their integer values. A field that is absent and a field that holds null read the same in a
// filter ("is null").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cb::platform::io {

using Bytes = std::vector<uint8_t>;

// A field value. std::monostate is null.
using Value = std::variant<std::monostate, bool, int64_t, double, std::string, Bytes>;

// A document id: an integer or a text. Ids order integers first (numerically), then texts
// (byte-wise over UTF-8, which is code-point order).
using DocumentId = std::variant<int64_t, std::string>;

std::string DocumentIdToString(const DocumentId& id);

class Document {
public:
    using Field = std::pair<std::string, Value>;

    Document() = default;
    explicit Document(DocumentId id) : id_(std::move(id)) {}

    const std::optional<DocumentId>& Id() const { return id_; }
    void SetId(DocumentId id) { id_ = std::move(id); }

    // Replaces the field's value, or appends the field when it is new (field order is kept).
    Document& Set(std::string_view name, Value value);
    Document& Set(std::string_view name, int32_t value) { return Set(name, Value{static_cast<int64_t>(value)}); }
    Document& Set(std::string_view name, const char* value) { return Set(name, Value{std::string(value)}); }
    Document& Set(std::string_view name, std::optional<std::string> value);

    // The field, or nullptr when absent.
    const Value* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }

    // Typed reads: none when the field is absent, null or of another type.
    std::optional<int64_t> GetInt(std::string_view name) const;
    std::optional<bool> GetBool(std::string_view name) const;
    std::optional<double> GetDouble(std::string_view name) const;
    std::optional<std::string> GetString(std::string_view name) const;
    std::optional<Bytes> GetBytes(std::string_view name) const;

    const std::vector<Field>& Fields() const { return fields_; }

    friend bool operator==(const Document&, const Document&) = default;

private:
    std::optional<DocumentId> id_;
    std::vector<Field> fields_;
};

}  // namespace cb::platform::io
