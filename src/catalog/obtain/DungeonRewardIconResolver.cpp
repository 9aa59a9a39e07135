/*
 * Turns reward tokens into icon entries ready for display. ResolveAll feeds each token of a cell
 * to Resolve, which matches it against the grammar, finds the currency or random reward in the
 * current lookup and fills a local entry. The entry reaches the caller only after the last check,
 * so a refusal never leaves half-filled data behind.
 */
#include "catalog/obtain/DungeonRewardIconResolver.h"

#include "core/common/CommonHelper.h"
#include "domain/relic/RandomReward.h"
#include "platform/base/Log.h"
#include "profile/currency/Currency.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/obtain/SpecObtainableLookup.h"
#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationKey.h"
#include "text/tokens/ObtainTokenGrammar.h"
#include "text/tokens/TokenParse.h"

namespace cb::catalog {

namespace {
// Returns false in every case, so Resolve can warn and give up in one statement. The reason must
// begin with the quote that closes the dungeon code and end with the one that opens the token: tag
// "Lobby", code "D1" and token "abc" give "[Lobby] 'D1' 보상 토큰 파싱 실패: 'abc'".
bool Refuse(std::string_view logTag, std::string_view dungeonCode, std::string_view reason, std::string_view token) {
    cb::log::Warning("[" + std::string(logTag) + "] '" + std::string(dungeonCode) + std::string(reason) +
                     std::string(token) + "'");
    return false;
}
}  // namespace

bool DungeonRewardIconResolver::Resolve(std::string_view token, std::string_view logTag, std::string_view dungeonCode,
                                        Resolved* result) {
    Resolved filled;
    // Resetting first means a reused result shows defaults after a refusal, not the previous
    // token's entry. A null result is allowed and turns the call into a mere check.
    if (result != nullptr) *result = Resolved{};
    const auto match = cb::text::TokenParse::Match(cb::text::ObtainTokenGrammar::DungeonRewardIcons(), token);
    if (!match) {
        if (cb::core::CommonHelper::TrimNumberWhite(token).empty()) return false;
        return Refuse(logTag, dungeonCode, "' 보상 토큰 파싱 실패: '", token);
    }
    SpecLookup* lookup = SpecCatalog::Current();
    const std::string code = match->Str("Code");
    if (match->Variant().Tag() == "Currency") {
        const auto grade = cb::text::GradeFromName(match->Str("Grade"), true);
        if (!grade) return Refuse(logTag, dungeonCode, "' 보상 등급 무효: '", token);
        const auto currency = lookup != nullptr ? lookup->CurrencyObject(code) : nullptr;
        if (!currency) return Refuse(logTag, dungeonCode, "' 보상 재화 없음: '", token);
        filled.Icon = currency->Icon();
        // The grade comes from the token, not from the currency, so one currency can appear with
        // different grades. A random reward below takes its own grade.
        filled.Grade = *grade;
        filled.Title = currency->DisplayName();
        filled.Description = currency->Description();
        filled.Code = currency->CodeName();
    } else {
        const auto random = lookup != nullptr ? lookup->RandomRewardObject(code) : nullptr;
        if (!random) return Refuse(logTag, dungeonCode, "' RandomReward 행 없음: '", token);
        const auto info = SpecObtainableLookup(lookup).Find(cb::text::ObtainableItemType::Random, code);
        if (info) filled.Icon = info->Icon;
        filled.Grade = random->Grade();
        filled.Title = info && info->DisplayName ? *info->DisplayName : random->Row().DisplayName.str();
        const auto key = cb::text::LocalizationKey::For("RandomReward", "Description", {random->Row().CodeName.view()});
        filled.Description = cb::core::CommonHelper::UnescapeLineBreaks(
            key ? cb::text::LocalizeOrValue(*key, random->Row().Description) : random->Row().Description.str());
        filled.Code = random->Row().CodeName.str();
        filled.IsRandom = true;
    }
    // Both branches meet here, since an entry without an icon name cannot be drawn.
    if (!filled.Icon || filled.Icon->Name.empty()) return Refuse(logTag, dungeonCode, "' 보상 아이콘 없음: '", token);
    if (result != nullptr) *result = std::move(filled);
    return true;
}

std::vector<DungeonRewardIconResolver::Resolved> DungeonRewardIconResolver::ResolveAll(
    std::span<const std::string> cell, std::string_view logTag, std::string_view dungeonCode) {
    std::vector<Resolved> out;
    for (const auto& token : cell) {
        Resolved resolved;
        // Refused tokens leave no gap, so the output keeps the cell's order but may be shorter,
        // and its indexes need not match the cell's.
        if (Resolve(token, logTag, dungeonCode, &resolved)) out.push_back(std::move(resolved));
    }
    return out;
}

}  // namespace cb::catalog
