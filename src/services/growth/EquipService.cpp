/*
 * Carries out the player's actions on equipment: levelling, promotion, grade-up, level reset,
 * wearing, locking and adding. Actions on one piece begin with YieldAndFind, which yields and then
 * looks the piece up by code and grade. Where scrolls are paid or refunded, the ledger call comes
 * first and the piece changes only after it succeeded; grade-ups use up other pieces and make no
 * ledger call. Changes are made in memory and then written by SaveDirtyAsync, with UpdateStats run
 * before the save where stats are affected. RefundOf and FindGradeUpTarget serve both the queries
 * and the actions, so a preview follows the same rules as the action itself.
 */
#include "services/growth/EquipService.h"

#include <algorithm>
#include <optional>

#include "core/jobs/EventBus.h"
#include "domain/equip/Equip.h"
#include "domain/equip/EquipGradeUp.h"
#include "domain/equip/EquipLevelCalc.h"
#include "domain/equip/EquipRules.h"
#include "domain/equip/IEquipSpecSource.h"
#include "domain/equip/UserEquip.h"
#include "domain/equip/UserEquipData.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/contracts/IAlramService.h"
#include "services/growth/IGrowthSignals.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::services {
namespace {

using domain::EquipLevelCalc;
using domain::UserEquip;

constexpr const char* NoPiece = "장비 없음";
constexpr const char* AtMax = "최대 레벨 도달";
constexpr const char* NeedsPromotion = "승급 필요";
constexpr const char* Short = "재화 부족";

template <class Response>
Response Succeeded() {
    Response response;
    response.Succeed();
    return response;
}

}  // namespace

// The collaborators are kept by reference and must outlive the service and its unfinished tasks.
EquipService::EquipService(IServiceHost& host, IGrowthSignals& signals, const domain::IEquipSpecSource& spec,
                           domain::UserEquipData& equip, player::UserCurrencyData& currency,
                           IInventoryGateway& inventory, IAlramService& alram)
    : host_(host),
      signals_(signals),
      spec_(spec),
      equip_(equip),
      currency_(currency),
      inventory_(inventory),
      alram_(alram) {}

// The detail text for ledger entries: the equip's numeric ID as a string, or an empty string when
// the spec has no such equip.
std::string EquipService::IdDetail(const std::string& equipCode) const {
    const auto row = spec_.EquipObject(equipCode);
    return row ? std::to_string(row->ID()) : std::string();
}

// The lookup comes after the yield on purpose: a pointer fetched before it could be stale by the
// time the task resumes. The result is null when the player has no such piece, and callers check
// for that.
Task<domain::UserEquip*> EquipService::YieldAndFind(const std::string& equipCode, tables::Grade grade) {
    co_await host_.YieldAsync();
    co_return equip_.FindByCodeAndGrade(equipCode, grade);
}

// Shared by the single and the bulk level-up. An empty result means the piece may level. The
// maximum is tested before the promotion, so a piece to which both apply answers MAX_LEVEL and not
// NEEDS_PROMOTION.
template <class Response>
std::optional<Response> EquipService::LevelUpRefusal(const UserEquip& piece) const {
    if (EquipLevelCalc::IsMaxLevel(&spec_, piece.Level())) return Failed<Response>(ServiceError::MAX_LEVEL, AtMax);
    if (EquipLevelCalc::NeedsPromotion(&spec_, piece.Level(), piece.PromotionTier())) {
        return Failed<Response>(ServiceError::NEEDS_PROMOTION, NeedsPromotion);
    }
    return std::nullopt;
}

Task<bool> EquipService::SpendAll(std::vector<text::CurrencyValue> costs, std::string at, std::string detail) {
    // The whole list is checked before the first spend, so when this check says no, nothing has
    // been taken.
    if (!currency_.CheckNeedCurrency(&costs)) co_return false;
    for (const auto& cost : costs) {
        const auto currency = spec_.CurrencyObject(cost.CodeName);
        if (!currency) continue;
        if (!co_await inventory_.UseAsync(currency.get(), cost.Value, at, detail)) co_return false;
    }
    co_return true;
}

