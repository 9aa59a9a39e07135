#pragma once
// The run-scoped player data as the domain reaches it (IRunData), over a GameUserRuntime made
// by each Initialize. It passes the runtime's changes on, told of each ahead of the runtime's
// own handlers (IRuntimeRelay): a currency change is re-raised as OnCurrencyChanged (and a
// "Gold" change refreshes the dungeon-gold card counts on the observer hub); an added special
// card, an added or removed relic are re-raised for the in-run widgets, and relic changes go to
// the hub.
//
// Before Initialize only the reads with a default answer (IsInitialized, GetDefEnhance,
// GetCurrencyCount, HpBarReferenceMax, the buddy reads) and the OnCardsChanged subscription
// (ignored) may be used; every other operation needs an initialised run (std::logic_error).

#include <memory>
#include <string>
#include <vector>

#include "domain/creature/IRelicHooks.h"
#include "platform/async/KeptBlocks.h"
#include "run/data/GameUserRuntime.h"

namespace cb::managers {
class IObserverService;
}  // namespace cb::managers

namespace cb::run {

// Every battle context makes its run data anew: the storage is kept per thread for the next
// context's (two while a context is replaced).
class GameUserData final : public domain::IRunData, private IRuntimeRelay, public platform::async::KeptStorage<GameUserData, 2> {
public:
    // initRelicsCodes: the relics a fresh run starts with (InitRelics).
    explicit GameUserData(std::vector<std::string> initRelicsCodes = {});
    ~GameUserData() override;

    // The hub the bridges emit on (null: none).
    void SetObserver(managers::IObserverService* observer) { observer_ = observer; }
    // A new runtime over the services, with the bridges subscribed and the hero set; unless
    // skipUserData, loads the hero's stats, the default enhance levels, then the records' cards
    // and relics. Subscriptions made on the previous runtime are gone.
    void Initialize(domain::Player* player, RunDataServices services, bool skipUserData);
    // Back to the state of a new run data with the same start relics and hub: the runtime goes,
    // so only the default reads answer until the next Initialize. What subscribed to its own
    // events still hears them: call it once those have let go.
    void StartOver();
    bool IsInitialized() const { return runtime_ != nullptr; }
    GameUserRuntime& Runtime();
    const GameUserRuntime& Runtime() const;

    void LoadUserStatsOnly() { Runtime().LoadUserStatsOnly(); }
    void InitRelics() { Runtime().InitRelics(initRelicsCodes_); }
    [[nodiscard]] Subscription SubscribeCardsChanged(std::function<void()> handler);
    int32_t GetDefEnhance(std::string_view codeName) const { return runtime_ ? runtime_->GetDefEnhance(codeName) : 0; }
    float HpBarReferenceMax() const { return runtime_ ? runtime_->HpBarReferenceMax() : 0.0f; }
    bool IsBuddyDead(std::string_view code) const { return runtime_ && runtime_->IsBuddyDead(code); }
    bool UnmarkBuddyDead(std::string_view code) { return runtime_ && runtime_->UnmarkBuddyDead(code); }
    bool TryTakeBuddyHp(std::string_view code, float& hp);
    std::span<const std::string> GetBuddyAcquiredCards(std::string_view buddyCode) const;

    // ---- IRunData
    std::span<domain::IRelicHooks* const> Relics() const override;
    bool AnyRelicHears(domain::RelicHook hook) const override { return runtime_ && runtime_->AnyRelicHears(hook); }
    int64_t GetCurrencyCount(std::string_view code) const override { return runtime_ ? runtime_->GetCurrencyCount(code) : 0; }
    void AddDeckCard(domain::Card* card) override { Runtime().Cards().push_back(card); }
    void NotifyCardsChanged() override { Runtime().NotifyCardsChanged(); }
    std::vector<domain::Card*> Cards() const override { return Runtime().Cards(); }
    void CopyCards(std::vector<domain::Card*>& out) const override { out.assign(Runtime().Cards().begin(), Runtime().Cards().end()); }
    std::size_t CardCount() const override { return Runtime().Cards().size(); }
    const domain::DeckConfig* Deck() const override { return runtime_ ? runtime_->Deck() : nullptr; }
    domain::Card* AddCard(const domain::Card& card, bool acquired) override { return Runtime().AddCard(card, acquired); }
    bool RemoveCard(domain::Card* card, bool removed) override { return Runtime().RemoveCard(card, removed); }
    domain::IRelicHooks* AddRelics(const domain::Relics& relic) override;
    RelicList GetAvailableRelics(const RelicList* pool, int32_t count, domain::DungeonRandom* random) override {
        return Runtime().GetAvailableRelics(pool, count, random);
    }
    void AddCurrency(std::string_view code, int64_t amount) override { Runtime().AddCurrency(code, amount); }
    void AddOutgameGained(std::string_view code, int64_t amount) override { Runtime().AddOutgameGained(code, amount); }
    std::vector<domain::BuddyCardDraw> DrawBuddyRewardCards() override;
    bool IsHaveRelics(std::string_view relicCode) const override { return runtime_ && runtime_->IsHaveRelics(relicCode); }
    void RemoveRelics(const domain::Relics& relic) override { Runtime().RemoveRelics(relic); }
    bool UseCurrency(std::string_view code, int64_t value) override { return Runtime().UseCurrency(code, value); }
    void AddMysteryMaxHpDelta(int32_t delta) override { Runtime().AddMysteryMaxHpDelta(delta); }

    // Re-raised from the runtime: (currency code, new balance).
    Event<std::string_view, int64_t> OnCurrencyChanged;
    // For the special-card stacks and the relic bar.
    Event<domain::Card*> OnSpecialCardAdded;
    Event<domain::Relics*> OnRelicAdded;
    Event<domain::Relics*> OnRelicRemoved;

private:
    // The runtime's changes, heard ahead of its events' handlers and passed on.
    void RelayCurrencyChanged(std::string_view code, int64_t balance) override;
    void RelaySpecialCardAdded(domain::Card* card) override;
    void RelayRelicAdded(domain::Relics* relic) override;
    void RelayRelicRemoved(domain::Relics* relic) override;

    std::vector<std::string> initRelicsCodes_;
    std::unique_ptr<GameUserRuntime> runtime_;
    managers::IObserverService* observer_ = nullptr;
};

}  // namespace cb::run
