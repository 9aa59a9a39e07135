/*
 * Carries out the player's actions on buddies: unlocking, levelling, ascending, equipping,
 * arranging and resetting levels. Each of these validates the request, settles any cost or refund
 * through the inventory, changes the buddy record, refreshes the stats and ends in Finish, which
 * saves and notifies. Currency moves before the record changes, so a refused payment or refund
 * leaves the buddy as it was. Refusals are answered as error codes with a message for the player.
 */
#include "services/growth/BuddyService.h"

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "domain/creature/Buddy.h"
#include "player/user/UserBuddyData.h"
#include "player/user/UserCurrencyData.h"
#include "profile/currency/Currency.h"
#include "services/contracts/IAlramService.h"
#include "services/growth/IGrowthSignals.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"
#include "text/tokens/CurrencyValue.h"

namespace cb::services {
namespace {

constexpr const char* NoCode = "버디 코드 없음";
constexpr const char* NoBuddy = "버디 없음";
constexpr const char* NotUnlocked = "미해금 버디";

catalog::SpecLookup* Lookup() { return catalog::SpecCatalog::Current(); }

// Null without a current catalog as well as for an unknown code; callers answer or skip both cases
// alike.
std::shared_ptr<const domain::Buddy> BuddyRow(const std::string& code) {
    auto* lookup = Lookup();
    return lookup ? lookup->BuddyObject(code) : nullptr;
}

std::string FragmentMessage(int32_t cost) { return fmt::format("조각 부족 ({}개 필요)", cost); }
std::string BondMessage(int32_t cost) { return fmt::format("BondFragment 부족 ({} 필요)", cost); }

int32_t LevelUpCost(int32_t level) {
    auto* lookup = Lookup();
    return lookup ? lookup->BuddyLevelUpCost(level) : 0;
}

}  // namespace

BuddyService::BuddyService(IServiceHost& host, IGrowthSignals& signals, player::UserBuddyData& buddy,
                           player::UserCurrencyData& currency, IInventoryGateway& inventory, IAlramService& alram)
    : host_(host), signals_(signals), buddy_(buddy), currency_(currency), inventory_(inventory), alram_(alram) {}

// Gives no value when the cost was paid, else the error for the caller to pass on. The strings are
// taken by value so they live in the coroutine frame across the await.
Task<std::optional<ServiceError>> BuddyService::Spend(std::string currencyCode, int32_t cost, std::string at,
                                                      std::string buddyCode, std::string shortMessage) {
    auto* lookup = Lookup();
    const auto currency = lookup ? lookup->CurrencyObject(currencyCode) : nullptr;
    if (!currency) {
        co_return ServiceError{std::string(ServiceError::NOT_FOUND), currencyCode + " 재화 정의 없음"};
    }
    // One error serves two cases: a balance already too low, and a spend the inventory refuses
    // although the balance looked sufficient.
    const ServiceError shortError{std::string(ServiceError::INSUFFICIENT_CURRENCY), std::move(shortMessage)};
    // A short balance is answered from the local count, without calling the inventory.
    if (currency_.GetCurrencyCount(currency.get()) < cost) co_return shortError;
    const bool spent = co_await inventory_.UseAsync(currency.get(), cost, std::move(at), std::move(buddyCode));
    if (!spent) co_return shortError;
    co_return std::nullopt;
}

// Saves first and notifies after, so listeners run once the save call has finished. The event is
// sent with a count of 1 per action.
Task<void> BuddyService::Finish(std::string_view eventKey) {
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify(eventKey, 1);
}

Task<BuddyUnlockResponse> BuddyService::Unlock(BuddyUnlockRequest request) {
    using Response = BuddyUnlockResponse;
    co_await host_.YieldAsync();
    const std::string code = request.BuddyCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCode);
    const auto row = BuddyRow(code);
    if (!row) co_return Failed<Response>(ServiceError::NOT_FOUND, NoBuddy);
    // Tested before the payment, so an owned buddy is not paid for twice.
    if (buddy_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::ALREADY_OWNED, "이미 해금됨");
    const int32_t cost = row->UnlockFragments();
    // A cost of 0 or less skips Spend, so a free unlock does not need the fragment currency to be
    // defined.
    if (cost >= 1) {
        auto error = co_await Spend(std::string(row->FragmentCurrencyCode()), cost, "buddy_unlock", code,
                                    FragmentMessage(cost));
        if (error) co_return Failed<Response>(error->Code, std::move(error->Message));
    }
    buddy_.Internal_Unlock(code);
    // Tier and level are read back after the unlock, so the signal carries the values the record
    // now holds.
    signals_.SendBuddyTierUp(code, buddy_.GetTier(code), buddy_.GetLevel(code));
    signals_.UpdateStats();
    alram_.Record("BuddyUnlock", code, 0);
    co_await Finish("Buddy.Unlock");
    Response response;
    response.Succeed();
    co_return response;
}

