/*
 * Turns JSON into sheets of rows and writes one locale's texts into the platform's string tables.
 * Parse only builds data, so it can run on a worker, while ApplyPatchData does the table writes
 * and the refresh. ApplyPatch runs both in a single call; ApplyPatchAsync starts the parse and
 * returns a pending patch that applies the data when Poll or Wait finds it ready. Bad input and
 * parse failures are logged and end as a count of 0.
 */
#include "text/localization/VantorelLocalizationPatcher.h"

#include <chrono>
#include <map>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/localization/LocalizationSystem.h"
#include "text/localization/JsonText.h"
#include "text/localization/LocalizationManager.h"

namespace cb::text {

VantorelLocalizationPatchData VantorelLocalizationPatchData::Parse(std::string_view json,
                                                                   const std::optional<std::string>& localeCode) {
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(e.what());
    }
    if (!document.is_object()) throw std::runtime_error("the language table's root is not an object");
    VantorelLocalizationPatchData data;
    for (const auto& [sheetName, rows] : document.items()) {
        // A member that is not an array is passed over, but an array without usable rows still
        // becomes a sheet with no rows.
        if (!rows.is_array()) continue;
        std::vector<Row> sheetRows;
        for (const auto& row : rows) {
            if (!row.is_object()) continue;
            Row stored;
            for (const auto& [member, value] : row.items()) {
                // Without a locale code every member is kept; with one, the other languages are
                // dropped here.
                if (localeCode && member != KeyField && member != *localeCode) continue;
                // ValueText takes the plain json type, hence the conversion; a nested object is
                // therefore dumped with its keys sorted, not in file order.
                stored.emplace_back(member, JsonText::ValueText(nlohmann::json(value)));
            }
            sheetRows.push_back(std::move(stored));
        }
        data.Sheets.emplace_back(sheetName, std::move(sheetRows));
    }
    return data;
}

int VantorelLocalizationPatcher::ApplyPatchData(const VantorelLocalizationPatchData* data,
                                                const localization::Locale& locale) {
    if (!data || data->Sheets.empty()) {
        log::Warning("[VantorelLocalizationPatcher] 패치할 시트가 없습니다.");
        return 0;
    }
    auto* system = LocalizationManager::Platform();
    int written = 0;
    // Remembers failed lookups as null too, so a sheet name that occurs twice is looked up once.
    std::map<std::string, localization::StringTable*, std::less<>> tables;
    for (const auto& [sheetName, rows] : data->Sheets) {
        if (rows.empty()) continue;
        localization::StringTable* table = nullptr;
        if (auto it = tables.find(sheetName); it != tables.end()) {
            table = it->second;
        } else {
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
            // A missing locale member skips the row, while a JSON null passes this test and
            // reaches AddEntry as an empty optional. For locale "ko", the rows {Key: "A", ko:
            // "x"}, {Key: "", ko: "y"} and {Key: "B"} write one entry, for "A".
            if (!key || !*key || (*key)->empty() || !value) continue;
            table->AddEntry(**key, *value);
            ++written;
        }
    }
    // One refresh after all sheets covers the whole patch; when nothing was written the bound
    // texts are left alone.
    if (written > 0) {
        if (system) system->RefreshBoundStrings();
        log::Info(fmt::format("[VantorelLocalizationPatcher] {0}개의 엔트리가 Locale '{1}'에 패치되었습니다.", written,
                              locale.Code));
    }
    return written;
}

namespace {

bool CheckInputs(std::string_view json, const localization::Locale* locale) {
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

int VantorelLocalizationPatcher::ApplyPatch(std::string_view json, const localization::Locale* locale) {
    if (!CheckInputs(json, locale)) return 0;
    VantorelLocalizationPatchData data;
    try {
        data = VantorelLocalizationPatchData::Parse(json, locale->Code);
    } catch (const std::exception& e) {
        log::Error(std::string("[VantorelLocalizationPatcher] JSON 파싱 실패: ") + e.what());
        return 0;
    }
    return ApplyPatchData(&data, *locale);
}

PendingLocalizationPatch VantorelLocalizationPatcher::ApplyPatchAsync(std::string json,
                                                                      const localization::Locale* locale) {
    // Refused input gives a patch that is already done with 0, so callers can poll it like any
    // other.
    if (!CheckInputs(json, locale)) return PendingLocalizationPatch(0);
    const std::string code = locale->Code;
    // The worker touches only its own copy of the text and the new patch data.
    auto parse = std::async(std::launch::async, [text = std::move(json), code] {
        return VantorelLocalizationPatchData::Parse(text, code);
    });
    // The pending patch holds its own copy of the locale, so the caller's pointer is needed only
    // during this call. Destroying the patch before the parse ends blocks, as futures from
    // std::async do.
    return PendingLocalizationPatch(std::move(parse), *locale);
}

PendingLocalizationPatch::PendingLocalizationPatch(std::future<VantorelLocalizationPatchData> parse,
                                                   localization::Locale locale)
    : parse_(std::move(parse)), locale_(std::move(locale)) {}

std::optional<int> PendingLocalizationPatch::Poll() {
    // The stored result must be tested first: get() in Complete leaves the future invalid, and
    // applying happens only once.
    if (result_) return result_;
    // A default-constructed patch has no future and settles as 0.
    if (!parse_.valid()) return result_ = 0;
    // A zero wait only asks for the state; this works because the parse is launched with
    // std::launch::async and is never deferred.
    if (parse_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return Complete();
}

int PendingLocalizationPatch::Wait() {
    if (result_) return *result_;
    if (!parse_.valid()) return *(result_ = 0);
    parse_.wait();
    return Complete();
}

int PendingLocalizationPatch::Complete() {
    try {
        // get() rethrows here whatever Parse threw on the worker, so a parse failure is logged by
        // the thread that polls or waits.
        VantorelLocalizationPatchData data = parse_.get();
        result_ = VantorelLocalizationPatcher::ApplyPatchData(&data, locale_);
    } catch (const std::exception& e) {
        log::Error(std::string("[VantorelLocalizationPatcher] JSON 파싱 실패: ") + e.what());
        result_ = 0;
    }
    return *result_;
}

}  // namespace cb::text
