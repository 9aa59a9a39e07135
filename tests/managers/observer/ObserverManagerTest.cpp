#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "managers/observer/ObserverManager.h"
#include "platform/base/Log.h"

namespace cb::managers {
namespace {

using tables::BattleTrigger;

domain::BattleTriggerEvent Trigger(BattleTrigger type, int64_t amount = 0) {
    domain::BattleTriggerEvent event;
    event.Type = type;
    event.Amount = amount;
    return event;
}

// A service that keeps no reach of its own (a test's recorder, say) is handed every trigger the
// emit is given, whatever its type, in the order they came.
TEST(ObserverManagerTest, AServiceThatKeepsNoReachIsHandedEveryTrigger) {
    class Recorder final : public domain::IObserverService {
    public:
        Subscription OnBattleTriggerObs(std::function<void(const domain::BattleTriggerEvent&)>) override { return {}; }
        void EmitDynamicCountChanged(domain::CardBhCountType) override {}
        Subscription OnDynamicCountChangedObs(std::function<void(domain::CardBhCountType)>) override { return {}; }
        std::vector<BattleTrigger> handed;

    protected:
        void DeliverBattleTrigger(const domain::BattleTriggerEvent& event) override { handed.push_back(event.Type); }
    } recorder;
    // The first type, a common one, the last bit of the reach and two past it.
    const std::vector<BattleTrigger> types = {BattleTrigger::None, BattleTrigger::Draw, static_cast<BattleTrigger>(63),
                                              static_cast<BattleTrigger>(64), static_cast<BattleTrigger>(200)};
    domain::IObserverService& service = recorder;
    for (const BattleTrigger type : types) service.EmitBattleTrigger(Trigger(type));
    EXPECT_EQ(recorder.handed, types);
}

// A hub with nobody listening passes every trigger over; the first listener that may hear one is
// called for it from the next trigger on, whatever passed over before it joined.
TEST(ObserverManagerTest, ATriggerPassedOverBeforeAnyListenerReachesTheFirstThatJoins) {
    ObserverManager hub;
    std::vector<BattleTrigger> heard;
    hub.EmitBattleTrigger(Trigger(BattleTrigger::Draw));
    hub.EmitBattleTrigger(Trigger(BattleTrigger::ManaSpent));
    const Subscription sub = hub.OnBattleTriggerOfObs([&](const domain::BattleTriggerEvent& e) { heard.push_back(e.Type); },
                                                      {BattleTrigger::Draw});
    hub.EmitBattleTrigger(Trigger(BattleTrigger::ManaSpent));
    hub.EmitBattleTrigger(Trigger(BattleTrigger::Draw));
    EXPECT_EQ(heard, std::vector<BattleTrigger>{BattleTrigger::Draw});
}

TEST(ObserverManagerTest, AThrowingSubscriberIsLoggedAndTheOthersStillHearTheEvent) {
    log::LogCapture capture;
    ObserverManager hub;
    std::vector<std::string> heard;
    auto first = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { heard.push_back("first"); });
    auto thrower = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { throw std::runtime_error("boom"); });
    auto last = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent& e) { heard.push_back("last " + std::to_string(e.Amount)); });

    hub.EmitBattleTrigger(Trigger(BattleTrigger::ManaSpent, 3));

    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last 3"}));
    EXPECT_EQ(capture.Count(log::Level::Error, "[ObserverManager] BattleTrigger"), 1);
    EXPECT_TRUE(capture.Contains("boom"));
}

