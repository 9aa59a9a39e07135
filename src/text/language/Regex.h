#pragma once
// A compiled PCRE2 regular expression over UTF-8 texts, with a bounded match effort so that a
// pathological pattern gives up instead of stalling the main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::text {

class Regex {
public:
    struct Span {
        size_t Offset = 0;
        size_t Length = 0;
    };

    // The compiled expression, or null with the reason in error.
    static std::shared_ptr<const Regex> Compile(std::string_view pattern, std::string* error = nullptr);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The captured groups 1..n when the expression matches at the start of the subject (the
    // pattern supplies any anchoring); none when it does not match.
    std::optional<std::vector<std::string>> Match(std::string_view subject) const;
    // Every non-overlapping match, in order.
    std::vector<Span> FindAll(std::string_view subject) const;
    uint32_t CaptureCount() const { return captureCount_; }

private:
    Regex() = default;
    void* code_ = nullptr;  // pcre2_code_8
    uint32_t captureCount_ = 0;
};

}  // namespace cb::text
