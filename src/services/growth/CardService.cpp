/*
 * Opens obtained cards, levels them up with spare copies and moves ultimate cards between owners.
 * The request methods yield through host_ first, then check the record, change it in memory, save
 * with SaveDirtyAsync and only then notify the EventBus. UnlockCard is the one that waits on the
 * ledger between its checks and its change, so it marks the card in unlocking_ for that time. The
 * ultimate side reads the card record but writes only to the ultimate record, and finds its cards
 * by code in the catalog's current deck.
 */
#include "services/growth/CardService.h"

#include <fmt/format.h>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/jobs/EventBus.h"
#include "domain/card/Card.h"
#include "domain/relic/DeckConfig.h"
#include "player/user/UserCardData.h"
#include "player/user/UserUltimateData.h"
#include "profile/currency/Currency.h"
#include "services/contracts/IAlramService.h"
#include "services/growth/IGrowthSignals.h"
#include "services/growth/IServiceHost.h"
#include "services/ledger/IInventoryGateway.h"

namespace cb::services {
namespace {

constexpr const char* NoCardCode = "카드 코드 없음";

// The first ultimate card of the deck with this code, or null.
const domain::Card* ResolveSpecial(std::string_view code) {
    auto* lookup = catalog::SpecCatalog::Current();
    const auto deck = lookup ? lookup->Deck() : nullptr;
    // Without a catalog or a deck no code resolves, so Equip answers NOT_FOUND and GetEquippedCard
    // answers null.
    if (!deck) return nullptr;
    for (const auto& card : deck->SpecialCards()) {
        if (card && std::string_view(card->CodeName()) == code) return card.get();
    }
    return nullptr;
}

}  // namespace

// The collaborators are kept by reference, so they must outlive the service and its unfinished
// tasks.
CardService::CardService(IServiceHost& host, IGrowthSignals& signals, player::UserCardData& card,
                         IInventoryGateway& inventory, IAlramService& alram)
    : host_(host), signals_(signals), card_(card), inventory_(inventory), alram_(alram) {}

Task<CardUnlockResponse> CardService::UnlockCard(CardUnlockRequest request) {
    using Response = CardUnlockResponse;
    co_await host_.YieldAsync();
    const std::string code = request.CardCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCardCode);
    // A card whose reward is still being granted is not unlocked in the record yet, so the set is
    // checked as well; otherwise a second request could collect the reward twice.
    if (card_.IsUnlocked(code) || unlocking_.contains(code)) {
        co_return Failed<Response>(ServiceError::ALREADY_OWNED, "이미 해금됨");
    }
    if (!card_.CanUnlock(code)) {
        co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, "미획득 카드 (먼저 획득 필요)");
    }
    auto* lookup = catalog::SpecCatalog::Current();
    const int32_t reward = lookup ? lookup->CardLockDia(code) : 0;
    const auto dia = lookup ? lookup->CurrencyObject(RewardCurrencyCode) : nullptr;
    // With a reward of 0, as when no catalog is loaded, the ledger is skipped and the card opens
    // at once.
    if (reward >= 1 && dia) {
        // The card opens only once its reward stands, so a refused grant can be tried again
        // instead of leaving an open card without its reward.
        unlocking_.insert(code);
        const bool granted = co_await inventory_.AddAsync(dia.get(), reward, "reward_card_open", code);
        // Erased before the result is looked at; a mark left behind by a refusal would answer each
        // retry with ALREADY_OWNED.
        unlocking_.erase(code);
        if (!granted) co_return Failed<Response>(ServiceError::GRANT_FAILED, "카드 해금 보상 지급 실패");
    }
    // Nothing suspends between erasing the mark and this call, so no other request can find the
    // card both unmarked and locked.
    card_.Internal_Unlock(code);
    signals_.UpdateStats();
    alram_.Record("CardUnlock", code, 0);
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Card.Unlock", 1);
    Response response;
    response.Succeed();
    response.DiaReward = reward;
    co_return response;
}