TEST(ObserverManagerTest, AListenerGivenTypesHearsOnlyTriggersOfThoseInItsPlace) {
    ObserverManager hub;
    std::vector<std::string> heard;
    auto first = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { heard.push_back("first"); });
    auto some = hub.OnBattleTriggerOfObs([&](const domain::BattleTriggerEvent&) { heard.push_back("some"); },
                                         {BattleTrigger::None, BattleTrigger::BuffApplied, BattleTrigger::DaggerExecute});
    auto none = hub.OnBattleTriggerOfObs([&](const domain::BattleTriggerEvent&) { heard.push_back("none"); }, {});
    auto last = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { heard.push_back("last"); });
    using Heard = std::vector<std::string>;
    const struct {
        BattleTrigger type;
        Heard heard;
    } cases[] = {
        {BattleTrigger::None, {"first", "some", "last"}},
        {BattleTrigger::BuffApplied, {"first", "some", "last"}},
        {BattleTrigger::DaggerExecute, {"first", "some", "last"}},
        {BattleTrigger::Draw, {"first", "last"}},
        {BattleTrigger::HandCardSelectPick, {"first", "last"}},
        {static_cast<BattleTrigger>(40), {"first", "last"}},  // no listed type has that value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        heard.clear();
        hub.EmitBattleTrigger(Trigger(c.type));
        EXPECT_EQ(heard, c.heard);
    }
    EXPECT_EQ(hub.BattleTriggerSubscriberCount(), 4u);
    some.Dispose();
    heard.clear();
    hub.EmitBattleTrigger(Trigger(BattleTrigger::BuffApplied));
    EXPECT_EQ(heard, (Heard{"first", "last"}));
    EXPECT_FALSE(hub.OnBattleTriggerOfObs({}, {BattleTrigger::Draw}).IsActive());
}

// A listener given a mask is judged by the mask as it reads when its turn comes in the delivery:
// an earlier listener that sets or clears the bit decides this very trigger.
TEST(ObserverManagerTest, AListenerGivenAMaskHearsOnlyTriggersWhoseBitItHoldsWhenItsTurnComes) {
    ObserverManager hub;
    uint64_t mask = 0;
    uint64_t setByFirst = 0;
    bool firstSets = false;
    std::vector<std::string> heard;
    auto first = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) {
        heard.push_back("first");
        if (firstSets) mask = setByFirst;
    });
    auto gated = hub.OnBattleTriggerWhileHeardObs([&](const domain::BattleTriggerEvent&) { heard.push_back("gated"); }, mask);
    auto last = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { heard.push_back("last"); });
    const auto bit = [](BattleTrigger type) { return uint64_t{1} << static_cast<uint32_t>(type); };
    using Heard = std::vector<std::string>;
    const Heard with{"first", "gated", "last"};
    const Heard without{"first", "last"};
    const struct {
        uint64_t mask;
        bool firstSets;
        BattleTrigger type;
        Heard heard;
    } cases[] = {
        {0, false, BattleTrigger::Draw, without},
        {bit(BattleTrigger::Draw), false, BattleTrigger::Draw, with},
        {bit(BattleTrigger::Draw), false, BattleTrigger::CardExecute, without},
        {bit(BattleTrigger::Draw) | bit(BattleTrigger::CardExecute), false, BattleTrigger::CardExecute, with},
        {bit(BattleTrigger::None), false, BattleTrigger::None, with},
        {uint64_t{1} << 63, false, static_cast<BattleTrigger>(63), with},
        {uint64_t{1} << 63, false, static_cast<BattleTrigger>(62), without},
        // A type past the mask's bits reaches a listener whose mask holds any bit.
        {bit(BattleTrigger::Draw), false, static_cast<BattleTrigger>(70), with},
        {0, false, static_cast<BattleTrigger>(70), without},
        // Set, respectively cleared, by the listener before it in the same delivery.
        {bit(BattleTrigger::Draw), true, BattleTrigger::Draw, with},
        {0, true, BattleTrigger::Draw, without},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " firstSets " << c.firstSets);
        firstSets = c.firstSets;
        setByFirst = c.mask;
        mask = c.firstSets ? ~c.mask : c.mask;
        heard.clear();
        hub.EmitBattleTrigger(Trigger(c.type));
        EXPECT_EQ(heard, c.heard);
    }
    EXPECT_EQ(hub.BattleTriggerSubscriberCount(), 3u);
    gated.Dispose();
    firstSets = false;
    mask = ~uint64_t{0};
    heard.clear();
    hub.EmitBattleTrigger(Trigger(BattleTrigger::Draw));
    EXPECT_EQ(heard, without);
    EXPECT_FALSE(hub.OnBattleTriggerWhileHeardObs({}, mask).IsActive());
}

