#pragma once
// The observer hub: one instance for the application, handed to battles through their context.
// Every stream keeps a failing subscriber from silencing the others (ObserverStream).

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "managers/observer/IObserverService.h"
#include "managers/observer/ObserverStream.h"
#include "platform/base/Subscription.h"

namespace cb::managers {

class ObserverManager final : public IObserverService {
public:
    // No listener yet: every trigger ends on the reach's test.
    ObserverManager() { triggerReach_ = 0; }
    ~ObserverManager() override;
    ObserverManager(const ObserverManager&) = delete;
    ObserverManager& operator=(const ObserverManager&) = delete;

    [[nodiscard]] Subscription OnBattleTriggerObs(std::function<void(const domain::BattleTriggerEvent&)> onEvent) override {
        if (!onEvent) return {};
        return AddBattle(BattleListener{std::move(onEvent)});
    }
    [[nodiscard]] Subscription OnBattleTriggerOfObs(std::function<void(const domain::BattleTriggerEvent&)> onEvent,
                                                    std::initializer_list<tables::BattleTrigger> types) override {
        if (!onEvent) return {};
        uint32_t bits = 0;
        for (const tables::BattleTrigger type : types) {
            const auto value = static_cast<uint32_t>(type);
            if (value < 32) bits |= uint32_t{1} << value;
        }
        return AddBattle(BattleListener{std::move(onEvent), bits});
    }
    [[nodiscard]] Subscription OnBattleTriggerWhileHeardObs(std::function<void(const domain::BattleTriggerEvent&)> onEvent,
                                                            const uint64_t& heard) override {
        if (!onEvent) return {};
        return AddBattle(BattleListener{std::move(onEvent), kEveryType, &heard});
    }
    void BattleTriggerMaskChanged() override { MarkReachStale(); }
    void EmitDynamicCountChanged(domain::CardBhCountType type) override { dynamicCount_.Emit(type); }
    [[nodiscard]] Subscription OnDynamicCountChangedObs(std::function<void(domain::CardBhCountType)> onChange) override {
        return dynamicCount_.Subscribe(std::move(onChange));
    }
    void ResetDynamicCount() override { dynamicCount_.Clear(); }

    [[nodiscard]] Subscription OnMetaTriggerObs(MetaHandler handler) override { return meta_.Subscribe(std::move(handler)); }
    void EmitMetaTrigger(MetaTrigger type, MetaPayload payload = {}) override;
    void EmitOneShotMetaTrigger(MetaTrigger type, MetaPayload payload = {}) override;
    void DrainOneShotMetaTriggers(const MetaTriggerBus::Handler& handler) override { oneShot_.Drain(handler); }
    void ClearOneShotMetaTriggers() override { oneShot_.Clear(); }
    size_t OneShotCount() const noexcept { return oneShot_.Count(); }
    // Who still listens to the battle triggers (a finished battle leaves none).
    size_t BattleTriggerSubscriberCount() const noexcept { return listening_; }