// Works out what was paid from the level and the tier alone, as no payment history is kept on this
// path. The same list serves the preview, the reset and taking a piece off.
std::vector<text::ObtainableItem> EquipService::RefundOf(const UserEquip& piece) const {
    std::vector<text::ObtainableItem> refund;
    // Both conditions are needed: a piece at level 1 that has a promotion tier still gets its
    // advance scrolls back.
    if (piece.Level() <= 1 && piece.PromotionTier() < 1) return refund;
    int64_t enhance = 0;
    // Sums the price of each step already taken and stops before the present level, whose step is
    // unpaid. A piece at level 4 gets back the amounts for levels 1, 2 and 3. Negative amounts
    // count as 0 and so cannot shrink the refund.
    for (int32_t level = 1; level < piece.Level(); ++level) {
        enhance += std::max(0, EquipLevelCalc::EnhanceScrollAmount(&spec_, level));
    }
    int64_t advance = 0;
    // Tier n is priced with the amount at level n * 10, so a piece at tier 2 gets back the amounts
    // for levels 10 and 20.
    for (int32_t tier = 1; tier <= piece.PromotionTier(); ++tier) {
        advance += std::max(0, EquipLevelCalc::AdvanceScrollAmount(&spec_, tier * 10));
    }
    // The sums are kept in 64 bits and capped at INT32_MAX only here, since a currency value takes
    // 32 bits. A sum of 0 adds no entry, which is why a refund can come out empty.
    const auto add = [&refund](const char* code, int64_t amount) {
        if (amount > 0) {
            refund.push_back(text::ObtainableItem::FromCurrency(
                text::CurrencyValue(code, static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)))));
        }
    };
    add(EquipLevelCalc::ENHANCE_SCROLL, enhance);
    add(EquipLevelCalc::ADVANCE_SCROLL, advance);
    return refund;
}

// Returns false only when the ledger refused the refund, and the piece is then unchanged. An empty
// refund skips the ledger and resets at once.
Task<bool> EquipService::RefundAndReset(UserEquip& piece, std::vector<text::ObtainableItem> refund) {
    if (!refund.empty()) {
        // Every scroll of the refund goes in one ledger change, and the piece keeps its levels
        // until that change stands: a lost refund must not cost the player the paid levels.
        const bool granted =
            co_await inventory_.ApplyObtainablesAsync(std::move(refund), "equip_reset_refund", IdDetail(piece.CodeName()), {});
        if (!granted) co_return false;
    }
    piece.ResetLevel();
    equip_.Internal_MarkDirty();
    co_return true;
}

Task<EquipLevelUpResponse> EquipService::LevelUp(EquipLevelUpRequest request) {
    using Response = EquipLevelUpResponse;
    UserEquip* piece = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!piece) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    if (auto refused = LevelUpRefusal<Response>(*piece)) co_return std::move(*refused);
    auto costs = EquipLevelCalc::EnhanceCost(&spec_, piece->Level());
    // A level without a price is treated as the end of the levels; going on would raise the piece
    // with nothing to spend.
    if (costs.empty()) co_return Failed<Response>(ServiceError::MAX_LEVEL, AtMax);
    if (!co_await SpendAll(std::move(costs), "equip_lv_up", IdDetail(request.EquipCode))) {
        co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, Short);
    }
    piece->LevelUp();
    equip_.Internal_MarkDirty();
    signals_.UpdateStats();
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Equip.Enhance", 1);
    signals_.SendEquipLevelUp(piece->CodeName(), piece->Grade(), piece->Level());
    auto response = Succeeded<Response>();
    response.NewLevel = piece->Level();
    co_return response;
}