// Listeners gated by masks alone (no listener hears every trigger, so a trigger none of the
// masks holds may end without a walk): each records its name and the trigger's value, and may
// act when called.
class MaskedListeners {
public:
    explicit MaskedListeners(ObserverManager& hub) : hub_(hub) {}
    // Listener `index` joins (its mask starts as given), calling `act` after recording itself.
    void Join(size_t index, uint64_t mask, std::function<void()> act = {}) {
        masks_[index] = mask;
        subs_[index] = hub_.OnBattleTriggerWhileHeardObs(
            [this, index, act = std::move(act)](const domain::BattleTriggerEvent& e) {
                heard.push_back(std::string(1, static_cast<char>('A' + index)) + std::to_string(static_cast<int>(e.Type)));
                if (act) act();
            },
            masks_[index]);
    }
    // What a mask's holder does: change it, then tell the hub.
    void SetMask(size_t index, uint64_t mask) {
        masks_[index] = mask;
        hub_.BattleTriggerMaskChanged();
    }
    void Leave(size_t index) { subs_[index].Dispose(); }
    std::vector<std::string> Emit(BattleTrigger type) {
        heard.clear();
        hub_.EmitBattleTrigger(Trigger(type));
        return heard;
    }
    std::vector<std::string> heard;

private:
    ObserverManager& hub_;
    uint64_t masks_[4] = {};
    Subscription subs_[4];
};

constexpr uint64_t Bit(BattleTrigger type) { return uint64_t{1} << static_cast<uint32_t>(type); }
constexpr BattleTrigger draw = BattleTrigger::Draw;        // 9
constexpr BattleTrigger play = BattleTrigger::CardExecute;  // 3

// A trigger nobody's mask holds reaches nobody; a listener that joins, a mask that changes and
// a listener that leaves are each heard from the next trigger on.
TEST(ObserverManagerTest, MaskedListenersHearTheTriggersTheirMasksHoldAfterEveryChange) {
    ObserverManager hub;
    MaskedListeners on(hub);
    using Heard = std::vector<std::string>;
    on.Join(0, 0);
    on.Join(1, Bit(play));
    EXPECT_EQ(on.Emit(draw), Heard{});
    EXPECT_EQ(on.Emit(play), Heard{"B3"});
    on.SetMask(0, Bit(draw));  // after a trigger passed both over
    EXPECT_EQ(on.Emit(draw), Heard{"A9"});
    on.SetMask(1, Bit(draw) | Bit(play));
    EXPECT_EQ(on.Emit(draw), (Heard{"A9", "B9"}));
    on.SetMask(0, 0);
    on.SetMask(1, Bit(play));
    EXPECT_EQ(on.Emit(draw), Heard{});
    on.Join(2, Bit(draw));  // joins once the hub knew nobody hears a draw
    EXPECT_EQ(on.Emit(draw), Heard{"C9"});
    // One leaves and one joins between two triggers: the newcomer hears, the one gone does not.
    on.Leave(2);
    on.Join(3, Bit(BattleTrigger::TurnEnd));  // 2, which no mask held before
    EXPECT_EQ(on.Emit(draw), Heard{});
    EXPECT_EQ(on.Emit(BattleTrigger::TurnEnd), Heard{"D2"});
    EXPECT_EQ(on.Emit(play), Heard{"B3"});
    on.Leave(1);
    EXPECT_EQ(on.Emit(play), Heard{});
    // A value past the masks' bits reaches every listener whose mask holds any bit.
    EXPECT_EQ(on.Emit(static_cast<BattleTrigger>(70)), Heard{"D70"});
    on.SetMask(3, 0);
    EXPECT_EQ(on.Emit(static_cast<BattleTrigger>(70)), Heard{});
    EXPECT_EQ(hub.BattleTriggerSubscriberCount(), 2u);
}

