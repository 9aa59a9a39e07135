// Room rewards: the reward over its row, the behaviour classes as authored in JSON, and takes
// against a recording reward screen and doubles of the run.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/pool/IconAtlas.h"
#include "domain/relic/Booty.h"
#include "domain/relic/reward/BootyBehaviorCardSelect.h"
#include "domain/relic/reward/BootyBehaviorCardSelectFixed.h"
#include "domain/relic/reward/BootyBehaviorCardSelectRoute.h"
#include "domain/relic/reward/BootyBehaviorTakeCurrency.h"
#include "domain/relic/reward/BootyBehaviorTakeOutgameCurrency.h"
#include "domain/relic/reward/BootyBhCardGrant.h"
#include "domain/relic/reward/BootyBhMana.h"
#include "domain/relic/reward/BootyBhRelics.h"
#include "domain/relic/reward/RewardBehaviorRegistration.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorRoundTripProbe.h"
#include "tests/domain/relic/reward/RewardFixture.h"
#include "tests/fixtures/RunFixture.h"

namespace cb::domain {
namespace {

using namespace cb::domain::testing;
using cb::log::Level;
using tables::CardRoute;
using Strings = std::vector<std::string>;

// Both statics are built on the first call and then shared by the whole test program, so
// registration runs exactly once. Tests that need a registry without classes make a local one
// instead of emptying this one, since a change here would reach the tests that run later.
tables::BehaviorTypeRegistry& RewardRegistry() {
    static tables::BehaviorTypeRegistry registry;
    static const bool filled = RegisterRewardBehaviors(registry);
    (void)filled;
    return registry;
}

// The Id is fixed at 7, and the load check test looks for "row 7 (Typo)" in the log, so changing
// it here breaks that expectation. The JSON goes into the cell as given, which lets tests pass
// empty or unreadable text.
tables::BootyRow RewardRow(const std::string& code, const std::string& json) {
    tables::BootyRow row;
    row.Id = 7;
    row.CodeName = code;
    row.BehaviorJson = json;
    return row;
}

// The json argument is the whole cell, so behaviours are written inside a list, and an empty
// string stands for a cell left blank. The text resolver is left empty because the tests using
// this helper don't look at texts.
std::shared_ptr<const Booty> MakeBooty(const std::string& json, const std::string& code = "Reward") {
    return std::make_shared<const Booty>(Booty::FromSpec(RewardRow(code, json), {}, &RewardRegistry()));
}

// Carries no state. Takes hand the slot back to the screen by pointer, so its address is what a
// test can compare.
struct Slot final : IBootySlot {};

// ---- the classes as authored ----

TEST(RoomRewardClasses, EveryClassReadsUnderItsSimpleNameWithItsFields) {
    EXPECT_TRUE(RewardRegistry().Errors().empty());
    // Adding or removing a reward class means changing this number and the cases below together,
    // because the end of the test compares the names read with the same list.
    EXPECT_EQ(RewardBehaviorClasses().size(), 11u);
    struct Case {
        const char* Json;
        // The casts inside these checks are reference casts, so an object of the wrong class
        // throws std::bad_cast and fails the test instead of returning false.
        std::function<bool(BootyBehavior&)> Holds;
    };
    const Case cases[] = {
        {R"({"$type":"BootyBehaviorCardSelect","count":3})", [](BootyBehavior& b) { return dynamic_cast<BootyBehaviorCardSelect&>(b).count == 3; }},
        {R"({"$type":"BootyBehaviorCardSelect"})", [](BootyBehavior& b) { return dynamic_cast<BootyBehaviorCardSelect&>(b).count == 1; }},
        {R"({"$type":"BootyBehaviorCardSelectEliteBoss","count":2})",
         [](BootyBehavior& b) { return dynamic_cast<BootyBehaviorCardSelect&>(b).count == 2 && b.ClassInfo().Name == "BootyBehaviorCardSelectEliteBoss"; }},
        {R"({"$type":"BootyBehaviorCardSelectRoute","route":"Dagger","count":2})",
         [](BootyBehavior& b) {
             auto& r = dynamic_cast<BootyBehaviorCardSelectRoute&>(b);
             return r.route == CardRoute::Dagger && r.count == 2;
         }},
        {R"({"$type":"BootyBehaviorCardSelectFixed","card1":"A","card3":"C"})",
         [](BootyBehavior& b) {
             // card2 is left out of the JSON on purpose: a gap between two named cards must read
             // as an empty string and must not shift card3 forward.
             auto& f = dynamic_cast<BootyBehaviorCardSelectFixed&>(b);
             return f.card1 == "A" && f.card2.empty() && f.card3 == "C";
         }},
        {R"({"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":10,"maxValue":20})",
         [](BootyBehavior& b) {
             auto& c = dynamic_cast<BootyBehaviorTakeCurrency&>(b);
             return c.currencyCode == "Gold" && c.minValue == 10 && c.maxValue == 20;
         }},
        {R"({"$type":"BootyBehaviorTakeOutgameCurrency","currencyCode":"Gem","minValue":1,"maxValue":2,"takeImmediately":true})",
         [](BootyBehavior& b) {
             auto& c = dynamic_cast<BootyBehaviorTakeOutgameCurrency&>(b);
             return c.currencyCode == "Gem" && c.minValue == 1 && c.maxValue == 2 && c.takeImmediately;
         }},
        {R"({"$type":"BootyBhCardEnhance"})", [](BootyBehavior& b) { return b.ClassInfo().Name == "BootyBhCardEnhance"; }},
        {R"({"$type":"BootyBhCardRemove"})", [](BootyBehavior& b) { return b.ClassInfo().Name == "BootyBhCardRemove"; }},
        {R"({"$type":"BootyBhMana"})", [](BootyBehavior& b) { return dynamic_cast<BootyBhMana&>(b).count == 0; }},
        {R"({"$type":"BootyBhRelics","relicPoolCodes":["Lamp","Bell"]})",
         [](BootyBehavior& b) { return dynamic_cast<BootyBhRelics&>(b).relicPoolCodes == Strings{"Lamp", "Bell"}; }},
        {R"({"$type":"BootyBhCardGrant","cards":["A","B"]})",
         [](BootyBehavior& b) { return dynamic_cast<BootyBhCardGrant&>(b).cards == Strings{"A", "B"}; }},
    };
    std::set<std::string> named;
    for (const auto& c : cases) {
        // The contract reads lists, so the single object is wrapped in brackets to give a list of
        // one.
        auto read = tables::BehaviorJsonContract::TryDeserializeList<BootyBehavior>(std::string("[") + c.Json + "]", RewardRegistry());
        // These two are ASSERTs because the next steps index Value[0], which would be out of
        // bounds after a failed or empty read.
        ASSERT_TRUE(read.Ok()) << c.Json << ": " << read.Error;
        ASSERT_EQ(read.Value.size(), 1u) << c.Json;
        EXPECT_TRUE(c.Holds(*read.Value[0])) << c.Json;
        named.insert(read.Value[0]->ClassInfo().Name);
    }
    // The twelve cases give eleven names, since BootyBehaviorCardSelect appears twice, with and
    // without its count. The set removes that repeat, so a registered class without a case makes
    // the sizes differ.
    EXPECT_EQ(named.size(), RewardBehaviorClasses().size());  // every class was read by name
    cb::log::LogCapture capture;
    EXPECT_TRUE(tables::BehaviorRoundTripProbe::RunTypeUniverseSweep(RewardRegistry()).Passed());
}

// ---- the reward over its row ----

TEST(Booty, TextsAreLocalizedWithTheRowAsFallbackAndLineBreaksInTheDescription) {
    tables::BootyRow row = RewardRow("Gold", "");
    row.DisplayName = "Gold";
    // The C++ literal holds a backslash followed by the letter n, two characters as a table cell
    // would carry them. The reward must turn that pair into one real line break.
    row.Description = "Take it\\nnow";
    // Only the display name key is answered. The description falls through to the fallback, which
    // shows that the row's own text is used key by key and not just when there is no resolver.
    const TextResolver texts = [](std::string_view key, std::string_view fallback) {
        return key == "Booty.Gold.DisplayName" ? std::string("골드") : std::string(fallback);
    };
    const Booty booty = Booty::FromSpec(row, texts, &RewardRegistry());
    EXPECT_EQ(booty.DisplayName(), "골드");
    EXPECT_EQ(booty.Description(), "Take it\nnow");
    // Without a resolver the row's text is used directly.
    EXPECT_EQ(Booty::FromSpec(row).DisplayName(), "Gold");
}

TEST(Booty, IconFallsBackToTheFirstGradeSpriteAndAllowedRoomsAreExactNames) {
    struct NamedSprite final : core::IIconSprite {
        explicit NamedSprite(std::string n) : name(std::move(n)) {}
        std::string_view Name() const override { return name; }
        std::string name;
    };
    // The source knows just "chest_0", so the row's key "chest" can only succeed through the
    // fallback that appends the first grade suffix.
    core::IconAtlas::Bind([](std::string_view atlas, std::string_view name) -> core::IconSpritePtr {
        if (atlas == "Booty" && name == "chest_0") return std::make_shared<NamedSprite>("chest_0");
        return nullptr;
    });
    tables::BootyRow row = RewardRow("Chest", "");
    row.IconKey = "chest";
    // " Elite " is accepted after trimming, "boss" is dropped because its case differs from the
    // enum name, and the empty entry is dropped too. That leaves Elite and Treasure, in the order
    // authored.
    row.AllowedRoomTypes = std::vector<std::string>{" Elite ", "boss", "Treasure", ""};
    const Booty booty = Booty::FromSpec(row);
    ASSERT_NE(booty.Icon(), nullptr);
    EXPECT_EQ(booty.Icon()->Name(), "chest_0");
    row.IconKey = "";
    EXPECT_EQ(Booty::FromSpec(row).Icon(), nullptr);
    // The binding is set through a static call and outlives this test's reward, so it is replaced
    // with an empty source before the test ends. The icon checks have to come before this line.
    core::IconAtlas::Bind({});
    EXPECT_EQ(booty.AllowedRoomTypes(), (std::vector<MapRoomType>{MapRoomType::Elite, MapRoomType::Treasure}));
    EXPECT_TRUE(booty.IsAllowedAt(MapRoomType::Treasure));
    EXPECT_FALSE(booty.IsAllowedAt(MapRoomType::Boss));
}

// The code is compared with case, so "gold" does not match "Gold". An out-game grant of the same
// code does not count either, and a reward with no behaviour answers false.
TEST(Booty, GrantsCurrencyOnlyForTheRunCurrencyGrantOfThatCode) {
    EXPECT_TRUE(MakeBooty(R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold"}])")->GrantsCurrency("Gold"));
    EXPECT_FALSE(MakeBooty(R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold"}])")->GrantsCurrency("gold"));
    EXPECT_FALSE(MakeBooty(R"([{"$type":"BootyBehaviorTakeOutgameCurrency","currencyCode":"Gold"}])")->GrantsCurrency("Gold"));
    EXPECT_FALSE(MakeBooty("")->GrantsCurrency("Gold"));
}

TEST(Booty, ARewardWithoutBehaviourCanStillBeTakenSoTheScreenCloses) {
    // Three ways to end up without a behaviour: a blank cell, an empty list, and a type name that
    // is not registered. In each the take must still report "end", even with a null context, or
    // the reward screen would wait for a slot that never finishes.
    for (const char* json : {"", "[]", R"([{"$type":"NoSuchReward"}])"}) {
        cb::log::LogCapture capture;
        const auto booty = MakeBooty(json);
        EXPECT_EQ(booty->Behavior(), nullptr) << json;
        RecordingView view;
        Slot slot;
        booty->TakeStart(&view, &slot, nullptr);
        EXPECT_EQ(view.Kinds(), (Strings{"end"})) << json;
    }
}

TEST(Booty, ABadCellIsReportedAtLoadWithRowAndColumnAndReadOnlyOnce) {
    const tables::BootyRow rows[] = {RewardRow("Good", R"([{"$type":"BootyBhMana","count":1}])"),
                                     RewardRow("Typo", R"([{"$type":"BootyBhManna"}])"), RewardRow("Empty", "")};
    cb::log::LogCapture capture;
    // Only the misspelled type counts as bad. The blank cell of the third row is a valid reward
    // without behaviour, so the result is 1 and not 2.
    EXPECT_EQ(Booty::CheckRows(rows, RewardRegistry()), 1);
    EXPECT_EQ(capture.Count(Level::Error, "row 7 (Typo), column BehaviorJson"), 1);
    const auto typo = std::make_shared<const Booty>(Booty::FromSpec(rows[1], {}, &RewardRegistry()));
    // The first call reads the cell, fails and writes the warning. The second must return the
    // remembered null, which is why one warning is expected after two calls.
    EXPECT_EQ(typo->Behavior(), nullptr);
    EXPECT_EQ(typo->Behavior(), nullptr);
    EXPECT_EQ(capture.Count(Level::Warning, "'Typo'"), 1);  // not read again
    tables::BehaviorTypeRegistry empty;
    // With an empty registry every type name would look unknown, so the check reports nothing
    // instead of flagging good rows such as the first one.
    EXPECT_EQ(Booty::CheckRows(rows, empty), 0);  // nothing registered yet: nothing to check against
}

TEST(Booty, ACountOverrideGoesToAClonesOwnBehaviour) {
    const auto shared = MakeBooty(R"([{"$type":"BootyBehaviorCardSelect"}])");
    const auto clone = shared->CloneForCountOverride();
    ASSERT_NE(clone->Behavior(), nullptr);
    // The clone needs a behaviour object of its own. If the pointer were shared, the override to 3
    // below would also change the reward that other takes use.
    EXPECT_NE(clone->Behavior(), shared->Behavior());
    EXPECT_TRUE(clone->Behavior()->TryOverrideCount(3));
    EXPECT_EQ(clone->CodeName(), shared->CodeName());

    RunDoubles d;
    // One card is offered, and it can be picked again in later rounds, so the number of copies in
    // the deck equals the number of rounds played.
    d.picker.offer = MakeCards({{"A"}});
    RecordingView view;
    Slot slot;
    clone->TakeStart(&view, &slot, &d.context);
    shared->TakeStart(&view, &slot, &d.context);
    EXPECT_EQ(d.picker.selectCounts, (std::vector<int32_t>{3, 1}));  // the shared reward keeps its count of 1
    // Three rounds from the clone and one from the shared reward add four copies of A.
    EXPECT_EQ(d.run.deck.size(), 4u);

    // A reward that takes no count refuses it and stays as it was.
    const auto gold = MakeBooty(R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":5,"maxValue":5}])");
    const auto goldClone = gold->CloneForCountOverride();
    EXPECT_FALSE(goldClone->Behavior()->TryOverrideCount(3));
    // The mana reward has no count in its cell, yet it accepts an override. Refusal depends on the
    // behaviour class and not on whether the count was authored.
    EXPECT_TRUE(MakeBooty(R"([{"$type":"BootyBhMana"}])")->Behavior()->TryOverrideCount(2));
}

// Count clones made one after another from one reward: each has a behaviour of its own with its
// own count, a later one is made as the cell reads (not with an earlier clone's count), and the
// shared reward keeps its own; a reward that takes no count, or whose cell does not read, gives
// none every time, the cell's warning written at each ask as before.
TEST(Booty, EveryCountCloneTakesItsOwnCountOverTheCellsRead) {
    const auto shared = MakeBooty(R"([{"$type":"BootyBehaviorCardSelect"}])");
    // The order 3, 2, 3 matters: the middle clone would show a count left over from the first, and
    // the last repeats an earlier count.
    const std::vector<std::shared_ptr<const Booty>> clones = {shared->WithCountOverride(3), shared->WithCountOverride(2),
                                                              shared->WithCountOverride(3)};
    for (const auto& clone : clones) {
        ASSERT_NE(clone, nullptr);
        ASSERT_NE(clone->Behavior(), nullptr);
        EXPECT_NE(clone->Behavior(), shared->Behavior());
        EXPECT_EQ(clone->CodeName(), shared->CodeName());
    }
    // Two clones with the same count still own separate behaviours, so clones must not be shared
    // by count.
    EXPECT_NE(clones[0]->Behavior(), clones[2]->Behavior());

    RunDoubles d;
    d.picker.offer = MakeCards({{"A"}});
    RecordingView view;
    Slot slot;
    for (const auto& clone : clones) clone->TakeStart(&view, &slot, &d.context);
    shared->TakeStart(&view, &slot, &d.context);
    EXPECT_EQ(d.picker.selectCounts, (std::vector<int32_t>{3, 2, 3, 1}));

    const auto gold = MakeBooty(R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":5,"maxValue":5}])");
    // A refused count gives a null reward here, unlike CloneForCountOverride, where the clone
    // exists and its behaviour refuses. It is asked twice so that a remembered result cannot
    // change the second answer.
    EXPECT_EQ(gold->WithCountOverride(3), nullptr);
    EXPECT_EQ(gold->WithCountOverride(3), nullptr);

    const auto broken = MakeBooty(R"([{"$type":"NoSuchBootyBehavior"}])");
    // Limited to this thread so that log lines written elsewhere cannot disturb the warning count.
    cb::log::LogCapture capture(cb::log::LogCapture::Scope::ThisThread);
    EXPECT_EQ(broken->WithCountOverride(2), nullptr);
    EXPECT_EQ(broken->WithCountOverride(2), nullptr);
    size_t warnings = 0;
    for (const auto& entry : capture.Entries()) warnings += entry.Message.find("does not read") != std::string::npos ? 1 : 0;
    // One warning for each of the two asks. This differs from Behavior(), which reads the cell
    // once and stays quiet afterwards.
    EXPECT_EQ(warnings, 2u);
}

// ---- takes ----

TEST(RoomRewardCardSelect, OptionsOfTheThreeChoices) {
    struct Case {
        const char* Json;
        bool ExcludeNormal;
        bool EnforceGradeGate;
        std::optional<CardRoute> Forced;
    };
    // The elite and boss choice turns both switches the other way: normal cards are left out and
    // the grade gate is off. A route of "None" must arrive as no forced route at all, giving the
    // same options as the plain choice.
    const Case cases[] = {
        {R"([{"$type":"BootyBehaviorCardSelect"}])", false, true, std::nullopt},
        {R"([{"$type":"BootyBehaviorCardSelectEliteBoss"}])", true, false, std::nullopt},
        {R"([{"$type":"BootyBehaviorCardSelectRoute","route":"Power"}])", false, true, CardRoute::Power},
        {R"([{"$type":"BootyBehaviorCardSelectRoute","route":"None"}])", false, true, std::nullopt},
    };
    for (const auto& c : cases) {
        RunDoubles d;
        RecordingView view;
        Slot slot;
        MakeBooty(c.Json)->TakeStart(&view, &slot, &d.context);
        const auto& o = d.picker.lastOptions;
        EXPECT_EQ(o.ExcludeNormal, c.ExcludeNormal) << c.Json;
        EXPECT_EQ(o.EnforceGradeGate, c.EnforceGradeGate) << c.Json;
        EXPECT_EQ(o.ForcedRoute, c.Forced) << c.Json;
        EXPECT_TRUE(o.ExcludeCommon) << c.Json;
        EXPECT_TRUE(o.Cancelable) << c.Json;
        EXPECT_EQ(o.HighOddsLastRounds, 0) << c.Json;
        EXPECT_EQ(o.HintGuaranteeFromRound, 0) << c.Json;
        // The picker gets the screen's own destroy token, so closing the reward screen also
        // cancels a choice that is still open.
        EXPECT_EQ(d.picker.lastToken, view.destroy.Token()) << c.Json;
    }
}

TEST(RoomRewardCardSelect, ThePickedCopyReachesTheRelicsAndTheSlotEndsAfterThePresentation) {
    RunDoubles d;
    d.run.AddRelics(*MakeRunRelic("Lamp"));
    d.run.AddRelics(*MakeRunRelic("Bell"));
    // Adding relics during setup writes to the same journal, so it is cleared to leave only what
    // the take does. The other tests that compare the journal do the same.
    d.run.journal.clear();
    d.run.livingBuddies = 1;
    d.picker.offer = MakeCards({{"A"}});
    // The gate keeps the presentation unfinished until SetResult, which lets the test look at the
    // state between the card being added and the slot ending.
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBehaviorCardSelect"}])")->TakeStart(&view, &slot, &d.context);
    ASSERT_EQ(d.run.deck.size(), 1u);
    Card* copy = d.run.deck[0].get();
    for (const auto& relic : d.run.relics) {
        ASSERT_EQ(relic->cardsHeard.size(), 1u);
        // Relics must hear the copy that sits in the deck, not the offered card. Otherwise a relic
        // that changes the card would change an object the run does not hold.
        EXPECT_EQ(relic->cardsHeard[0], copy);
        EXPECT_EQ(relic->tokensHeard[0], view.destroy.Token());
    }
    // The card joins the deck first, then the relics hear of it in the order they were obtained,
    // and the buddy cards are drawn last.
    EXPECT_EQ(d.run.journal, (Strings{"AddCard A", "BootyCardGet Lamp A", "BootyCardGet Bell A", "DrawBuddyRewardCards"}));
    EXPECT_TRUE(view.events.empty());  // the buddy presentation still runs
    d.fx.gate->SetResult();
    // Completing the gate resumes the waiting take inside the SetResult call, so the event can be
    // checked at once.
    ASSERT_EQ(view.Kinds(), (Strings{"end"}));
    EXPECT_EQ(view.events[0].second, &slot);
}

TEST(RoomRewardCardSelect, ClosingWithoutACardStillTakesTheSlotAndNoContextEndsIt) {
    RunDoubles d;
    d.picker.offer = MakeCards({{"A"}});
    // The picker closes before any card is picked. For card selection this still uses up the slot,
    // so "end" is expected, whereas backing out of a deck edit gives "cancel".
    d.picker.closeAfter = 0;
    RecordingView view;
    Slot slot;
    const auto booty = MakeBooty(R"([{"$type":"BootyBehaviorCardSelect"}])");
    booty->TakeStart(&view, &slot, &d.context);
    EXPECT_TRUE(d.run.deck.empty());
    EXPECT_EQ(view.Kinds(), (Strings{"end"}));
    RecordingView alone;
    booty->TakeStart(&alone, &slot, nullptr);
    EXPECT_EQ(alone.Kinds(), (Strings{"end"}));
}

TEST(RoomRewardCardSelect, AScreenDestroyedDuringThePresentationIsNotCalledAgain) {
    RunDoubles d;
    d.run.livingBuddies = 1;
    d.picker.offer = MakeCards({{"A"}});
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBehaviorCardSelect"}])")->TakeStart(&view, &slot, &d.context);
    // Destroying the screen cancels its token first; from then on the take must not call it
    // (the object may already be gone), even though this double still answers IsAlive.
    view.destroy.Cancel();
    d.fx.gate->SetResult();
    EXPECT_TRUE(view.events.empty());
}