Task<CardLevelUpResponse> CardService::LevelUpCard(CardLevelUpRequest request) {
    using Response = CardLevelUpResponse;
    co_await host_.YieldAsync();
    const std::string code = request.CardCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCardCode);
    if (!card_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, "미해금 카드");
    auto* lookup = catalog::SpecCatalog::Current();
    const int32_t need = lookup ? lookup->CardLevelUpCount(code, card_.GetLevel(code)) : 0;
    // This also guards the count check below: with a need of 0, a card with 0 copies would pass
    // it, since 0 < 0 is false.
    if (need < 1) co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, "레벨업 불가 카드");
    if (card_.GetCount(code) < need) {
        co_return Failed<Response>(ServiceError::REQUIREMENT_NOT_MET, fmt::format("사본 부족 ({}개 필요)", need));
    }
    // No suspension lies between counting the copies and using them up, so two requests cannot
    // spend the same copies and no in-flight set is needed.
    card_.Internal_LevelUp(code, need);
    const int32_t level = card_.GetLevel(code);
    signals_.UpdateStats();
    alram_.Record("CardLevel", code, level);
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Card.LevelUp", 1);
    signals_.SendCardLevelUp(code, level);
    Response response;
    response.Succeed();
    response.NewLevel = level;
    co_return response;
}

UltimateService::UltimateService(IServiceHost& host, const player::IReadOnlyUserCardData& card,
                                 player::UserUltimateData& ultimate)
    : host_(host), card_(card), ultimate_(ultimate) {}

Task<UltimateEquipResponse> UltimateService::Equip(UltimateEquipRequest request) {
    using Response = UltimateEquipResponse;
    co_await host_.YieldAsync();
    const std::string code = request.CardCode;
    if (code.empty()) co_return Failed<Response>(ServiceError::INVALID_REQUEST, NoCardCode);
    if (!ResolveSpecial(code)) co_return Failed<Response>(ServiceError::NOT_FOUND, "궁극(Special) 카드 아님");
    if (!card_.IsUnlocked(code)) co_return Failed<Response>(ServiceError::NOT_OWNED, "미해금 궁극카드");
    const std::string owner = request.Owner;
    // The plan is computed before anything is cleared, because it describes the change against the
    // present holders; the response is filled from it afterwards, when the record no longer shows
    // the old state.
    const auto plan = player::UltimateEquipPlanner::Compute(&ultimate_, owner, code);
    if (plan.IsUnequip) {
        ultimate_.Internal_Clear(owner);
    } else {
        // The test is on the optional, not on the name: the hero's name is empty but still counts
        // as an owner to clear. Clearing comes before setting, so the card is not held twice.
        if (plan.TakeFromOwner) ultimate_.Internal_Clear(*plan.TakeFromOwner);
        ultimate_.Internal_SetCard(owner, code);
    }
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Ultimate.Equip", 1);
    Response response;
    response.Succeed();
    response.ReplacedCardCode = plan.ReplacedCardCode.value_or("");
    response.TakenFromOwner = plan.TakeFromOwner.value_or("");
    response.Unequipped = plan.IsUnequip;
    co_return response;
}

Task<UltimateUnequipResponse> UltimateService::Unequip(UltimateUnequipRequest request) {
    using Response = UltimateUnequipResponse;
    co_await host_.YieldAsync();
    if (!ultimate_.GetEquipped(request.Owner)) {
        co_return Failed<Response>(ServiceError::NOT_FOUND, "장착된 궁극카드 없음");
    }
    ultimate_.Internal_Clear(request.Owner);
    co_await host_.SaveDirtyAsync();
    core::EventBus::Notify("Ultimate.Unequip", 1);
    Response response;
    response.Succeed();
    co_return response;
}

std::vector<const domain::Card*> UnlockedUltimateCards(const player::IReadOnlyUserCardData& card) {
    // The pointers are borrowed from the deck, and callers must not delete them.
    std::vector<const domain::Card*> cards;
    auto* lookup = catalog::SpecCatalog::Current();
    const auto deck = lookup ? lookup->Deck() : nullptr;
    if (!deck) return cards;
    for (const auto& special : deck->SpecialCards()) {
        if (special && card.IsUnlocked(special->CodeName())) cards.push_back(special.get());
    }
    return cards;
}

std::vector<const domain::Card*> UltimateService::GetEquippableCards() { return UnlockedUltimateCards(card_); }

const domain::Card* UltimateService::GetEquippedCard(const std::string& owner) {
    // The record holds a code, not a card, so the code is looked up again in the current deck on
    // each call.
    const auto held = ultimate_.GetEquipped(owner);
    return held ? ResolveSpecial(*held) : nullptr;
}

}  // namespace cb::services