// What a listener changes while it is called reaches the rest of the same trigger as the masks
// read when each listener's turn comes: a later listener whose mask it set hears it, an earlier
// one from the next trigger on; one it subscribes hears only the next trigger; a trigger it
// raises reaches whoever hears that one, in subscription order, before the rest of its own.
TEST(ObserverManagerTest, ChangesMadeByAListenerReachTheRestOfTheTriggerInSubscriptionOrder) {
    using Heard = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(ObserverManager&, MaskedListeners&)> setUp;
        Heard first;
        Heard second;
    };
    const Case cases[] = {
        {"sets a later one's mask",
         [&](ObserverManager&, MaskedListeners& on) {
             on.Join(0, Bit(draw), [&on] { on.SetMask(2, Bit(draw)); });
             on.Join(1, 0);
             on.Join(2, 0);
         },
         {"A9", "C9"}, {"A9", "C9"}},
        {"sets an earlier one's mask",
         [&](ObserverManager&, MaskedListeners& on) {
             on.Join(0, 0);
             on.Join(1, Bit(draw), [&on] { on.SetMask(0, Bit(draw)); });
         },
         {"B9"}, {"A9", "B9"}},
        {"clears a later one's mask",
         [&](ObserverManager&, MaskedListeners& on) {
             on.Join(0, Bit(draw), [&on] { on.SetMask(1, 0); });
             on.Join(1, Bit(draw));
         },
         {"A9"}, {"A9"}},
        {"ends a later one",
         [&](ObserverManager&, MaskedListeners& on) {
             on.Join(0, Bit(draw), [&on] { on.Leave(2); });
             on.Join(1, Bit(draw));
             on.Join(2, Bit(draw));
         },
         {"A9", "B9"}, {"A9", "B9"}},
        {"subscribes another once",
         [&](ObserverManager&, MaskedListeners& on) {
             on.Join(0, Bit(draw), [&on, joined = false]() mutable {
                 if (!std::exchange(joined, true)) on.Join(1, Bit(draw));
             });
         },
         {"A9"}, {"A9", "B9"}},
        {"raises a trigger heard only by a later mask it just set",
         [&](ObserverManager& hub, MaskedListeners& on) {
             on.Join(0, Bit(draw), [&on, &hub] {
                 on.SetMask(2, Bit(play) | Bit(draw));
                 hub.EmitBattleTrigger(Trigger(play));
             });
             on.Join(1, Bit(draw));
             on.Join(2, 0);
         },
         {"A9", "C3", "B9", "C9"}, {"A9", "C3", "B9", "C9"}},
        {"ends an earlier one, then raises a trigger that one heard",
         [&](ObserverManager& hub, MaskedListeners& on) {
             on.Join(0, Bit(draw) | Bit(play));
             on.Join(1, Bit(draw), [&on, &hub] {
                 on.Leave(0);
                 hub.EmitBattleTrigger(Trigger(play));
             });
             on.Join(2, Bit(draw) | Bit(play));
         },
         {"A9", "B9", "C3", "C9"}, {"B9", "C3", "C9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObserverManager hub;
        MaskedListeners on(hub);
        c.setUp(hub, on);
        EXPECT_EQ(on.Emit(draw), c.first);
        EXPECT_EQ(on.Emit(draw), c.second);
    }
}

TEST(ObserverManagerTest, EveryStreamShieldsItsOtherSubscribersFromAThrowingOne) {
    log::LogCapture capture;
    ObserverManager hub;
    int heard = 0;
    auto throwAll = [](auto&&...) { throw std::logic_error("bad"); };
    auto countAll = [&](auto&&...) { ++heard; };
    std::vector<Subscription> subs;
    subs.push_back(hub.OnMetaTriggerObs(throwAll));
    subs.push_back(hub.OnMetaTriggerObs(countAll));
    subs.push_back(hub.OnChangeCurrencyObs(throwAll));
    subs.push_back(hub.OnChangeCurrencyObs(countAll));
    subs.push_back(hub.OnRelicsChangedObs(throwAll));
    subs.push_back(hub.OnRelicsChangedObs(countAll));
    subs.push_back(hub.OnSpecDataReloadedObs(throwAll));
    subs.push_back(hub.OnSpecDataReloadedObs(countAll));
    subs.push_back(hub.OnDynamicCountChangedObs(throwAll));
    subs.push_back(hub.OnDynamicCountChangedObs(countAll));

    hub.EmitMetaTrigger(MetaTrigger::ScreenTap);
    hub.EmitChangeCurrency("Gold", 5);
    hub.EmitRelicsChanged(nullptr);
    hub.EmitSpecDataReloaded();
    hub.EmitDynamicCountChanged(static_cast<domain::CardBhCountType>(3));

    EXPECT_EQ(heard, 5);
    EXPECT_EQ(capture.Count(log::Level::Error, "[ObserverManager]"), 5);
}

TEST(ObserverManagerTest, SubscribingAndUnsubscribingDuringAnEmitIsSafe) {
    ObserverManager hub;
    std::vector<std::string> heard;
    Subscription late;
    Subscription second;
    auto first = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) {
        heard.push_back("first");
        // Joins during the emit: hears only the next one.
        if (!late.IsActive()) late = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { heard.push_back("late"); });
        // Ends a later subscriber (and its captured state) during the emit: it hears nothing more.
        second.Dispose();
    });
    second = hub.OnBattleTriggerObs([&](const domain::BattleTriggerEvent&) { heard.push_back("second"); });

    hub.EmitBattleTrigger(Trigger(BattleTrigger::TurnStart));
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    hub.EmitBattleTrigger(Trigger(BattleTrigger::TurnEnd));
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "first", "late"}));
}