TEST(RoomRewardCardSelect, RelicsHearNoTokenOnceTheScreenIsGone) {
    RunDoubles d;
    d.run.AddRelics(*MakeRunRelic("Lamp"));
    RecordingView view;
    // The notice is built once and called twice. It must look at the screen when it is called, not
    // when it is made: the first call passes on the screen's token, and the second, with the
    // screen gone, passes one that cannot be cancelled.
    const auto notice = BootyBehavior::OnSelectCard(&view, &d.context, view.destroy.Token());
    const auto card = MakeCard({"A"});
    Card* copy = d.run.Hold(card);
    notice(*copy);
    view.alive = false;
    notice(*copy);
    const auto& tokens = d.run.relics[0]->tokensHeard;
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_TRUE(tokens[0].CanBeCanceled());
    EXPECT_FALSE(tokens[1].CanBeCanceled());
    BootyBehavior::OnSelectCard(&view, nullptr, {})(*copy);  // no context: nothing to tell
    EXPECT_EQ(tokens.size(), 2u);
}

TEST(RoomRewardFixed, OffersTheNamedCardsThatExist) {
    RunDoubles d;
    d.tables.cards = {{"A", MakeCard({"A"})}, {"C", MakeCard({"C"})}};
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBehaviorCardSelectFixed","card1":"A","card2":"Missing","card3":"C"}])")->TakeStart(&view, &slot, &d.context);
    // The code without a card is skipped and the rest keep their authored order, so A, Missing, C
    // becomes A, C.
    EXPECT_EQ(d.picker.fixedCalls, (Strings{"SelectFixed cancelable A C"}));
    ASSERT_EQ(d.run.deck.size(), 1u);
    // The deck must hold a copy, because the table's card is shared and would otherwise pick up
    // changes made during a run.
    EXPECT_NE(d.run.deck[0].get(), d.tables.cards["A"].get());
    EXPECT_EQ(view.Kinds(), (Strings{"end"}));
}

