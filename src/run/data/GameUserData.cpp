/*
 * Serves the domain's run data from one GameUserRuntime, which Initialize makes and StartOver
 * drops. Calls go down to the runtime, and its changes come back through the Relay methods, which
 * raise this object's own events first and then tell the observer hub. Reads with a default answer
 * test runtime_ themselves, while the other operations go through Runtime(), which throws when
 * there is none.
 */
#include "run/data/GameUserData.h"

#include <stdexcept>
#include <utility>

#include "domain/card/CardEnums.h"
#include "domain/relic/Relics.h"
#include "managers/observer/IObserverService.h"

namespace cb::run {

GameUserData::GameUserData(std::vector<std::string> initRelicsCodes) : initRelicsCodes_(std::move(initRelicsCodes)) {}

GameUserData::~GameUserData() { StartOver(); }

void GameUserData::Initialize(domain::Player* player, RunDataServices services, bool skipUserData) {
    // The old runtime stops telling this run data, then goes once the new one is made.
    if (runtime_) runtime_->SetRelay(nullptr);
    runtime_ = std::make_unique<GameUserRuntime>(std::move(services));
    GameUserRuntime& runtime = *runtime_;
    // Relay and player are set before the loading below: the stats load updates the player, and
    // relics added from the records are announced through the relay.
    runtime.SetRelay(this);
    runtime.SetPlayer(player);
    if (!skipUserData) {
        runtime.LoadUserStatsOnly();
        runtime.LoadUserCardsAndRelics();
    }
}

void GameUserData::StartOver() {
    // The runtime stops telling this run data before it goes.
    if (!runtime_) return;
    runtime_->SetRelay(nullptr);
    runtime_.reset();
}

void GameUserData::RelayCurrencyChanged(std::string_view code, int64_t balance) {
    OnCurrencyChanged.Raise(code, balance);
    // The balance is already stored and the event's handlers have run when the hub hears of it. A
    // change to another currency code does not reach the hub.
    if (code == "Gold" && observer_) observer_->EmitDynamicCountChanged(domain::CardBhCountType::DungeonGold);
}

void GameUserData::RelaySpecialCardAdded(domain::Card* card) { OnSpecialCardAdded.Raise(card); }

void GameUserData::RelayRelicAdded(domain::Relics* relic) {
    OnRelicAdded.Raise(relic);
    if (observer_) observer_->EmitRelicsChanged(relic);
}

void GameUserData::RelayRelicRemoved(domain::Relics* relic) {
    OnRelicRemoved.Raise(relic);
    if (observer_) observer_->EmitRelicsChanged(relic);
}

GameUserRuntime& GameUserData::Runtime() {
    if (!runtime_) throw std::logic_error("[GameUserData] the run data is used before Initialize");
    return *runtime_;
}

const GameUserRuntime& GameUserData::Runtime() const {
    if (!runtime_) throw std::logic_error("[GameUserData] the run data is used before Initialize");
    return *runtime_;
}

Subscription GameUserData::SubscribeCardsChanged(std::function<void()> handler) {
    if (!runtime_) return {};
    return runtime_->OnCardsChanged.Subscribe(std::move(handler));
}

bool GameUserData::TryTakeBuddyHp(std::string_view code, float& hp) {
    // Cleared here too, so the caller gets 0 along with false when there is no runtime to clear
    // it.
    hp = 0.0f;
    return runtime_ && runtime_->TryTakeBuddyHp(code, hp);
}

std::span<const std::string> GameUserData::GetBuddyAcquiredCards(std::string_view buddyCode) const {
    // The span looks into the runtime's own list: do not keep it past a card added for a buddy, or
    // past StartOver or Initialize.
    return runtime_ ? runtime_->GetBuddyAcquiredCards(buddyCode) : std::span<const std::string>{};
}

std::span<domain::IRelicHooks* const> GameUserData::Relics() const {
    return runtime_ ? runtime_->RelicHooks() : std::span<domain::IRelicHooks* const>{};
}

domain::IRelicHooks* GameUserData::AddRelics(const domain::Relics& relic) { return Runtime().AddRelics(relic); }

std::vector<domain::BuddyCardDraw> GameUserData::DrawBuddyRewardCards() {
    return runtime_ ? runtime_->DrawBuddyRewardCards() : std::vector<domain::BuddyCardDraw>{};
}

}  // namespace cb::run