Task<BuddyLevelUpResponse> BuddyService::LevelUp(BuddyLevelUpRequest request) {
    using Response = BuddyLevelUpResponse;
    co_await host_.YieldAsync();
    const std::string code = request.BuddyCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCode);
    if (!buddy_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::NOT_OWNED, NotUnlocked);
    // The price belongs to the level being left: going from level 3 to 4 costs LevelUpCost(3).
    // ComputeLevelRefund adds up the same prices, so the two must stay in step.
    const int32_t cost = LevelUpCost(buddy_.GetLevel(code));
    if (cost >= 1) {
        auto error = co_await Spend(std::string(BondCurrencyCode), cost, "buddy_level_up", code, BondMessage(cost));
        if (error) co_return Failed<Response>(error->Code, std::move(error->Message));
    }
    buddy_.Internal_LevelUp(code);
    // The signal is sent only for a buddy the catalog knows; the stats are refreshed either way.
    if (BuddyRow(code)) signals_.SendBuddyLevelUp(code, buddy_.GetTier(code), buddy_.GetLevel(code));
    signals_.UpdateStats();
    co_await Finish("Buddy.LevelUp");
    Response response;
    response.Succeed();
    response.NewLevel = buddy_.GetLevel(code);
    co_return response;
}

Task<BuddyAscendResponse> BuddyService::Ascend(BuddyAscendRequest request) {
    using Response = BuddyAscendResponse;
    co_await host_.YieldAsync();
    const std::string code = request.BuddyCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCode);
    if (!buddy_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::NOT_OWNED, NotUnlocked);
    const auto row = BuddyRow(code);
    if (!row) co_return Failed<Response>(ServiceError::NOT_FOUND, NoBuddy);
    const int32_t tier = buddy_.GetTier(code);
    // Stops before the price is looked up, so AscendCost is asked only for tiers below the
    // maximum. With MaxTier 5, tier 4 may still ascend and tier 5 may not.
    if (tier >= row->MaxTier()) co_return Failed<Response>(ServiceError::MAX_LEVEL, "최대 승급");
    const int32_t cost = row->AscendCost(tier);
    if (cost >= 1) {
        auto error = co_await Spend(std::string(row->FragmentCurrencyCode()), cost, "buddy_ascend", code,
                                    FragmentMessage(cost));
        if (error) co_return Failed<Response>(error->Code, std::move(error->Message));
    }
    buddy_.Internal_Ascend(code);
    // Read back from the record instead of computed as tier + 1, so the signal, the alram_ entry
    // and the response agree with what is stored.
    const int32_t newTier = buddy_.GetTier(code);
    signals_.SendBuddyTierUp(code, newTier, buddy_.GetLevel(code));
    signals_.UpdateStats();
    alram_.Record("BuddyPromote", code, newTier);
    co_await Finish("Buddy.Ascend");
    Response response;
    response.Succeed();
    response.NewTier = newTier;
    co_return response;
}

Task<BuddyEquipResponse> BuddyService::Equip(BuddyEquipRequest request) {
    using Response = BuddyEquipResponse;
    co_await host_.YieldAsync();
    const std::string code = request.BuddyCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCode);
    if (!buddy_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::NOT_OWNED, NotUnlocked);
    // Tested ahead of the slot search so that a buddy already in place gets its own error and not
    // the one for a lack of slots.
    if (buddy_.IsEquipped(code)) co_return Failed<Response>(ServiceError::ALREADY_EQUIPPED, "이미 장착됨");
    // The record looks for the slot itself and a false answer ends the action before stats, save
    // and event.
    if (!buddy_.Internal_TryEquip(code)) co_return Failed<Response>(ServiceError::LIMIT_EXCEEDED, "빈 슬롯 없음");
    signals_.UpdateStats();
    co_await Finish("Buddy.Equip");
    Response response;
    response.Succeed();
    co_return response;
}

Task<BuddyUnequipResponse> BuddyService::Unequip(BuddyUnequipRequest request) {
    using Response = BuddyUnequipResponse;
    co_await host_.YieldAsync();
    const std::string code = request.BuddyCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCode);
    // Being equipped is the only state tested: an unknown, locked or merely unequipped buddy gets
    // the same NOT_FOUND.
    if (!buddy_.IsEquipped(code)) co_return Failed<Response>(ServiceError::NOT_FOUND, "장착되지 않음");
    buddy_.Internal_SetEquipped(code, false);
    signals_.UpdateStats();
    co_await Finish("Buddy.Unequip");
    Response response;
    response.Succeed();
    co_return response;
}

