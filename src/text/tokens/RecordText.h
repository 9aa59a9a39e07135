#pragma once
// The text form of value records: "TypeName { Field = value, Other = value }" ("TypeName { }"
// without fields). Enumerations print as member names (the number when a value has none),
// missing values as nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The enumerations' ToString overloads are found by ordinary lookup from Enum below, so they are
// declared before it.
#include "text/tokens/CardCategory.h"
#include "text/tokens/Grade.h"
#include "text/tokens/ObtainableItemType.h"
#include "text/tokens/TokenText.h"

namespace cb::text {

class RecordText {
public:
    explicit RecordText(std::string_view typeName) : text_(typeName) { text_ += " {"; }

    RecordText& Field(std::string_view name, std::string_view value) {
        text_ += first_ ? " " : ", ";
        first_ = false;
        text_ += name;
        text_ += " = ";
        text_ += value;
        return *this;
    }
    RecordText& Field(std::string_view name, const std::string& value) {
        return Field(name, std::string_view(value));
    }
    RecordText& Field(std::string_view name, const char* value) { return Field(name, std::string_view(value)); }
    RecordText& Field(std::string_view name, int32_t value) { return Field(name, TokenText::FormatInt(value)); }
    RecordText& Field(std::string_view name, float value) { return Field(name, TokenText::FormatFloat(value)); }
    template <class T>
    RecordText& Field(std::string_view name, const std::optional<T>& value) {
        if (value.has_value()) return Field(name, *value);
        return Field(name, std::string_view());
    }
    // An enumeration member by its name (or its number when the value has no name).
    template <class E>
    RecordText& Enum(std::string_view name, E value) {
        const std::string_view memberName = ToString(value);
        if (!memberName.empty()) return Field(name, memberName);
        return Field(name, TokenText::FormatInt(static_cast<int64_t>(value)));
    }

    std::string Done() const { return text_ + " }"; }

private:
    std::string text_;
    bool first_ = true;
};

}  // namespace cb::text