// Raises the piece by as many levels as the enhance scrolls pay for, up to the bulk target. The
// total goes out in one spend, so the levels are gained together or not at all.
Task<EquipBulkLevelUpResponse> EquipService::BulkLevelUp(EquipBulkLevelUpRequest request) {
    using Response = EquipBulkLevelUpResponse;
    UserEquip* piece = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!piece) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    if (auto refused = LevelUpRefusal<Response>(*piece)) co_return std::move(*refused);
    const int32_t level = piece->Level();
    // A target at or below the present level leaves nothing to raise.
    if (level >= EquipLevelCalc::BulkTarget(&spec_, level)) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "일괄 레벨업 대상 없음");
    }
    const auto scroll = spec_.CurrencyObject(EquipLevelCalc::ENHANCE_SCROLL);
    if (!scroll) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "일괄 레벨업 비용 없음");
    const auto [levels, cost] = EquipLevelCalc::AffordableBulk(&spec_, level, currency_.GetCurrencyCount(scroll.get()));
    if (levels < 1) co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, Short);
    // Levels that cost nothing skip the ledger and are still applied.
    if (cost >= 1) {
        const bool spent = co_await inventory_.UseAsync(scroll.get(), static_cast<int32_t>(cost), "equip_lv_up",
                                                       IdDetail(request.EquipCode));
        // The balance was read just above, but the ledger decides: a refused spend gives the same
        // error as a short balance and leaves the piece as it was.
        if (!spent) co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, Short);
    }
    for (int32_t i = 0; i < levels; ++i) piece->LevelUp();
    equip_.Internal_MarkDirty();
    signals_.UpdateStats();
    co_await host_.SaveDirtyAsync();
    // The event carries the number of levels, so a bulk of 3 counts the same as three single
    // level-ups that send 1 each.
    core::EventBus::Notify("Equip.Enhance", levels);
    signals_.SendEquipLevelUp(piece->CodeName(), piece->Grade(), piece->Level());
    auto response = Succeeded<Response>();
    response.NewLevel = piece->Level();
    response.LevelsGained = levels;
    co_return response;
}

Task<EquipPromoteResponse> EquipService::Promote(EquipPromoteRequest request) {
    using Response = EquipPromoteResponse;
    UserEquip* piece = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!piece) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    // The same NeedsPromotion test that stops a level-up is what admits a piece here.
    if (!EquipLevelCalc::NeedsPromotion(&spec_, piece->Level(), piece->PromotionTier())) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "승급 가능 상태 아님");
    }
    auto costs = EquipLevelCalc::AdvanceCost(&spec_, piece->Level());
    if (costs.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "승급 비용 없음");
    if (!co_await SpendAll(std::move(costs), "equip_promote", IdDetail(request.EquipCode))) {
        co_return Failed<Response>(ServiceError::INSUFFICIENT_CURRENCY, Short);
    }
    piece->Promote();
    equip_.Internal_MarkDirty();
    signals_.UpdateStats();
    co_await host_.SaveDirtyAsync();
    auto response = Succeeded<Response>();
    response.NewPromotionTier = piece->PromotionTier();
    response.NewLevel = piece->Level();
    co_return response;
}

Task<EquipGradeUpResponse> EquipService::GradeUp(EquipGradeUpRequest request) {
    using Response = EquipGradeUpResponse;
    UserEquip* target = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!target) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    // The target goes in first, so it cannot be picked as its own material. The list also keeps
    // one piece from filling two ingredients: two identical entries need two separate pieces.
    std::vector<UserEquip*> claimed{target};
    const auto pieces = equip_.Datas();
    if (request.Ingredients) {
        for (const auto& ingredient : *request.Ingredients) {
            // A locked or worn piece is never used up as a material.
            const auto found = std::find_if(pieces.begin(), pieces.end(), [&](UserEquip* piece) {
                return std::find(claimed.begin(), claimed.end(), piece) == claimed.end() &&
                       piece->CodeName() == ingredient.EquipCode && piece->Grade() == ingredient.Grade &&
                       piece->GradeLevel() == ingredient.GradeLevel && !piece->IsLock() && !piece->IsEquipped();
            });
            // All ingredients are matched before anything changes, so a missing one leaves the
            // record untouched.
            if (found == pieces.end()) {
                co_return Failed<Response>(ServiceError::INVALID_MATERIAL, "재료 없음: " + ingredient.EquipCode);
            }
            claimed.push_back(*found);
        }
    }
    // From here to the save nothing suspends, so no other request sees the target raised while its
    // materials are still there.
    target->GradeUp(&spec_);
    equip_.Internal_MarkDirty();
    std::vector<std::string> materials;
    // Starts at 1 because index 0 is the target. The name is copied before the piece is removed,
    // and the signal further down uses only these copies.
    for (size_t i = 1; i < claimed.size(); ++i) {
        materials.push_back(claimed[i]->CodeName());
        equip_.Internal_Remove(claimed[i]);
    }
    signals_.UpdateStats();
    alram_.Record("EquipGrade", target->CodeName(), static_cast<int32_t>(target->Grade()));
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Equip.GradeUp", 1);
    signals_.SendEquipGradeUp(target->CodeName(), target->Grade(), target->Level(), materials);
    auto response = Succeeded<Response>();
    response.NewGrade = target->Grade();
    response.NewGradeLevel = target->GradeLevel();
    co_return response;
}