    [[nodiscard]] Subscription OnChangeCurrencyObs(CurrencyHandler handler) override { return currency_.Subscribe(std::move(handler)); }
    void EmitChangeCurrency(std::string_view code, int32_t amount) override { currency_.Emit(code, amount); }
    [[nodiscard]] Subscription OnRelicsChangedObs(RelicsHandler handler) override { return relics_.Subscribe(std::move(handler)); }
    void EmitRelicsChanged(const domain::Relics* relic) override { relics_.Emit(relic); }
    [[nodiscard]] Subscription OnSpecDataReloadedObs(std::function<void()> handler) override { return reloaded_.Subscribe(std::move(handler)); }
    void EmitSpecDataReloaded() override { reloaded_.Emit(); }

protected:
    // Every trigger reaches every creature's buffs, most of which hold none that hears it: those
    // are passed over here, without the call, by the mask each keeps. A trigger none of the
    // listeners hears (most of them) never gets here: the emit's inline test of the reach ends it
    // (a stale reach holds every bit until the walk, out of line, gathers it again).
    void DeliverBattleTrigger(const domain::BattleTriggerEvent& event) override { Deliver(event, HeardBit(event.Type)); }

private:
    // A battle trigger's listener; one given a mask is not called for a trigger whose bit is
    // clear in it, one given types (a bit per type value below 32) only for those.
    static constexpr uint32_t kEveryType = ~uint32_t{0};
    struct BattleListener {
        std::function<void(const domain::BattleTriggerEvent&)> Fn;
        uint32_t Types = kEveryType;
        const uint64_t* Heard = nullptr;
    };
    static uint64_t HeardBit(tables::BattleTrigger type) { return TriggerBit(type); }
    static bool Hears(uint32_t types, tables::BattleTrigger type) {
        const auto value = static_cast<uint32_t>(type);
        return value < 32 && ((types >> value) & 1u) != 0;
    }
    // The bits of every trigger some listener may hear (every bit for one that hears any type),
    // gathered again by the first trigger that takes the walk after a listener joined or a mask
    // changed; until then every bit, so that no trigger is passed over on a stale answer. One
    // that left leaves its bits behind until then: more triggers take the walk, none is passed
    // over that a listener hears.
    void MarkReachStale() {
        ++changes_;
        reachStale_ = true;
        triggerReach_ = ~uint64_t{0};
    }
    static bool HeardBy(const BattleListener& listener, tables::BattleTrigger type, uint64_t bit) {
        return listener.Heard ? (*listener.Heard & bit) != 0 : listener.Types == kEveryType || Hears(listener.Types, type);
    }

    // The battle listeners in the order they joined. A delivery calls those that were listening
    // when it began, skipping any that left since; one that joins during a delivery is first
    // called by the next. One that leaves during a delivery keeps its place (marked ended) until
    // the outermost delivery is done, so the positions a delivery walks stay put.
    struct BattleEntry final : SubscriptionEnd {
        BattleEntry(BattleListener listener, ObserverManager* owner) : Listener(std::move(listener)), Owner(owner) {}
        void EndSubscription() override {
            if (ObserverManager* owner = std::exchange(Owner, nullptr)) owner->Leave(this);
        }
        BattleListener Listener;
        // Null once it left (ended, or the hub is gone).
        ObserverManager* Owner;
        bool Ended = false;
    };
    Subscription AddBattle(BattleListener listener);
    void Leave(BattleEntry* entry);
    void EraseEnded();

    // Of every listener, only the few that hear a trigger are called for it (most creatures'
    // buffs hear none): the positions of those are kept per trigger type and worked out again
    // after any change (a listener joined or left, a mask changed). A change made by a listener
    // called during the delivery (a mask another listener now hears by, say) sends the rest of
    // the delivery through every later listener, asked one by one as before.
    static constexpr uint32_t kRouted = 32;
    struct Route {
        std::vector<uint32_t> Positions;
        uint64_t Changes = ~uint64_t{0};
    };
    [[gnu::noinline]] uint64_t Gather();
    [[gnu::noinline]] void Deliver(const domain::BattleTriggerEvent& event, uint64_t bit);
    void Plan(Route& route, size_t count, tables::BattleTrigger type, uint64_t bit);
    void Call(const BattleListener& listener, const domain::BattleTriggerEvent& event);

    std::vector<std::shared_ptr<BattleEntry>> battle_;
    std::array<Route, kRouted> routes_;
    // Moves on with every listener that joins or leaves and every mask change.
    uint64_t changes_ = 0;
    size_t listening_ = 0;
    // How many of them hear every type.
    size_t hearingAll_ = 0;
    uint32_t delivering_ = 0;
    bool endedKept_ = false;
    // The reach itself is the emit's (triggerReach_).
    bool reachStale_ = false;
    ObserverStream<const MetaTriggerEvent&> meta_{"MetaTrigger"};
    MetaTriggerBus oneShot_;
    ObserverStream<std::string_view, int32_t> currency_{"ChangeCurrency"};
    ObserverStream<const domain::Relics*> relics_{"RelicsChanged"};
    ObserverStream<> reloaded_{"SpecDataReloaded"};
    ObserverStream<domain::CardBhCountType> dynamicCount_{"DynamicCountChanged"};
};

}  // namespace cb::managers
