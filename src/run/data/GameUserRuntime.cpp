/*
 * Holds what a run changes as it goes: the deck, special cards, currencies, relics, out-game gains
 * and the buddies' state. Cards and relics come in as templates, and the run keeps its own
 * instances of them. Changes that are announced are stored first, then told to the relay, where it
 * has a method for them, and then to the event's handlers. Most Restore and Set methods put saved
 * values back without an announcement, RestoreRelics being the exception. Buddy draws read the
 * records and the lookup, and note the drawn card as acquired before returning it.
 */
#include "run/data/GameUserRuntime.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "catalog/lookup/SpecLookup.h"
#include "core/helpers/IRandomSource.h"
#include "core/routines/TaskExtensions.h"
#include "domain/card/Card.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/BuddyFormation.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/Player.h"
#include "domain/relic/DeckConfig.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsEnums.h"
#include "domain/relic/reward/RelicRewardPicker.h"
#include "platform/base/Log.h"
#include "platform/base/PerThread.h"

namespace cb::run {

using domain::Card;

namespace {

// The emptied storage of the last run deck that went on this thread, for the next deck: a
// simulated battle makes its run data anew each time. Only storage: it never holds a card.
struct SpareDeckStorage {
    std::vector<Card*> List;
};

std::string_view CodeOf(const Card& card) { return card.CodeName().view(); }

}  // namespace

GameUserRuntime::GameUserRuntime(RunDataServices services) : services_(std::move(services)) {}
// The larger of the two buffers is kept: with room for 32 here and 16 in the spare, the swap
// leaves 32 for the next deck. The list is cleared first so that no card pointer gets into the
// spare; clearing it deletes no card.
GameUserRuntime::~GameUserRuntime() {
    SpareDeckStorage* spare = cb::detail::PerThread<SpareDeckStorage>::Get();
    if (spare == nullptr || cards_.capacity() <= spare->List.capacity()) return;
    cards_.clear();
    spare->List.swap(cards_);
}

// ---- loading

void GameUserRuntime::LoadUserStatsOnly() {
    if (player_) player_->UpdateUserData();
    cardDefEnhances_.clear();
    if (!services_.Records) return;
    // Entries for the same card code add up: levels 1 and 2 give 3. The table was cleared above,
    // so loading the stats again does not count them twice.
    for (const profile::UserCardEnhance& entry : services_.Records->GetDefCardEnhance())
        if (entry.Card) cardDefEnhances_[std::string(CodeOf(*entry.Card))] += entry.Level;
}

void GameUserRuntime::LoadUserCardsAndRelics() {
    if (!services_.Records) return;
    // Passed as not acquired, so cards the records already hold are not reported as new ones.
    for (const auto& card : services_.Records->GetCards())
        if (card) AddCard(*card, false);
    for (const auto& relic : services_.Records->GetRelics())
        if (relic) AddRelics(*relic);
}

void GameUserRuntime::LoadFromUserData() {
    // The stats come first because AddCard reads the enhance table they fill; the other way round,
    // the cards would be dealt with old levels or none.
    LoadUserStatsOnly();
    LoadUserCardsAndRelics();
}

void GameUserRuntime::InitRelics(std::span<const std::string> codes) {
    if (!services_.Lookup || codes.empty()) return;
    for (const auto& relic : services_.Lookup->RelicsObjects(codes))
        if (relic) AddRelics(*relic);
}

// ---- cards

Card* GameUserRuntime::MakeInstance(const Card& card) const {
    // Callers take null as "not added" and leave their lists as they were. The run keeps the
    // instance as a raw pointer, and taking a card off the deck does not delete it.
    if (!services_.InstanceCard) {
        log::Error("[GameUserData] no card factory: " + std::string(CodeOf(card)) + " is not added");
        return nullptr;
    }
    return services_.InstanceCard(card);
}

Card* GameUserRuntime::AddCard(const Card& card, bool acquired) {
    // Reported with the template, before the split below, so special cards are reported as well.
    if (acquired && services_.ReportCardAcquired) services_.ReportCardAcquired(card);
    // A special card goes to a list of its own: it is not part of Cards(), and adding it raises no
    // OnCardsChanged.
    if (card.IsSpecial()) return AddSpecialCard(card);
    Card* instance = MakeInstance(card);
    if (!instance) return nullptr;
    // Most runs raise no card's level: a battle's deck is dealt without asking for each card.
    if (!cardDefEnhances_.empty()) ApplyDefEnhance(instance);
    // A run deck is dealt card by card: room for a starting deck at once, in the storage the last
    // deck left when it has that room.
    if (cards_.capacity() == 0) {
        constexpr size_t kStartingDeck = 16;
        SpareDeckStorage* spare = cb::detail::PerThread<SpareDeckStorage>::Get();
        // The swap hands the spare this deck's empty storage, so two decks alive on one thread do
        // not share a buffer.
        if (spare != nullptr && spare->List.capacity() >= kStartingDeck) cards_.swap(spare->List);
        else cards_.reserve(kStartingDeck);
    }
    cards_.push_back(instance);
    OnCardsChanged.Raise();
    return instance;
}

Card* GameUserRuntime::AddSpecialCard(const Card& card) {
    Card* instance = MakeInstance(card);
    if (!instance) return nullptr;
    ApplyDefEnhance(instance);
    specialCards_.push_back(instance);
    if (relay_) relay_->RelaySpecialCardAdded(instance);
    OnSpecialCardAdded.Raise(instance);
    return instance;
}

// An owner holds one instance per card code: asking again returns the held one with no new event,
// while another owner gets an instance of their own. An empty owner is refused, since
// SpecialCardsOf reads that as the run's own special cards.
Card* GameUserRuntime::AddBuddySpecialCard(const Card& card, std::string_view owner) {
    if (owner.empty() || !card.IsSpecial()) return nullptr;
    for (const OwnedSpecialCard& held : buddySpecialCards_)
        if (held.Owner == owner && held.Card && CodeOf(*held.Card) == CodeOf(card)) return held.Card;
    Card* instance = MakeInstance(card);
    if (!instance) return nullptr;
    // The buddy's level of the card, whatever the template carried.
    instance->SetEnhance(ResolveBuddyEnhance(instance));
    buddySpecialCards_.push_back({std::string(owner), instance});
    OnBuddySpecialCardAdded.Raise(owner, instance);
    return instance;
}

std::vector<Card*> GameUserRuntime::SpecialCardsOf(std::string_view owner) const {
    if (owner.empty()) return specialCards_;
    std::vector<Card*> cards;
    for (const OwnedSpecialCard& held : buddySpecialCards_)
        if (held.Owner == owner && held.Card) cards.push_back(held.Card);
    return cards;
}

bool GameUserRuntime::FillSpecialCharge(std::string_view owner) {
    if (SpecialCardsOf(owner).empty()) return false;
    // Searched by the view, so the key is written out as a string for an owner's first fill alone.
    auto found = chargeFills_.find(owner);
    if (found == chargeFills_.end()) found = chargeFills_.emplace(std::string(owner), 0).first;
    // The count after this fill: an owner's first raises the event with 1, the second with 2. It
    // is copied out so that the event does not depend on the map entry while handlers run.
    const int32_t fills = ++found->second;
    OnSpecialChargeFilled.Raise(owner, fills);
    return true;
}

int32_t GameUserRuntime::SpecialChargeFills(std::string_view owner) const {
    const auto found = chargeFills_.find(owner);
    return found == chargeFills_.end() ? 0 : found->second;
}

bool GameUserRuntime::RemoveCard(Card* card, bool removed) {
    // Matches the instance itself, not its code: a second copy of the same card stays in the deck,
    // and a template or a special card is not found.
    const auto found = std::find(cards_.begin(), cards_.end(), card);
    if (!card || found == cards_.end()) return false;
    // Taken out before the report and the event, so those who hear of it already see the deck
    // without the card.
    cards_.erase(found);
    if (removed && services_.ReportCardRemoved) services_.ReportCardRemoved(*card);
    OnCardsChanged.Raise();
    return true;
}

// Takes a finished instance as it is: no default enhance, no report and no event. Whoever restores
// a deck has to announce it, for instance through NotifyCardsChanged.
void GameUserRuntime::RestoreCard(Card* card) {
    if (card) cards_.push_back(card);
}

void GameUserRuntime::RestoreSpecialCard(Card* card) {
    if (card) specialCards_.push_back(card);
}

int32_t GameUserRuntime::GetDefEnhance(std::string_view codeName) const {
    // Asked for every card a battle's deck is dealt, and most runs raise no card's level: an
    // empty table answers before a key is made.
    if (codeName.empty() || cardDefEnhances_.empty()) return 0;
    const auto found = cardDefEnhances_.find(std::string(codeName));
    return found == cardDefEnhances_.end() ? 0 : found->second;
}

void GameUserRuntime::ApplyDefEnhance(Card* clone) const {
    if (!clone) return;
    const int32_t level = GetDefEnhance(CodeOf(*clone));
    // A level above the card's maximum is cut to it: 5 on a card that allows 3 sets 3. With level
    // 0 the card keeps the enhance it came with.
    if (level > 0) clone->SetEnhance(std::min(level, clone->MaxEnhance()));
}

const domain::DeckConfig* GameUserRuntime::Deck() const {
    if (!services_.Lookup) return nullptr;
    // The lookup keeps the deck definition it made for as long as its tables live.
    return services_.Lookup->Deck().get();
}

// ---- currencies

RunCurrencyValue* GameUserRuntime::FindCurrency(std::string_view code) {
    for (auto& value : currencyValues_)
        if (value.Code == code) return &value;
    return nullptr;
}

const RunCurrencyValue* GameUserRuntime::FindCurrency(std::string_view code) const {
    for (const auto& value : currencyValues_)
        if (value.Code == code) return &value;
    return nullptr;
}

int64_t GameUserRuntime::GetCurrencyCount(std::string_view code) const {
    const RunCurrencyValue* value = FindCurrency(code);
    return value ? value->Amount : 0;
}

void GameUserRuntime::AddCurrency(std::string_view code, int64_t value) {
    RunCurrencyValue* entry = FindCurrency(code);
    if (entry) {
        entry->Amount += value;
    } else {
        currencyValues_.push_back({std::string(code), value});
        entry = &currencyValues_.back();
    }
    // The balance is copied before anyone is told: a handler that adds a new currency may make the
    // vector move its entries, and entry would then point at freed memory.
    const int64_t balance = entry->Amount;
    RaiseCurrencyChanged(code, balance);
}

bool GameUserRuntime::UseCurrency(std::string_view code, int64_t value) {
    RunCurrencyValue* entry = FindCurrency(code);
    // An unknown code counts as a balance of 0: using 0 succeeds without an event, using 1 fails.
    if (!entry) return value <= 0;
    // The check comes before the change, so a refused use alters nothing. From a balance of 50,
    // using 60 is refused and using 50 leaves an entry of 0.
    if (entry->Amount < value) return false;
    entry->Amount -= value;
    const int64_t balance = entry->Amount;
    RaiseCurrencyChanged(code, balance);
    return true;
}

void GameUserRuntime::RaiseCurrencyChanged(std::string_view code, int64_t balance) {
    if (relay_) relay_->RelayCurrencyChanged(code, balance);
    OnCurrencyChanged.Raise(code, balance);
}

// Sets the balance instead of adding to it, and raises no event. A code without an entry yet is
// taken if the lookup knows it as a currency; otherwise the value is dropped.
void GameUserRuntime::RestoreCurrency(std::string_view code, int64_t value) {
    if (RunCurrencyValue* entry = FindCurrency(code)) {
        entry->Amount = value;
        return;
    }
    if (services_.Lookup && services_.Lookup->Currency(code)) currencyValues_.push_back({std::string(code), value});
}

// ---- relics

std::shared_ptr<domain::Relics> GameUserRuntime::Own(const domain::Relics& relic) {
    // The run works on a clone, so the template passed in is not touched. Holding the same relic
    // already does not stop this: a second clone of the same code is added beside the first.
    std::shared_ptr<domain::Relics> clone(relic.Clone());
    relics_.push_back(clone);
    // A raw pointer to the clone that relics_ keeps alive: the two lists have to gain and lose a
    // relic together.
    relicHooks_.push_back(clone.get());
    // The mask of heard hooks was built from the old list, so it has to be gathered again.
    heardHooksKnown_ = false;
    return clone;
}

void GameUserRuntime::GatherHeardHooks() const {
    using domain::RelicHook;
    // Just the hooks named here get a bit in the mask. A hook left out of this list looks unheard
    // to a reader of the mask, even when a relic hears it.
    constexpr RelicHook kHooks[] = {RelicHook::ApplyDamage,    RelicHook::TakeDamage,     RelicHook::ChangedHp,
                                    RelicHook::PlayerBuffApply, RelicHook::EnemyBuffApply, RelicHook::PlayerBuffTake,
                                    RelicHook::EnemyBuffTake,  RelicHook::CriticalHit,    RelicHook::Evasion};
    uint32_t heard = 0;
    for (const domain::IRelicHooks* relic : relicHooks_) {
        if (relic == nullptr) continue;
        for (const RelicHook hook : kHooks) {
            const auto value = static_cast<uint32_t>(hook);
            // One bit per hook value: a hook with value 3 sets bit 3, which adds 8 to the mask.
            // The bound is needed because shifting a 32-bit number by 32 or more is undefined.
            if (value < 32 && relic->Hears(hook)) heard |= uint32_t{1} << value;
        }
    }
    heardHooks_ = heard;
    heardHooksKnown_ = true;
}

void GameUserRuntime::RaiseRelicAdded(domain::Relics* relic) {
    if (relay_) relay_->RelayRelicAdded(relic);
    OnRelicAdded.Raise(relic);
}

domain::Relics* GameUserRuntime::AddRelics(const domain::Relics& relic) {
    std::shared_ptr<domain::Relics> clone = Own(relic);
    // The clone is owned before its acquire effects start; their failure is logged, never undone.
    core::TaskExtensions::FireAndLog(clone->ExecuteAcquire(services_.Context), "AddRelics", __FILE__, __LINE__);
    // Raised without waiting for the acquire effects, so handlers may see the relic while those
    // are still under way. AddRelicsAsync is the way to have them finished first.
    RaiseRelicAdded(clone.get());
    return clone.get();
}

platform::async::Task<domain::Relics*> GameUserRuntime::AddRelicsAsync(const domain::Relics& relic) {
    std::shared_ptr<domain::Relics> clone = Own(relic);
    platform::async::Task<void> acquire = clone->ExecuteAcquireAsync(services_.Context);
    // The relic is in the run's list during this wait, though not yet announced. The local clone
    // keeps it alive even if it is removed meanwhile. If the effects throw, the relic stays owned
    // and is not announced.
    co_await acquire;
    RaiseRelicAdded(clone.get());
    co_return clone.get();
}

// Owns and announces the relic but does not run its acquire effects, so what they grant is not
// granted a second time.
domain::Relics* GameUserRuntime::RestoreRelics(const domain::Relics& relic) {
    std::shared_ptr<domain::Relics> clone = Own(relic);
    RaiseRelicAdded(clone.get());
    return clone.get();
}

void GameUserRuntime::RemoveRelics(const domain::Relics& relic) {
    const std::string_view code = relic.RelicCodeName();
    const auto found = std::find_if(relics_.begin(), relics_.end(), [code](const auto& held) { return held->RelicCodeName() == code; });
    if (found == relics_.end()) return;
    // This copy keeps the relic alive through the end steps, the erasing and the handlers below.
    // The parameter may be the held relic itself, so without the copy it could be destroyed
    // halfway through.
    std::shared_ptr<domain::Relics> owned = *found;
    // The end steps run while the relic still counts as held; it leaves both lists after them, and
    // the removal is announced last.
    owned->EndTiming(domain::RelicsBhEndTiming::None, services_.Context);
    owned->EndTiming(domain::RelicsBhEndTiming::BattleEnd, services_.Context);
    // Found again: the end steps may have changed the list.
    std::erase(relics_, owned);
    std::erase(relicHooks_, static_cast<domain::IRelicHooks*>(owned.get()));
    heardHooksKnown_ = false;
    if (relay_) relay_->RelayRelicRemoved(owned.get());
    OnRelicRemoved.Raise(owned.get());
}

bool GameUserRuntime::IsHaveRelics(std::string_view code) const {
    return std::any_of(relics_.begin(), relics_.end(), [code](const auto& held) { return held->RelicCodeName() == code; });
}

GameUserRuntime::RelicList GameUserRuntime::GetAvailableRelics(const RelicList* pool, int32_t count,
                                                               domain::DungeonRandom* random) const {
    // Declared out here because pool is a plain pointer into it: the list has to live until the
    // pick is made.
    std::shared_ptr<const RelicList> randomPool;
    if (!pool || pool->empty()) {
        if (services_.Lookup) randomPool = services_.Lookup->RandomPoolRelics();
        pool = randomPool.get();
    }
    const domain::IEnemyField* field = services_.Context ? services_.Context->GameProceduralMapHandler() : nullptr;
    // Also outlives the block below, since pool may point into it. Without a context or an enemy
    // field the pool is not filtered.
    std::optional<RelicList> withoutGold;
    if (field && !field->RunUsesGold()) {
        withoutGold = WithoutGoldRelics(pool);
        pool = withoutGold ? &*withoutGold : nullptr;
    }
    RelicList owned(relics_.begin(), relics_.end());
    // The picker reads the run deck as shared cards; these only alias the run's instances.
    std::vector<std::shared_ptr<const Card>> deck;
    deck.reserve(cards_.size());
    // Built on an empty shared_ptr, each entry owns nothing, so dropping this list deletes no
    // card. The entries hold good while the deck's cards live, which covers this call.
    for (const Card* card : cards_) deck.emplace_back(std::shared_ptr<const Card>(), card);
    return domain::RelicRewardPicker::Pick(pool, &owned, Deck(), &deck, count, random);
}

// A null pool gives nullopt, while a pool whose relics all grant gold gives an empty list. The
// caller passes that empty list on and does not go back to the random pool for it.
std::optional<GameUserRuntime::RelicList> GameUserRuntime::WithoutGoldRelics(const RelicList* pool) {
    if (!pool) return std::nullopt;
    RelicList kept;
    for (const RelicPtr& relic : *pool)
        if (relic && !relic->GrantsCurrency("Gold")) kept.push_back(relic);
    return kept;
}

// ---- out-game gains

void GameUserRuntime::AddOutgameGained(std::string_view code, int64_t amount) {
    // Zero and negative amounts are ignored, so a total can grow here but not shrink.
    // SetOutgameGained takes its values as they are.
    if (amount <= 0 || code.empty()) return;
    for (auto& entry : outgameGained_) {
        if (entry.Code == code) {
            entry.Amount += amount;
            return;
        }
    }
    outgameGained_.push_back({std::string(code), amount});
}

void GameUserRuntime::SetOutgameGained(const std::vector<std::string>* codes, const std::vector<int64_t>* values) {
    outgameGained_.clear();
    if (!codes || !values) return;
    // The lists are read as pairs and a longer tail is ignored: three codes with two values give
    // two entries.
    const size_t n = std::min(codes->size(), values->size());
    for (size_t i = 0; i < n; ++i) {
        const std::string& code = (*codes)[i];
        auto found = std::find_if(outgameGained_.begin(), outgameGained_.end(), [&](const auto& e) { return e.Code == code; });
        if (found != outgameGained_.end()) {
            found->Amount = (*values)[i];  // a repeated code keeps the last value
        } else {
            outgameGained_.push_back({code, (*values)[i]});
        }
    }
}

// ---- buddies

bool GameUserRuntime::IsBuddyDead(std::string_view code) const {
    return std::find(deadBuddyCodes_.begin(), deadBuddyCodes_.end(), code) != deadBuddyCodes_.end();
}

void GameUserRuntime::MarkBuddyDead(std::string_view code) {
    // Each code is held once, which keeps the saved list from growing when a buddy is marked
    // again.
    if (!code.empty() && !IsBuddyDead(code)) deadBuddyCodes_.emplace_back(code);
}

bool GameUserRuntime::UnmarkBuddyDead(std::string_view code) {
    if (code.empty()) return false;
    return std::erase(deadBuddyCodes_, std::string(code)) > 0;
}

void GameUserRuntime::SetDeadBuddyCodes(const std::vector<std::string>* codes) {
    deadBuddyCodes_.clear();
    if (!codes) return;
    // Goes through MarkBuddyDead so that empty and repeated codes in the list are dropped.
    for (const std::string& code : *codes) MarkBuddyDead(code);
}

void GameUserRuntime::SetBuddyHpSnapshot(const std::vector<std::string>* codes, const std::vector<float>* values) {
    buddyHpSnapshot_.clear();
    if (!codes || !values) return;
    const size_t n = std::min(codes->size(), values->size());
    // Goes through SetBuddyHp: empty codes are skipped, and a code listed twice keeps its last
    // value.
    for (size_t i = 0; i < n; ++i) SetBuddyHp((*codes)[i], (*values)[i]);
}

void GameUserRuntime::SetBuddyHp(std::string_view code, float hp) {
    if (code.empty()) return;
    for (auto& [stored, value] : buddyHpSnapshot_) {
        if (stored != code) continue;
        value = hp;
        return;
    }
    buddyHpSnapshot_.emplace_back(std::string(code), hp);
}

bool GameUserRuntime::TryTakeBuddyHp(std::string_view code, float& hp) {
    hp = 0.0f;
    if (code.empty()) return false;
    const auto found = std::find_if(buddyHpSnapshot_.begin(), buddyHpSnapshot_.end(), [&](const auto& entry) { return entry.first == code; });
    if (found == buddyHpSnapshot_.end()) return false;
    hp = found->second;
    // Taking uses the value up: with 12.5 stored, the first call gives 12.5 and true, the next
    // gives 0 and false until a new value is set.
    buddyHpSnapshot_.erase(found);
    return true;
}

std::span<const std::string> GameUserRuntime::GetBuddyAcquiredCards(std::string_view buddyCode) const {
    if (buddyCode.empty()) return {};
    for (const auto& [buddy, cards] : buddyAcquiredCards_)
        if (buddy == buddyCode) return cards;
    return {};
}

void GameUserRuntime::AddBuddyAcquiredCard(std::string_view buddyCode, std::string_view cardCode) {
    if (buddyCode.empty() || cardCode.empty()) return;
    for (auto& [buddy, cards] : buddyAcquiredCards_) {
        if (buddy == buddyCode) {
            // Repeats are kept on purpose of the count: a card drawn twice is listed twice.
            cards.emplace_back(cardCode);
            return;
        }
    }
    // A buddy gets a card after most battles of a run: its list starts with room for several.
    std::vector<std::string>& cards = buddyAcquiredCards_.emplace_back(std::string(buddyCode), std::vector<std::string>()).second;
    cards.reserve(8);
    cards.emplace_back(cardCode);
}

void GameUserRuntime::CaptureBuddyAcquiredCards(std::vector<std::string>& outBuddyCodes, std::vector<std::string>& outCardCodes) const {
    // Captured at every save into the lists the save before left: they grow once, not card by
    // card, and as a vector does when the cards outgrow them (a few cards more every battle).
    size_t count = 0;
    for (const auto& entry : buddyAcquiredCards_) count += entry.second.size();
    for (std::vector<std::string>* out : {&outBuddyCodes, &outCardCodes}) {
        // The cards are added behind what the lists already hold, so a caller that reuses its
        // lists empties them first.
        const size_t needed = out->size() + count;
        // With empty lists that have room for 16, 17 cards reserve 32 and not 17, so the next few
        // saves need no new storage.
        if (out->capacity() < needed) out->reserve(std::max(needed, 2 * out->capacity()));
    }
    // Written as two lists of equal length: buddy A with x and y and buddy B with z give A, A, B
    // beside x, y, z. SetBuddyAcquiredCards groups them again in the same order.
    for (const auto& [buddy, cards] : buddyAcquiredCards_) {
        for (const std::string& card : cards) {
            outBuddyCodes.push_back(buddy);
            outCardCodes.push_back(card);
        }
    }
}

void GameUserRuntime::SetBuddyAcquiredCards(const std::vector<std::string>* buddyCodes, const std::vector<std::string>* cardCodes) {
    buddyAcquiredCards_.clear();
    if (!buddyCodes || !cardCodes) return;
    const size_t n = std::min(buddyCodes->size(), cardCodes->size());
    for (size_t i = 0; i < n; ++i) AddBuddyAcquiredCard((*buddyCodes)[i], (*cardCodes)[i]);
}

std::vector<domain::BuddyCardDraw> GameUserRuntime::DrawBuddyRewardCards() {
    std::vector<domain::BuddyCardDraw> draws;
    if (!services_.Records || !services_.Lookup) return draws;
    // Read into a member so that the list's storage serves the next draw as well.
    services_.Records->CopyFormation(drawFormation_);
    // At most one draw per buddy of the formation: the list is sized once.
    const auto buddies = std::count_if(drawFormation_.begin(), drawFormation_.end(),
                                       [](const std::string& entry) { return domain::BuddyFormation::IsBuddy(entry); });
    if (buddies > 0) draws.reserve(static_cast<size_t>(buddies));
    for (const std::string& entry : drawFormation_) {
        // A living buddy can still be passed over below: when the records hold no tier for it, the
        // lookup does not know it, or its pool yields no card. The others draw all the same.
        if (!domain::BuddyFormation::IsBuddy(entry) || IsBuddyDead(entry)) continue;
        const std::optional<int32_t> tier = services_.Records->OwnedBuddyTier(entry);
        if (!tier) continue;
        std::shared_ptr<const domain::Buddy> buddy = services_.Lookup->BuddyObject(entry);
        if (!buddy) continue;
        const std::vector<std::string>& pool = buddy->UnlockedCardCodes(*tier);
        Card* card = PickFromPool(buddy, &pool);
        if (!card) continue;
        // Noted as acquired at the moment of the draw, so calling this again draws and records
        // further cards.
        AddBuddyAcquiredCard(buddy->CodeName().view(), CodeOf(*card));
        draws.push_back({buddy, card, ResolveBuddyEnhance(card)});
    }
    return draws;
}

const GameUserRuntime::ResolvedPool& GameUserRuntime::ResolvePool(const std::shared_ptr<const domain::Buddy>& buddy,
                                                                   const std::vector<std::string>& codes) const {
    for (const ResolvedPool& resolved : resolvedPools_) {
        // The code list is compared by address, not by content, so a buddy's list for another tier
        // gets an entry of its own. The entry shares ownership of the buddy, so its address cannot
        // pass to a new buddy while the entry stands.
        if (resolved.Buddy == buddy && resolved.Codes == &codes && resolved.Lookup == services_.Lookup) return resolved;
    }
    // Pools of buddies nobody else holds any more (the lookup read its tables again) go first.
    std::erase_if(resolvedPools_, [](const ResolvedPool& kept) { return kept.Buddy.use_count() == 1; });
    // The reference returned holds until the next call that adds a pool, which may move or erase
    // the entries.
    ResolvedPool& resolved = resolvedPools_.emplace_back();
    resolved.Buddy = buddy;
    resolved.Codes = &codes;
    resolved.Lookup = services_.Lookup;
    resolved.Cards.reserve(codes.size());
    // A missing card is stored as null and not skipped, so that Cards[i] still belongs to
    // codes[i]; PickFromPool relies on that.
    for (const std::string& code : codes) resolved.Cards.push_back(services_.Lookup ? services_.Lookup->CardObject(code) : nullptr);
    return resolved;
}

Card* GameUserRuntime::PickFromPool(const std::shared_ptr<const domain::Buddy>& buddy, const std::vector<std::string>* pool) const {
    // The code is written out only into a warning.
    const std::string_view buddyCode = buddy ? buddy->CodeName().view() : std::string_view();
    if (!buddy || !pool || pool->empty()) {
        log::Warning("[GameUserData] 버디 랜덤 풀(TierUnlocks의 카드 항목) 미저작 — 획득 스킵. Buddy=" + std::string(buddyCode));
        return nullptr;
    }
    const ResolvedPool& resolved = ResolvePool(buddy, *pool);
    // A member list reused between draws, so its content lasts until the next pick.
    std::vector<Card*>& candidates = drawCandidates_;
    candidates.clear();
    candidates.reserve(pool->size());
    for (size_t i = 0; i < pool->size(); ++i) {
        const std::shared_ptr<const Card>& card = resolved.Cards[i];
        if (!card) {
            log::Warning("[GameUserData] TierUnlocks 카드 미존재 — 후보 제외. Buddy=" + std::string(buddyCode) + " Card=" + (*pool)[i]);
            continue;
        }
        // A draw names the shared table card for showing; nothing changes it through the draw.
        candidates.push_back(const_cast<Card*>(card.get()));
    }
    if (candidates.empty()) return nullptr;
    if (!services_.BuddyRandom) {
        log::Error("[GameUserData] no random source for the buddy draws. Buddy=" + std::string(buddyCode));
        return nullptr;
    }
    const auto count = static_cast<double>(candidates.size());
    // With four candidates, a roll of 0.5 gives index 2 and 0.99 gives 3.96, floored to 3. The
    // upper bound keeps a roll that reaches 1.0 at 3 instead of one past the end.
    const auto index = static_cast<size_t>(std::min(count - 1.0, std::floor(services_.BuddyRandom->NextDouble() * count)));
    return candidates[index];
}

int32_t GameUserRuntime::ResolveBuddyEnhance(const Card* card) const {
    if (!card || !services_.Records) return 0;
    // Takes the level from the records, not from the default enhance table, and cuts it to the
    // card's maximum: level 5 on a card that allows 3 gives 3.
    return std::min(services_.Records->CardEnhance(CodeOf(*card)), card->MaxEnhance());
}

}  // namespace cb::run
