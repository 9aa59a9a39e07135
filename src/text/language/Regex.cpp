/*
 * Wraps PCRE2 for UTF-8 text: Compile builds the pattern once, and Match and FindAll run it. Each
 * run creates its own match data, so calls on one Regex share no changing state.
 */
#include "text/language/Regex.h"

// Must come before the include, which uses it to map the plain pcre2_ names to the 8-bit
// functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace cb::text {
namespace {

// Generous for any authored text, small enough to stop runaway backtracking quickly.
constexpr uint32_t kMatchLimit = 1'000'000;

// Owns both PCRE2 objects and frees them at the end of the scope, so it must not be copied.
struct MatchData {
    pcre2_match_data* Data = nullptr;
    pcre2_match_context* Context = nullptr;
    explicit MatchData(const pcre2_code* code)
        : Data(pcre2_match_data_create_from_pattern(code, nullptr)), Context(pcre2_match_context_create(nullptr)) {
        if (Context) pcre2_set_match_limit(Context, kMatchLimit);
    }
    ~MatchData() {
        if (Data) pcre2_match_data_free(Data);
        if (Context) pcre2_match_context_free(Context);
    }
};

}  // namespace

std::shared_ptr<const Regex> Regex::Compile(std::string_view pattern, std::string* error) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    // Malformed UTF-8 in a subject is then simply never matched instead of being an error; the
    // pattern itself must still be valid.
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr);
    if (!code) {
        if (error) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(errorCode, message, sizeof message);
            *error = std::string(reinterpret_cast<const char*>(message)) + " at offset " + std::to_string(errorOffset);
        }
        return nullptr;
    }
    std::shared_ptr<Regex> regex(new Regex());
    regex->code_ = code;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &regex->captureCount_);
    return regex;
}

Regex::~Regex() {
    if (code_) pcre2_code_free(static_cast<pcre2_code*>(code_));
}

std::optional<std::vector<std::string>> Regex::Match(std::string_view subject) const {
    const auto* code = static_cast<const pcre2_code*>(code_);
    MatchData match(code);
    if (!match.Data) return std::nullopt;
    // Anchored at the start only; a pattern needs its own "$" to cover the whole subject. Reaching
    // the match limit also gives a negative result and reads as no match.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                               PCRE2_ANCHORED, match.Data, match.Context);
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.Data);
    std::vector<std::string> groups;
    for (uint32_t g = 1; g <= captureCount_; ++g) {
        const PCRE2_SIZE start = ovector[2 * g];
        const PCRE2_SIZE end = ovector[2 * g + 1];
        // The result code is the highest group set plus one. For "(a)|(b)" on "a" it is 2, so
        // group 2 becomes an empty string and later positions do not shift.
        if (static_cast<int>(g) >= rc || start == PCRE2_UNSET) {
            groups.emplace_back();
        } else {
            groups.emplace_back(subject.substr(start, end - start));
        }
    }
    return groups;
}

std::vector<Regex::Span> Regex::FindAll(std::string_view subject) const {
    const auto* code = static_cast<const pcre2_code*>(code_);
    std::vector<Span> spans;
    MatchData match(code);
    if (!match.Data) return spans;
    size_t offset = 0;
    while (offset <= subject.size()) {
        const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), offset, 0,
                                   match.Data, match.Context);
        if (rc < 0) break;
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.Data);
        spans.push_back(Span{ovector[0], ovector[1] - ovector[0]});
        // An empty match moves on by one byte, or the loop would never end: "x*" on "ab" gives
        // empty spans at 0, 1 and 2, then stops at offset 3.
        offset = ovector[1] > ovector[0] ? ovector[1] : ovector[1] + 1;
    }
    return spans;
}

}  // namespace cb::text