Task<BuddySetFormationResponse> BuddyService::SetFormation(BuddySetFormationRequest request) {
    using Response = BuddySetFormationResponse;
    co_await host_.YieldAsync();
    if (!request.Order) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "요청 없음");
    // Copied into the vector of optional codes that the record takes. The record judges the
    // arrangement, and a refusal returns before anything is saved or notified.
    std::vector<std::optional<std::string>> order(request.Order->begin(), request.Order->end());
    if (!buddy_.Internal_SetFormation(order)) {
        co_return Failed<Response>(ServiceError::INVALID_REQUEST, "편성 구성이 다르다");
    }
    signals_.UpdateStats();
    co_await Finish("Buddy.SetFormation");
    Response response;
    response.Succeed();
    co_return response;
}

// Sums what the levels gained so far cost at the catalog's current prices, not what was recorded
// as paid. Level 4 with prices 10, 20 and 30 for levels 1, 2 and 3 gives 60; the price of level 4
// itself is left out, as it has not been paid.
int32_t BuddyService::ComputeLevelRefund(const std::string& buddyCode) const {
    const int32_t level = buddy_.GetLevel(buddyCode);
    auto* lookup = Lookup();
    // Level 1 has nothing to refund. A missing catalog or bond currency also gives 0, and
    // ResetLevel relies on that to use both without testing them again.
    if (level <= 1 || !lookup || !lookup->CurrencyObject(BondCurrencyCode)) return 0;
    int64_t refund = 0;
    for (int32_t i = 1; i < level; ++i) refund += LevelUpCost(i);
    // Summed in 64 bits and capped at INT32_MAX, so a very large total does not wrap into a
    // negative refund.
    return static_cast<int32_t>(std::min<int64_t>(refund, INT32_MAX));
}

Task<BuddyResetLevelResponse> BuddyService::ResetLevel(BuddyResetLevelRequest request) {
    using Response = BuddyResetLevelResponse;
    co_await host_.YieldAsync();
    const std::string code = request.BuddyCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCode);
    if (!buddy_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::NOT_OWNED, NotUnlocked);
    const int32_t refund = ComputeLevelRefund(code);
    // Also refuses a buddy above level 1 whose levels cost nothing, since its refund comes to 0 as
    // well.
    if (refund == 0) co_return Failed<Response>(ServiceError::INVALID_REQUEST, "초기화할 레벨 없음");
    // Neither pointer can be null here: a refund other than 0 means ComputeLevelRefund found the
    // catalog and the currency, and nothing was awaited in between.
    const auto bond = Lookup()->CurrencyObject(BondCurrencyCode);
    // The level stays until the refund is known to stand: a reset whose refund was lost would
    // take the player's paid levels for nothing.
    const bool granted = co_await inventory_.AddAsync(bond.get(), refund, "buddy_reset_refund", code);
    if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "초기화 환급 실패");
    buddy_.Internal_ResetLevel(code);
    signals_.UpdateStats();
    co_await Finish("Buddy.ResetLevel");
    Response response;
    response.Succeed();
    response.Refunds = std::vector{text::ObtainableItem::FromCurrency(text::CurrencyValue(std::string(BondCurrencyCode), refund))};
    co_return response;
}

// Uses the same computation as ResetLevel, so the amount shown is the amount a reset pays while
// level and prices stay the same. Where a reset would be refused for an empty code, a locked buddy
// or a zero refund, the list is empty. Nothing is changed or saved.
std::vector<text::ObtainableItem> BuddyService::GetResetLevelPreview(const std::string& buddyCode) {
    if (buddyCode.empty() || !buddy_.IsUnlocked(buddyCode)) return {};
    const int32_t refund = ComputeLevelRefund(buddyCode);
    if (refund == 0) return {};
    return {text::ObtainableItem::FromCurrency(text::CurrencyValue(std::string(BondCurrencyCode), refund))};
}

Task<void> BuddyService::MarkObtainShown(std::string buddyCode) {
    // A repeated call returns without another save, so callers may mark the same buddy more than
    // once. Unlike the actions above, this one refreshes no stats and sends no event.
    if (buddyCode.empty() || buddy_.IsObtainShown(buddyCode)) co_return;
    buddy_.Internal_MarkObtainShown(buddyCode);
    co_await host_.SaveDirtyAsync();
}

}  // namespace cb::services
