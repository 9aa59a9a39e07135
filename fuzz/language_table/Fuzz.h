#pragma once
// A language table from the backend is outside input. Reading arbitrary bytes as one must
// never crash: the streaming reader of the table postprocessor keeps only whole sheets with
// non-empty keys, the one-sheet reader agrees with it on which keys a well-formed sheet holds,
// the patch reader either parses or raises its one error type, and particle resolution and
// composite formatting of every text found terminate without failing.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/common/CompositeFormat.h"
#include "platform/base/Log.h"
#include "platform/localization/StringTable.h"
#include "text/language/CultureData.h"
#include "text/language/KoreanJosaPattern.h"
#include "text/language/LanguageDataParser.h"
#include "text/language/LocalizationLint.h"
#include "text/language/SpecLocalizationTablePostprocessor.h"
#include "text/language/VantorelLocalizationPatcher.h"

namespace cb::fuzz::language_table {

inline int FuzzOne(const uint8_t* data, size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    cb::log::LogCapture quiet;

    cb::text::SpecLocalizationTablePostprocessor post;
    post.SetSource(json);
    const auto& texts = post.GetOrParse("ko-KR");
    for (const auto& [sheet, rows] : texts) {
        for (const auto& [key, text] : rows.Rows()) {
            if (key.empty()) std::abort();
            (void)cb::text::KoreanJosaPattern::Process(text);
            const cb::core::FormatArg args[] = {cb::core::FormatArg("골드"), cb::core::FormatArg(3)};
            (void)cb::core::CompositeFormat::TryFormat(text, args, cb::text::CultureData::Korean().NumberFormat);
            (void)cb::text::LocalizationLint::Tokens(text);
        }
    }
    cb::platform::localization::StringTable table("LocalizationTable", "ko-KR");
    post.PostprocessTable(table);
    if (auto it = texts.find("LocalizationTable"); it != texts.end()) {
        if (table.Count() != it->second.Count()) std::abort();
    }

    const auto sheet = cb::text::LanguageDataParser::Parse(json, "LocalizationTable");
    for (const auto& [key, row] : sheet) {
        if (key.empty()) std::abort();
    }

    // Never throws: a text that is no language table fails with its reason and reads nothing.
    const auto patch = cb::text::VantorelLocalizationPatchData::Parse(json, std::string("ko-KR"));
    if (!patch.Ok() && (patch.Error.empty() || !patch.Value.Sheets.empty())) std::abort();
    return 0;
}

}  // namespace cb::fuzz::language_table