TEST(RoomRewardCurrency, AmountsComeFromTheRewardStreamWithinTheirRange) {
    std::set<int32_t> seen;
    for (int32_t seed = 0; seed < 200; ++seed) {
        RunDoubles d;
        // A fresh set of streams per seed starts at position zero, so the positions checked below
        // count the draws of this one take.
        DungeonRandom random(seed);
        d.context.random = &random;
        d.tables.currencies = {{"Gold", MakeCurrency("Gold")}};
        RecordingView view;
        Slot slot;
        MakeBooty(R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":10,"maxValue":20}])")
            ->TakeStart(&view, &slot, &d.context);
        const auto amount = static_cast<int32_t>(d.run.currencies["Gold"]);
        seen.insert(amount);
        EXPECT_EQ(view.Kinds(), (Strings{"end"}));
        const auto positions = random.Positions();
        // Exactly one draw from the Booty stream and none from CardPool. An extra draw, or one
        // from another stream, would shift later results of the same seed.
        EXPECT_EQ(positions[static_cast<size_t>(DungeonSeedType::Booty)], 1);
        EXPECT_EQ(positions[static_cast<size_t>(DungeonSeedType::CardPool)], 0);
        // The same seed draws the same amount.
        DungeonRandom again(seed);
        EXPECT_EQ(again.Range(DungeonSeedType::Booty, 10, 20), amount);
    }
    EXPECT_EQ(*seen.begin(), 10);
    // The upper bound is exclusive: 10 to 20 gives 10 through 19, which is ten distinct amounts.
    // Two hundred seeds are enough for both ends and all values between to appear.
    EXPECT_EQ(*seen.rbegin(), 19);
    EXPECT_EQ(seen.size(), 10u);
}

