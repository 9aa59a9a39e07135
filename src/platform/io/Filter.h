#pragma once
// A conjunction of conditions on query fields: each field equals a value, or is null (absent).
// Equality is exact and typed: texts compare byte-wise, integers and bools numerically (a bool
// is stored as 0 or 1), byte strings byte-wise. Values are always bound as statement
// parameters.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/io/Document.h"

namespace cb::platform::io {

class Filter {
public:
    struct Condition {
        std::string Field;
        Value Equals;  // std::monostate: the field is null or absent
    };

    // Matches every document.
    Filter() = default;

    // Adds "field equals value"; a null value means "field is null or absent".
    Filter& Eq(std::string_view field, Value value) {
        conditions_.push_back({std::string(field), std::move(value)});
        return *this;
    }
    Filter& Eq(std::string_view field, int32_t value) { return Eq(field, Value{static_cast<int64_t>(value)}); }
    Filter& Eq(std::string_view field, const char* value) { return Eq(field, Value{std::string(value)}); }
    Filter& IsNull(std::string_view field) { return Eq(field, Value{}); }

    const std::vector<Condition>& Conditions() const { return conditions_; }

private:
    std::vector<Condition> conditions_;
};

}  // namespace cb::platform::io
