#pragma once
// The observer hub: one instance for the application, handed to battles through their context.
// Every stream keeps a failing subscriber from silencing the others (ObserverStream).

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "managers/observer/IObserverService.h"
#include "managers/observer/ObserverStream.h"
#include "platform/base/HandlerList.h"

namespace cb::managers {

class ObserverManager final : public IObserverService {
public:
    ObserverManager() = default;
    ObserverManager(const ObserverManager&) = delete;
    ObserverManager& operator=(const ObserverManager&) = delete;

    void EmitBattleTrigger(const domain::BattleTriggerEvent& event) override {
        // Every trigger reaches every creature's buffs, most of which hold none that hears it:
        // those are passed over here, without the call, by the mask each keeps. A trigger none of
        // the listeners hears (most of them) ends at once, on one test: a stale reach holds every
        // bit until the walk, out of line, gathers it again, so that answer neither pays for the
        // walk's register saves nor asks whether the reach is stale.
        const uint64_t bit = HeardBit(event.Type);
        if ((reach_ & bit) != 0) Deliver(event, bit);
    }
    [[nodiscard]] Subscription OnBattleTriggerObs(std::function<void(const domain::BattleTriggerEvent&)> onEvent) override {
        if (!onEvent) return {};
        MarkReachStale();
        return battle_.Add(BattleListener{std::move(onEvent)});
    }
    [[nodiscard]] Subscription OnBattleTriggerOfObs(std::function<void(const domain::BattleTriggerEvent&)> onEvent,
                                                    std::initializer_list<tables::BattleTrigger> types) override {
        if (!onEvent) return {};
        uint32_t bits = 0;
        for (const tables::BattleTrigger type : types) {
            const auto value = static_cast<uint32_t>(type);
            if (value < 32) bits |= uint32_t{1} << value;
        }
        MarkReachStale();
        return battle_.Add(BattleListener{std::move(onEvent), bits});
    }
    [[nodiscard]] Subscription OnBattleTriggerWhileHeardObs(std::function<void(const domain::BattleTriggerEvent&)> onEvent,
                                                            const uint64_t& heard) override {
        if (!onEvent) return {};
        MarkReachStale();
        return battle_.Add(BattleListener{std::move(onEvent), kEveryType, &heard});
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
    size_t BattleTriggerSubscriberCount() const noexcept { return battle_.Count(); }

    [[nodiscard]] Subscription OnChangeCurrencyObs(CurrencyHandler handler) override { return currency_.Subscribe(std::move(handler)); }
    void EmitChangeCurrency(std::string_view code, int32_t amount) override { currency_.Emit(code, amount); }
    [[nodiscard]] Subscription OnRelicsChangedObs(RelicsHandler handler) override { return relics_.Subscribe(std::move(handler)); }
    void EmitRelicsChanged(const domain::Relics* relic) override { relics_.Emit(relic); }
    [[nodiscard]] Subscription OnSpecDataReloadedObs(std::function<void()> handler) override { return reloaded_.Subscribe(std::move(handler)); }
    void EmitSpecDataReloaded() override { reloaded_.Emit(); }

private:
    // A battle trigger's listener; one given a mask is not called for a trigger whose bit is
    // clear in it, one given types (a bit per type value below 32) only for those.
    static constexpr uint32_t kEveryType = ~uint32_t{0};
    struct BattleListener {
        std::function<void(const domain::BattleTriggerEvent&)> Fn;
        uint32_t Types = kEveryType;
        const uint64_t* Heard = nullptr;
    };
    static uint64_t HeardBit(tables::BattleTrigger type) {
        const auto value = static_cast<uint32_t>(type);
        return value < 64 ? uint64_t{1} << value : ~uint64_t{0};
    }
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
        reachStale_ = true;
        reach_ = ~uint64_t{0};
    }
    [[gnu::noinline]] uint64_t Gather() {
        uint64_t reach = 0;
        battle_.ForEach([&](const BattleListener& listener) { reach |= listener.Heard ? *listener.Heard : listener.Types == kEveryType ? ~uint64_t{0} : listener.Types; });
        reach_ = reach;
        reachStale_ = false;
        return reach;
    }
    [[gnu::noinline]] void Deliver(const domain::BattleTriggerEvent& event, uint64_t bit) {
        if (reachStale_ && (Gather() & bit) == 0) return;
        battle_.ForEach([&](const BattleListener& listener) {
            // A listener given its types is passed over the same way for any other.
            if (listener.Heard ? (*listener.Heard & bit) == 0 : listener.Types != kEveryType && !Hears(listener.Types, event.Type)) return;
            try {
                listener.Fn(event);
            } catch (...) {
                detail::LogSubscriberFailure("BattleTrigger", std::current_exception());
            }
        });
    }
    HandlerList<BattleListener> battle_;
    uint64_t reach_ = 0;
    bool reachStale_ = false;
    ObserverStream<const MetaTriggerEvent&> meta_{"MetaTrigger"};
    MetaTriggerBus oneShot_;
    ObserverStream<std::string_view, int32_t> currency_{"ChangeCurrency"};
    ObserverStream<const domain::Relics*> relics_{"RelicsChanged"};
    ObserverStream<> reloaded_{"SpecDataReloaded"};
    ObserverStream<domain::CardBhCountType> dynamicCount_{"DynamicCountChanged"};
};

}  // namespace cb::managers