TEST(RoomRewardCurrency, FixedAmountsMissingCurrenciesAndBadRanges) {
    struct Case {
        const char* Name;
        const char* Json;
        std::map<std::string, int64_t> Run;
        std::map<std::string, int64_t> Outgame;
        int LoggedErrors;
    };
    // Equal bounds pay that amount, so 15 and 15 give 15. Reversed bounds of 9 and 5 pay the
    // minimum, 9, and log one error. An unknown currency or a zero amount pays nothing without an
    // error, and the out-game grant is recorded apart from the run's currencies.
    const Case cases[] = {
        {"equal bounds", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":15,"maxValue":15}])", {{"Gold", 15}}, {}, 0},
        {"unknown currency", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Mud","minValue":5,"maxValue":9}])", {}, {}, 0},
        {"nothing authored", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold"}])", {}, {}, 0},
        {"bounds reversed", R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":9,"maxValue":5}])", {{"Gold", 9}}, {}, 1},
        {"out-game, paid later", R"([{"$type":"BootyBehaviorTakeOutgameCurrency","currencyCode":"Gem","minValue":3,"maxValue":3}])", {}, {{"Gem", 3}}, 0},
    };
    for (const auto& c : cases) {
        cb::log::LogCapture capture;
        RunDoubles d;
        DungeonRandom random(1);
        d.context.random = &random;
        d.tables.currencies = {{"Gold", MakeCurrency("Gold")}, {"Gem", MakeCurrency("Gem")}};
        RecordingView view;
        Slot slot;
        MakeBooty(c.Json)->TakeStart(&view, &slot, &d.context);
        // Copied into the same map type as the expected value. The comparison covers the keys too,
        // so a grant of zero must not leave an entry with amount 0 behind.
        std::map<std::string, int64_t> run(d.run.currencies.begin(), d.run.currencies.end());
        EXPECT_EQ(run, c.Run) << c.Name;
        EXPECT_EQ(d.run.outgame, c.Outgame) << c.Name;
        EXPECT_EQ(view.Kinds(), (Strings{"end"})) << c.Name;
        EXPECT_EQ(capture.Count(Level::Error), c.LoggedErrors) << c.Name;
    }
}

