#pragma once
// One argument of a composite format text ("{0}", "{1:N2}"): a text, a flag, an integer or a
// floating-point number, built implicitly from the usual C++ values so that callers can pass
// them straight to a formatting call. Single-precision numbers stay single so that they print
// with their own shortest digits ("0.1", not "0.100000001"). A char is a one-letter text.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace cb::core {

class FormatArg {
public:
    using Value = std::variant<std::string, bool, int64_t, uint64_t, float, double>;

    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const std::string& text) : value_(text) {}
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    FormatArg(char c) : value_(std::string(1, c)) {}
    FormatArg(bool flag) : value_(flag) {}
    template <std::signed_integral T>
        requires(!std::same_as<T, char>)
    FormatArg(T number) : value_(static_cast<int64_t>(number)) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T number) : value_(static_cast<uint64_t>(number)) {}
    FormatArg(float number) : value_(number) {}
    FormatArg(double number) : value_(number) {}

    const Value& Get() const { return value_; }
    bool IsText() const { return std::holds_alternative<std::string>(value_); }

private:
    Value value_;
};

}  // namespace cb::core
