#pragma once
// One argument of a composite format text ("{0}", "{1:N0}"): a text, an integer or a
// floating-point number. Built implicitly from the usual C++ values so that callers can pass
// them straight to LocalizeFormat.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace cb::text {

class FormatArg {
public:
    using Value = std::variant<std::string, int64_t, uint64_t, double, float>;

    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const std::string& text) : value_(text) {}
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    template <std::signed_integral T>
    FormatArg(T number) : value_(static_cast<int64_t>(number)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T number) : value_(static_cast<uint64_t>(number)) {}
    // Single precision is kept apart: its shortest text differs from the widened double's.
    FormatArg(float number) : value_(number) {}
    FormatArg(double number) : value_(number) {}
    // A flag prints as "True" or "False", as the texts were authored for.
    FormatArg(bool flag) : value_(std::string(flag ? "True" : "False")) {}

    const Value& Get() const { return value_; }
    bool IsText() const { return std::holds_alternative<std::string>(value_); }

private:
    Value value_;
};

}  // namespace cb::text