TEST(RoomRewardCurrency, WithoutTheRunStreamsTheUnseededSourceDraws) {
    RunDoubles d;
    d.tables.currencies = {{"Gold", MakeCurrency("Gold")}};
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBehaviorTakeCurrency","currencyCode":"Gold","minValue":10,"maxValue":20}])")->TakeStart(&view, &slot, &d.context);
    // No random streams are set in the context, so the amount cannot be repeated and only its
    // range, 10 up to but not including 20, can be checked.
    EXPECT_GE(d.run.currencies["Gold"], 10);
    EXPECT_LT(d.run.currencies["Gold"], 20);
}

TEST(RoomRewardMana, NoCountGrantsNothingAndTheSlotStillEnds) {
    RunDoubles d;
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBhMana"}])")->TakeStart(&view, &slot, &d.context);
    // The double starts with 3 mana. A count of 0 leaves it there and plays no effect, and the
    // later take with a count of 2 raises it to 5.
    EXPECT_EQ(d.hands.initMana, 3);
    EXPECT_TRUE(d.fx.calls.empty());
    EXPECT_EQ(view.Kinds(), (Strings{"end"}));
    MakeBooty(R"([{"$type":"BootyBhMana","count":2}])")->TakeStart(&view, &slot, &d.context);
    EXPECT_EQ(d.hands.initMana, 5);
}

