/*
 * Typed access to the fields of one match: each accessor looks its field up by name and either
 * gives the value or nullopt. The match is held by reference, so it must outlive the reader.
 */
#include "text/tokens/TokenReader.h"

#include "text/tokens/CandidateList.h"

namespace cb::text {

// The result is a reference, so a variant without a tag needs an empty string that outlives the
// call.
const std::string& TokenReader::Tag() const {
    static const std::string kNone;
    const auto& tag = match_.Variant().Tag();
    return tag.has_value() ? *tag : kNone;
}

std::optional<std::string> TokenReader::Code(std::string_view name) const {
    std::string code = match_.Str(name);
    if (code.empty()) return std::nullopt;
    return code;
}

// Unlike Code, an empty text counts as a value here; only a field the variant lacks gives none.
std::optional<std::string> TokenReader::Text(std::string_view name) const {
    if (match_.Variant().Field(name) == nullptr) return std::nullopt;
    return match_.Str(name);
}

std::optional<int32_t> TokenReader::Int(std::string_view name) const {
    const auto* field = match_.Variant().Field(name);
    if (field == nullptr) return std::nullopt;
    // An empty required field stops here, while an empty optional one goes on to TryInt.
    if (!field->Optional() && match_.Str(name).empty()) return std::nullopt;
    return match_.TryInt(name);
}

std::optional<float> TokenReader::Float(std::string_view name) const {
    const auto* field = match_.Variant().Field(name);
    if (field == nullptr) return std::nullopt;
    if (!field->Optional() && match_.Str(name).empty()) return std::nullopt;
    return match_.TryFloat(name);
}

std::optional<Grade> TokenReader::Grade(std::string_view name) const {
    return GradeFromName(match_.Str(name), true);
}

std::optional<CardCategory> TokenReader::Category(std::string_view name) const {
    return CardCategoryFromName(match_.Str(name), true);
}

std::optional<std::string> TokenReader::Candidates(std::string_view name) const {
    std::string text = match_.Str(name);
    // Parse serves only as a check of the form; its result is dropped and the text itself
    // returned.
    if (!CandidateList::Parse(text)) return std::nullopt;
    return text;
}

}  // namespace cb::text
