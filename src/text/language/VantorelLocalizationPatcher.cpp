/*
 * Writes a language table's texts for one locale into the string tables that the localization
 * system hands out. ApplyPatch and ApplyPatchAsync follow the same path: CheckInputs rejects empty
 * JSON or a null locale, Parse turns the text into rows, and ApplyPatchData writes them and
 * refreshes the bound texts once at the end. Parse reports malformed JSON through its Result; the
 * two entry points log it and return 0.
 */
#include "text/language/VantorelLocalizationPatcher.h"

#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/localization/LocalizationSystem.h"
#include "text/language/JsonText.h"
#include "text/language/LocalizationManager.h"

namespace cb::text {

Result<VantorelLocalizationPatchData> VantorelLocalizationPatchData::Parse(std::string_view json,
                                                                           const std::optional<std::string>& localeCode) {
    using Read = Result<VantorelLocalizationPatchData>;
    // ordered_json keeps members in file order, where the plain json type would sort them by name.
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        return Read::Failure(ErrorKind::InvalidInput, e.what());
    }
    if (!document.is_object()) return Read::Failure(ErrorKind::InvalidInput, "the language table's root is not an object");
    VantorelLocalizationPatchData data;
    for (const auto& [sheetName, rows] : document.items()) {
        // Root members that are not arrays, and rows that are not objects, are passed over without
        // failing the parse.
        if (!rows.is_array()) continue;
        std::vector<Row> sheetRows;
        for (const auto& row : rows) {
            if (!row.is_object()) continue;
            Row stored;
            for (const auto& [member, value] : row.items()) {
                // Without a locale code every member is kept. With "ko", the row
                // {"Key":"a","ko":"x","en":"y"} is stored as Key and ko only. A row lacking Key is
                // still stored here; ApplyPatchData skips it.
                if (localeCode && member != KeyField && member != *localeCode) continue;
                stored.emplace_back(member, JsonText::ValueText(nlohmann::json(value)));
            }
            sheetRows.push_back(std::move(stored));
        }
        data.Sheets.emplace_back(sheetName, std::move(sheetRows));
    }
    return Read::Success(std::move(data));
}

int VantorelLocalizationPatcher::ApplyPatchData(const VantorelLocalizationPatchData* data,
                                                const platform::localization::Locale& locale) {
    if (!data || data->Sheets.empty()) {
        log::Warning("[VantorelLocalizationPatcher] 패치할 시트가 없습니다.");
        return 0;
    }
    auto* system = LocalizationManager::Platform();
    int written = 0;
    // Remembers each lookup by sheet name, null results included, so a sheet name repeated in the
    // data does not ask the system again.
    std::map<std::string, platform::localization::StringTable*, std::less<>> tables;
    for (const auto& [sheetName, rows] : data->Sheets) {
        if (rows.empty()) continue;
        platform::localization::StringTable* table = nullptr;
        if (auto it = tables.find(sheetName); it != tables.end()) {
            table = it->second;
        } else {
            // Without a platform system every lookup gives null, so each sheet that has rows is
            // warned about and the result is 0.
            table = system ? system->GetTable(sheetName, locale.Code) : nullptr;
            tables.emplace(sheetName, table);
        }
        if (!table) {
            log::Warning(fmt::format("[VantorelLocalizationPatcher] StringTable을 찾을 수 없습니다: {0} (Locale: {1})",
                                     sheetName, locale.Code));
            continue;
        }
        for (const auto& row : rows) {
            const std::optional<std::string>* key = nullptr;
            const std::optional<std::string>* value = nullptr;
            for (const auto& [member, text] : row) {
                if (member == VantorelLocalizationPatchData::KeyField) key = &text;
                else if (member == locale.Code) value = &text;
            }
            // The row needs a non-empty Key, and the locale's member must be present. A member
            // that is present but holds none (a JSON null) passes this test: it is handed to
            // AddEntry as an empty optional and counted.
            if (!key || !*key || (*key)->empty() || !value) continue;
            table->AddEntry(**key, *value);
            ++written;
        }
    }
    if (written > 0) {
        if (system) system->RefreshBoundStrings();
        log::Info(fmt::format("[VantorelLocalizationPatcher] {0}개의 엔트리가 Locale '{1}'에 패치되었습니다.", written,
                              locale.Code));
    }
    return written;
}

namespace {

bool CheckInputs(std::string_view json, const platform::localization::Locale* locale) {
    if (json.empty()) {
        log::Warning("[VantorelLocalizationPatcher] JSON 문자열이 비어있습니다.");
        return false;
    }
    if (!locale) {
        log::Warning("[VantorelLocalizationPatcher] Locale이 null입니다.");
        return false;
    }
    return true;
}

}  // namespace

int VantorelLocalizationPatcher::ApplyPatch(std::string_view json, const platform::localization::Locale* locale) {
    if (!CheckInputs(json, locale)) return 0;
    const auto data = VantorelLocalizationPatchData::Parse(json, locale->Code);
    if (!data.Ok()) {
        log::Error("[VantorelLocalizationPatcher] JSON 파싱 실패: " + data.Error);
        return 0;
    }
    return ApplyPatchData(&data.Value, *locale);
}

platform::async::Task<int> VantorelLocalizationPatcher::ApplyPatchAsync(std::string json, const platform::localization::Locale* locale) {
    if (!CheckInputs(json, locale)) co_return 0;
    // Copied before the suspension: after it only target and json are read, and json, being a
    // by-value parameter, lives in the coroutine frame.
    const platform::localization::Locale target = *locale;
    co_await platform::async::NextFrame();
    const auto data = VantorelLocalizationPatchData::Parse(json, target.Code);
    if (!data.Ok()) {
        log::Error("[VantorelLocalizationPatcher] JSON 파싱 실패: " + data.Error);
        co_return 0;
    }
    co_return ApplyPatchData(&data.Value, target);
}

}  // namespace cb::text