// Finds the first piece, in the record's order, that can go up a grade with materials the player
// has. It changes nothing, so HasGradeUpAllTarget can ask the question and GradeUpAll can act on
// the answer.
std::optional<EquipService::GradeUpTarget> EquipService::FindGradeUpTarget() const {
    const auto pieces = equip_.Datas();
    for (UserEquip* candidate : pieces) {
        // Without a result there is no higher step for this piece. The candidate itself may be
        // locked or worn; only the materials may not.
        if (!domain::EquipGradeUp::Result(&spec_, candidate->Grade(), candidate->GradeLevel())) continue;
        const auto rules = domain::EquipGradeUp::Ingredients(&spec_, candidate->Grade(), candidate->GradeLevel());
        if (!rules) continue;
        std::vector<UserEquip*> pool;
        for (UserEquip* piece : pieces) {
            if (piece != candidate && !piece->IsLock() && !piece->IsEquipped()) pool.push_back(piece);
        }
        GradeUpTarget found{candidate, {}};
        // Each rule in turn takes the first piece that fits. With MustSame, the piece must also
        // share the candidate's code.
        for (const auto& rule : *rules) {
            const auto match = std::find_if(pool.begin(), pool.end(), [&](UserEquip* piece) {
                return piece->Grade() == rule.Grade && piece->GradeLevel() == rule.GradeLevel &&
                       (!rule.MustSame || piece->CodeName() == candidate->CodeName());
            });
            if (match == pool.end()) break;
            // The pointer is copied out before erase invalidates the iterator. Erasing it keeps a
            // later rule from using the same piece again.
            found.Materials.push_back(*match);
            pool.erase(match);
        }
        // An unmatched rule ends the loop early and leaves the list short: with 2 rules and only
        // the first matched, 1 is not 2 and the next candidate is tried.
        if (found.Materials.size() == rules->size()) return found;
    }
    return std::nullopt;
}

bool EquipService::HasGradeUpAllTarget() { return FindGradeUpTarget().has_value(); }

Task<EquipGradeUpAllResponse> EquipService::GradeUpAll(EquipGradeUpAllRequest) {
    using Response = EquipGradeUpAllResponse;
    co_await host_.YieldAsync();
    std::vector<const UserEquip*> upgraded;
    // The search starts over after each grade-up, because the raised piece may now be a material
    // or a candidate again and the used ones are gone. The loop does not suspend, so all passes
    // run as one step before the single save.
    while (auto found = FindGradeUpTarget()) {
        UserEquip* target = found->Target;
        target->GradeUp(&spec_);
        // A piece raised in several passes is listed once. If B goes up and A then goes up using
        // B, the list ends as A alone and the count is 1, although two grade-up signals were sent.
        if (std::find(upgraded.begin(), upgraded.end(), target) == upgraded.end()) upgraded.push_back(target);
        std::vector<std::string> materials;
        for (UserEquip* material : found->Materials) {
            materials.push_back(material->CodeName());
            // A piece graded up in an earlier pass may be used up in a later one; it is then
            // no longer the player's and leaves the answer.
            std::erase(upgraded, material);
            equip_.Internal_Remove(material);
        }
        signals_.SendEquipGradeUp(target->CodeName(), target->Grade(), target->Level(), materials);
        alram_.Record("EquipGrade", target->CodeName(), static_cast<int32_t>(target->Grade()));
    }
    if (!upgraded.empty()) signals_.UpdateStats();
    equip_.Internal_MarkDirty();
    co_await host_.SaveDirtyAsync();
    // Counted before the list is moved into the response below.
    const auto count = static_cast<int32_t>(upgraded.size());
    if (count > 0) core::EventBus::Notify("Equip.GradeUp", count);
    auto response = Succeeded<Response>();
    response.UpgradedCount = count;
    response.UpgradedEquips = std::move(upgraded);
    co_return response;
}