TEST(RoomRewardDeckEdit, AChosenCardTakesTheSlotAndABackOutGivesItBack) {
    struct Case {
        const char* Json;
        std::optional<size_t> Answer;
        bool Fail;
        const char* Expected;
    };
    // An answer takes the slot and no answer gives it back. A picker that fails counts as backing
    // out, so the player keeps the reward, and the failure is logged once.
    const Case cases[] = {
        {R"([{"$type":"BootyBhCardEnhance"}])", 0, false, "end"},
        {R"([{"$type":"BootyBhCardEnhance"}])", std::nullopt, false, "cancel"},
        {R"([{"$type":"BootyBhCardEnhance"}])", std::nullopt, true, "cancel"},
        {R"([{"$type":"BootyBhCardRemove"}])", 0, false, "end"},
        {R"([{"$type":"BootyBhCardRemove"}])", std::nullopt, false, "cancel"},
    };
    for (const auto& c : cases) {
        cb::log::LogCapture capture;
        RunDoubles d;
        tables::CardRow row;
        row.CardCode = "Strike";
        d.run.Hold(std::make_shared<const Card>(row, std::vector<CardAbility>(2)));
        d.picker.answer = c.Answer;
        d.picker.fail = c.Fail;
        RecordingView view;
        Slot slot;
        MakeBooty(c.Json)->TakeStart(&view, &slot, &d.context);
        EXPECT_EQ(view.Kinds(), (Strings{c.Expected})) << c.Json;
        EXPECT_EQ(d.picker.lastToken, view.destroy.Token()) << c.Json;
        EXPECT_EQ(capture.Count(Level::Error, "picker broke"), c.Fail ? 1 : 0) << c.Json;
    }
}