TEST(ObserverManagerTest, ASubscriberThatDropsItsOwnHandleDuringTheEmitIsSafe) {
    ObserverManager hub;
    int calls = 0;
    auto self = std::make_unique<Subscription>();
    *self = hub.OnChangeCurrencyObs([&](std::string_view, int32_t) {
        ++calls;
        self.reset();  // destroys the handle (and with it this very registration)
    });
    hub.EmitChangeCurrency("Gold", 1);
    hub.EmitChangeCurrency("Gold", 1);
    EXPECT_EQ(calls, 1);
}

TEST(ObserverManagerTest, StreamsAreHot) {
    ObserverManager hub;
    hub.EmitChangeCurrency("Gold", 1);
    std::vector<std::pair<std::string, int32_t>> heard;
    auto sub = hub.OnChangeCurrencyObs([&](std::string_view code, int32_t amount) { heard.emplace_back(std::string(code), amount); });
    hub.EmitChangeCurrency("Gem", -2);
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, int32_t>>{{"Gem", -2}}));
}

// The one-shot buffer: (emits, expected buffered count).
struct OneShotCase {
    const char* Name;
    std::vector<MetaTriggerEvent> Emits;
    size_t Buffered;
};

TEST(ObserverManagerTest, OneShotTriggersAreBufferedOncePerTriggerAndEqualPayload) {
    const std::vector<OneShotCase> cases = {
        {"same trigger, no payload twice", {{MetaTrigger::EnterRobby, {}}, {MetaTrigger::EnterRobby, {}}}, 1},
        {"two currency codes", {{MetaTrigger::OutgameCurrencyObtained, std::string("Gold")}, {MetaTrigger::OutgameCurrencyObtained, std::string("Gem")}}, 2},
        {"equal texts by content", {{MetaTrigger::OutgameCurrencyObtained, std::string("Gold")}, {MetaTrigger::OutgameCurrencyObtained, std::string("Gold")}}, 1},
        {"nothing differs from a text", {{MetaTrigger::BootySelected, {}}, {MetaTrigger::BootySelected, std::string()}}, 2},
        {"same payload, other trigger", {{MetaTrigger::EnterRobby, {}}, {MetaTrigger::ScreenTap, {}}}, 2},
        {"number by value", {{MetaTrigger::CampaignRewardClaimed, int64_t{7}}, {MetaTrigger::CampaignRewardClaimed, int64_t{7}}}, 1},
        {"mana payload by value",
         {{MetaTrigger::ManaExhaustedAfterCardUse, ManaExhaustedAfterCardUsePayload{"D1", 3}},
          {MetaTrigger::ManaExhaustedAfterCardUse, ManaExhaustedAfterCardUsePayload{"D1", 3}},
          {MetaTrigger::ManaExhaustedAfterCardUse, ManaExhaustedAfterCardUsePayload{"D1", 4}}},
         2},
    };
    for (const OneShotCase& c : cases) {
        ObserverManager hub;
        for (const MetaTriggerEvent& e : c.Emits) hub.EmitOneShotMetaTrigger(e.Type, e.Payload);
        EXPECT_EQ(hub.OneShotCount(), c.Buffered) << c.Name;
    }
}

