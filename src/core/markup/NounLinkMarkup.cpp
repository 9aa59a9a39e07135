/*
 * Wraps names in link and colour tags and removes colour tags from finished text. Link and Plain
 * both build on Noun, which escapes the name before adding brackets and colour, so callers pass
 * raw names; an already escaped one would be escaped twice. Dim runs a PCRE2 substitution with a
 * pattern shared by all calls.
 */
#include "core/markup/NounLinkMarkup.h"

// Must come before the include: it makes the unsuffixed PCRE2 names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <stdexcept>

#include "core/markup/GameTextPalette.h"

namespace cb::core {
namespace {

// PCRE2 objects need the library's own free functions; through these deleters they are also
// released when an exception is thrown.
struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Compiled once. Byte mode suffices: the pattern is ASCII, and no byte of a multi-byte UTF-8
// character is '>' or '<', so any text (valid UTF-8 or not) is matched safely.
const pcre2_code* ColorTagCode() {
    // Initialised once even if several threads arrive together. If the lambda throws, the static
    // stays unset and the next call compiles again.
    static const std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* compiled =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(NounLinkMarkup::ColorTagRegex.data()),
                          NounLinkMarkup::ColorTagRegex.size(), 0, &error, &offset, nullptr);
        if (compiled == nullptr) throw std::logic_error("[NounLinkMarkup] colour tag pattern does not compile");
        return std::unique_ptr<pcre2_code, CodeDeleter>(compiled);
    }();
    return code.get();
}

std::string Noun(std::string_view name) {
    return GameTextPalette::Wrap(GameTextPalette::LobbyNounHex, "[" + NounLinkMarkup::EscapeName(name) + "]");
}

}  // namespace

std::string NounLinkMarkup::EscapeName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    // Walks the input, not the output, so the inserted escape tags are not escaped in turn.
    for (char c : name) {
        if (c == '<') {
            out += "<noparse><</noparse>";
        } else {
            out += c;
        }
    }
    return out;
}

std::string NounLinkMarkup::Link(std::string_view name) {
    if (name.empty()) return {};
    return "<link=\"" + std::string(LINK_ID) + "\"><u>" + Noun(name) + "</u></link>";
}

std::string NounLinkMarkup::Plain(std::string_view name) {
    if (name.empty()) return {};
    return Noun(name);
}

std::string NounLinkMarkup::Dim(std::string_view text) {
    if (text.empty()) return std::string(text);
    const pcre2_code* code = ColorTagCode();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> match(pcre2_match_data_create_from_pattern(code, nullptr));
    // Removing tags only shortens the text, so the output fits in the input's size.
    std::string out(text.size() + 1, '\0');
    // Passed both ways: the capacity going in, including room for the terminating zero, and the
    // text's length without that zero coming out.
    PCRE2_SIZE length = out.size();
    const int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                                    PCRE2_SUBSTITUTE_GLOBAL, match.get(), nullptr, reinterpret_cast<PCRE2_SPTR>(""),
                                    0, reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    // A result of 0 only means that no tag was found and the text was copied unchanged; errors are
    // negative.
    if (rc < 0) throw std::runtime_error("[NounLinkMarkup] Dim: colour tag removal failed");
    out.resize(length);
    return out;
}

}  // namespace cb::core