TEST(RoomRewardDeckEdit, AChoiceEndingAfterTheScreenIsGoneLeavesItAlone) {
    RunDoubles d;
    // The pending source leaves the choice open after TakeStart returns, so the screen can go away
    // before the answer arrives.
    d.picker.pending = std::make_unique<CompletionSource<Card*>>();
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBhCardRemove"}])")->TakeStart(&view, &slot, &d.context);
    view.destroy.Cancel();
    d.picker.pending->SetResult(nullptr);
    EXPECT_TRUE(view.events.empty());
    // A screen that says it is gone is left alone too.
    RecordingView hidden;
    // A new source is needed because the first one has already been completed. This time the token
    // stays uncancelled and only IsAlive answers false, so the two guards are checked separately.
    d.picker.pending = std::make_unique<CompletionSource<Card*>>();
    MakeBooty(R"([{"$type":"BootyBhCardRemove"}])")->TakeStart(&hidden, &slot, &d.context);
    hidden.alive = false;
    d.picker.pending->SetResult(nullptr);
    EXPECT_TRUE(hidden.events.empty());
}

TEST(RoomRewardRelics, OneUnownedRelicOfTheListOrOfTheRandomPool) {
    {
        RunDoubles d;
        DungeonRandom random(4);
        d.context.random = &random;
        d.tables.relics = {{"Lamp", MakeRunRelic("Lamp")}, {"Bell", MakeRunRelic("Bell")}};
        d.run.AddRelics(*MakeRunRelic("Lamp"));
        d.run.journal.clear();
        RecordingView view;
        Slot slot;
        MakeBooty(R"([{"$type":"BootyBhRelics","relicPoolCodes":["Lamp","Nope","Bell"]}])")->TakeStart(&view, &slot, &d.context);
        ASSERT_EQ(d.run.availabilityCalls.size(), 1u);
        // Nope names no relic, so Lamp and Bell remain. Lamp stays in the pool although it is
        // owned, because leaving out owned relics is up to the availability call.
        EXPECT_EQ(d.run.availabilityCalls[0].Pool.size(), 2u);  // codes that name no relic are left out
        EXPECT_EQ(d.run.availabilityCalls[0].Count, 1);
        EXPECT_EQ(d.run.availabilityCalls[0].Random, &random);
        // The new relic joins the run and then gets its game start call, since the run's own start
        // has already passed when a reward is taken.
        EXPECT_EQ(d.run.journal, (Strings{"AddRelics Bell", "GameStart Bell"}));
        EXPECT_EQ(d.fx.calls, (Strings{"RelicObtain Bell"}));
        EXPECT_EQ(view.Kinds(), (Strings{"end"}));
    }
    {
        RunDoubles d;
        d.run.randomPool = {MakeRunRelic("Pooled")};
        RecordingView view;
        Slot slot;
        MakeBooty(R"([{"$type":"BootyBhRelics"}])")->TakeStart(&view, &slot, &d.context);
        // An empty pool is how the reward asks for the run's random pool. Using at() makes the
        // test fail with an exception if no availability call was made.
        EXPECT_TRUE(d.run.availabilityCalls.at(0).Pool.empty());
        EXPECT_EQ(d.fx.calls, (Strings{"RelicObtain Pooled"}));
    }
}