Task<EquipResetLevelResponse> EquipService::ResetLevel(EquipResetLevelRequest request) {
    using Response = EquipResetLevelResponse;
    UserEquip* piece = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!piece) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    auto refund = RefundOf(*piece);
    // An empty refund is refused here, while Equip lets an unlevelled piece come off with one.
    if (refund.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "초기화할 레벨 없음");
    // The list is passed as a copy, because the response still needs it after the refund has been
    // made.
    if (!co_await RefundAndReset(*piece, refund)) {
        co_return Failed<Response>(ServiceError::GRANT_FAILED, "초기화 환급 실패");
    }
    signals_.UpdateStats();
    co_await host_.SaveDirtyAsync();
    auto response = Succeeded<Response>();
    response.Refunds = std::move(refund);
    co_return response;
}

// Puts a piece on or takes it off. Putting on makes no ledger call: the piece it replaces trades
// levels with it through Internal_SwapLevel. Taking off refunds the scrolls and resets the piece
// instead.
Task<EquipEquipResponse> EquipService::Equip(EquipEquipRequest request) {
    using Response = EquipEquipResponse;
    UserEquip* piece = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!piece) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    auto response = Succeeded<Response>();
    if (request.IsEquip) {
        const auto row = spec_.EquipObject(piece->CodeName());
        const auto type = row ? row->Type() : tables::EquipType{};
        // The piece to take off and the slot are both worked out before any worn flag changes,
        // since the slot is chosen with the outgoing piece in view. A null result means nothing
        // has to come off.
        UserEquip* off = domain::EquipRules::GetUnequipTarget(equip_, type, piece);
        const int32_t slot = domain::EquipRules::GetEquipSlotIndex(equip_, type, piece, off);
        if (off) {
            equip_.Internal_SwapLevel(*piece, *off);
            equip_.Internal_SetEquip(*off, false, off->SlotIndex());
        }
        equip_.Internal_SetEquip(*piece, true, slot);
    } else {
        // For a piece without levels or tiers this is empty; RefundAndReset then passes without
        // the ledger and the piece simply comes off.
        auto refund = RefundOf(*piece);
        // A piece taken off gives its scrolls back; it stays worn when that refund did not stand.
        if (!co_await RefundAndReset(*piece, refund)) {
            co_return Failed<Response>(ServiceError::GRANT_FAILED, "초기화 환급 실패");
        }
        equip_.Internal_SetEquip(*piece, false, piece->SlotIndex());
        if (!refund.empty()) response.Refunds = std::move(refund);
    }
    signals_.UpdateStats();
    co_await host_.SaveDirtyAsync();
    co_return response;
}

Task<EquipLockResponse> EquipService::Lock(EquipLockRequest request) {
    using Response = EquipLockResponse;
    UserEquip* piece = co_await YieldAndFind(request.EquipCode, request.Grade);
    if (!piece) co_return Failed<Response>(ServiceError::NOT_OWNED, NoPiece);
    // The lock is what GradeUp and FindGradeUpTarget test before using a piece as material. It
    // does not touch stats, so only a save follows.
    equip_.Internal_SetLock(*piece, request.IsLock);
    co_await host_.SaveDirtyAsync();
    co_return Succeeded<Response>();
}

Task<EquipAddResponse> EquipService::Add(EquipAddRequest request) {
    co_await host_.YieldAsync();
    // Level and count are raised to at least 1, so a request with 0 in both still adds one piece
    // at level 1.
    equip_.Internal_Add(request.EquipCode, request.Grade, std::max(request.Level, 1), request.GradeLevel,
                        std::max(request.AddCount, 1));
    co_await host_.SaveDirtyAsync();
    signals_.EquipObtained(request.EquipCode);
    co_return Succeeded<EquipAddResponse>();
}

// Uses the same sum as ResetLevel, so the player is shown what a reset would pay. Empty when the
// piece is not owned or has nothing to refund.
std::vector<text::ObtainableItem> EquipService::GetResetLevelPreview(const std::string& equipCode, tables::Grade grade) {
    const UserEquip* piece = equip_.FindByCodeAndGrade(equipCode, grade);
    return piece ? RefundOf(*piece) : std::vector<text::ObtainableItem>{};
}

}  // namespace cb::services