TEST(ObserverManagerTest, AOneShotTriggerReachesALiveListenerAndAgainFromTheDrainInOrder) {
    ObserverManager hub;
    std::vector<std::string> live;
    auto sub = hub.OnMetaTriggerObs([&](const MetaTriggerEvent& e) { live.emplace_back(ToString(e.Type)); });
    hub.EmitOneShotMetaTrigger(MetaTrigger::EnterRobby);
    hub.EmitOneShotMetaTrigger(MetaTrigger::OutgameCurrencyObtained, std::string("Gold"));
    EXPECT_EQ(live, (std::vector<std::string>{"EnterRobby", "OutgameCurrencyObtained"}));

    std::vector<std::string> drained;
    hub.DrainOneShotMetaTriggers([&](MetaTrigger type, const MetaPayload& payload) {
        drained.push_back(std::string(ToString(type)) + (std::holds_alternative<std::string>(payload) ? ":" + std::get<std::string>(payload) : ""));
        // Buffered during the drain: stays for the next one.
        hub.EmitOneShotMetaTrigger(MetaTrigger::ScreenTap);
    });
    EXPECT_EQ(drained, (std::vector<std::string>{"EnterRobby", "OutgameCurrencyObtained:Gold"}));
    EXPECT_EQ(hub.OneShotCount(), 1u);
}

TEST(ObserverManagerTest, DrainWithoutAHandlerKeepsTheBufferAndClearDropsIt) {
    ObserverManager hub;
    hub.EmitOneShotMetaTrigger(MetaTrigger::EnterRobby);
    hub.DrainOneShotMetaTriggers({});
    EXPECT_EQ(hub.OneShotCount(), 1u);
    hub.ClearOneShotMetaTriggers();
    int calls = 0;
    hub.DrainOneShotMetaTriggers([&](MetaTrigger, const MetaPayload&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(ObserverManagerTest, ResetDynamicCountEndsOldSubscriptionsAndKeepsTheStreamForNewOnes) {
    ObserverManager hub;
    std::vector<std::string> heard;
    auto old = hub.OnDynamicCountChangedObs([&](domain::CardBhCountType) { heard.push_back("old"); });
    hub.ResetDynamicCount();
    auto fresh = hub.OnDynamicCountChangedObs([&](domain::CardBhCountType) { heard.push_back("new"); });
    hub.EmitDynamicCountChanged(static_cast<domain::CardBhCountType>(13));
    EXPECT_EQ(heard, (std::vector<std::string>{"new"}));
    old.Dispose();  // an ended handle disposes quietly
    EXPECT_EQ(hub.OnDynamicCountChangedObs([](domain::CardBhCountType) {}).IsActive(), true);
}

TEST(ObserverManagerTest, MetaTriggerNamesRoundTripAndTheUnusedValueHasNone) {
    for (int32_t v = 0; v <= 18; ++v) {
        const auto trigger = static_cast<MetaTrigger>(v);
        const auto name = ToString(trigger);
        if (v == 11) {
            EXPECT_TRUE(name.empty());
            continue;
        }
        ASSERT_FALSE(name.empty()) << v;
        EXPECT_EQ(MetaTriggerFromName(name), trigger);
    }
    EXPECT_FALSE(MetaTriggerFromName("Nope").has_value());
}

}  // namespace
}  // namespace cb::managers