TEST(RoomRewardRelics, NothingLeftToGiveStillTakesTheSlot) {
    RunDoubles d;
    d.tables.relics = {{"Lamp", MakeRunRelic("Lamp")}};
    // The only relic on the list is already owned, so nothing is left to hand out. The slot must
    // still end, with no effect played, and so must the later take without a context.
    d.run.AddRelics(*MakeRunRelic("Lamp"));
    d.run.journal.clear();
    RecordingView view;
    Slot slot;
    const auto booty = MakeBooty(R"([{"$type":"BootyBhRelics","relicPoolCodes":["Lamp"]}])");
    booty->TakeStart(&view, &slot, &d.context);
    EXPECT_TRUE(d.run.journal.empty());
    EXPECT_TRUE(d.fx.calls.empty());
    booty->TakeStart(&view, &slot, nullptr);
    EXPECT_EQ(view.Kinds(), (Strings{"end", "end"}));
}

TEST(RoomRewardCardGrant, EachCardJoinsAsItsOwnCopyAndTheSlotEndsAfterThePresentation) {
    RunDoubles d;
    d.run.AddRelics(*MakeRunRelic("Lamp"));
    d.run.journal.clear();
    d.tables.cards = {{"A", MakeCard({"A"})}, {"B", MakeCard({"B"})}};
    d.fx.gate = std::make_unique<CompletionSource<void>>();
    const auto booty = MakeBooty(R"([{"$type":"BootyBhCardGrant","cards":["A","Missing","B"]}])");
    RecordingView view;
    Slot slot;
    booty->TakeStart(&view, &slot, &d.context);
    // Relics hear about A before B is added, so each notice sees the deck as it stands right after
    // its own card. The code without a card is skipped.
    EXPECT_EQ(d.run.journal, (Strings{"AddCard A", "BootyCardGet Lamp A", "AddCard B", "BootyCardGet Lamp B"}));
    // Both cards are shown in a single presentation, started after the last one has joined.
    EXPECT_EQ(d.fx.calls, (Strings{"CardsObtain A B"}));
    EXPECT_TRUE(view.events.empty());
    d.fx.gate->SetResult();
    EXPECT_EQ(view.Kinds(), (Strings{"end"}));
    // A second take of the shared reward hands out new copies, never the first take's objects.
    d.fx.gate.reset();
    booty->TakeStart(&view, &slot, &d.context);
    ASSERT_EQ(d.run.deck.size(), 4u);
    std::set<Card*> distinct;
    for (const auto& c : d.run.deck) distinct.insert(c.get());
    EXPECT_EQ(distinct.size(), 4u);
    EXPECT_EQ(d.run.relics[0]->cardsHeard, (std::vector<Card*>{d.run.deck[0].get(), d.run.deck[1].get(), d.run.deck[2].get(), d.run.deck[3].get()}));
}

TEST(RoomRewardCardGrant, AFailedPresentationIsLoggedAndStillEndsTheSlot) {
    cb::log::LogCapture capture;
    RunDoubles d;
    d.tables.cards = {{"A", MakeCard({"A"})}};
    // The cards join the deck before the presentation starts, so its failure costs the player
    // nothing: the card stays, the error is logged and the slot ends.
    d.fx.failCardsObtain = true;
    RecordingView view;
    Slot slot;
    MakeBooty(R"([{"$type":"BootyBhCardGrant","cards":["A"]}])")->TakeStart(&view, &slot, &d.context);
    EXPECT_EQ(d.run.deck.size(), 1u);
    EXPECT_EQ(view.Kinds(), (Strings{"end"}));
    EXPECT_EQ(capture.Count(Level::Error, "(TakeStart)"), 1);
}

TEST(RoomRewardCardGrant, NoCardsOrNoRunEndAtOnce) {
    RunDoubles d;
    RecordingView view;
    Slot slot;
    // Two separate ways out: here the list of cards is empty, and below the card exists but there
    // is no run to receive it. Neither may start a presentation.
    MakeBooty(R"([{"$type":"BootyBhCardGrant"}])")->TakeStart(&view, &slot, &d.context);
    d.tables.cards = {{"A", MakeCard({"A"})}};
    MakeBooty(R"([{"$type":"BootyBhCardGrant","cards":["A"]}])")->TakeStart(&view, &slot, nullptr);
    EXPECT_EQ(view.Kinds(), (Strings{"end", "end"}));
    EXPECT_TRUE(d.fx.calls.empty());
    EXPECT_TRUE(d.run.deck.empty());
}

TEST(RoomRewardRelicNotice, AFailingRelicIsLoggedAndTheOthersStillHear) {
    cb::log::LogCapture capture;
    RunDoubles d;
    // The failing relic is added first on purpose. If it came last, the other would have heard
    // already and the test would not show that the loop goes on after a failure.
    d.run.AddRelics(*MakeRunRelic("Broken"));
    d.run.AddRelics(*MakeRunRelic("Fine"));
    d.run.relics[0]->failBootyCardGet = true;
    Card* copy = d.run.Hold(MakeCard({"A"}));
    BootyBehavior::FireBootyCardGetRelics(copy, &d.context, {});
    EXPECT_EQ(d.run.relics[1]->cardsHeard, (std::vector<Card*>{copy}));
    EXPECT_EQ(capture.Count(Level::Error, "FireBootyCardGetRelics"), 1);
}

}  // namespace
}  // namespace cb::domain
