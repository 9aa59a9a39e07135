// The lobby's stand-in for the run's contexts, member by member: every battle, hand, map and
// presentation part is none, the creature lists are the shared empty ones, the card list and the
// battle log are its own, the managers are the manager object's, an effect's sound goes to the
// sound service, and the three in-run card operations are refused naming themselves.

#include "run/context/NullGameContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/LifetimeScopes.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/card/Card.h"
#include "managerobject/Managers.h"
#include "managers/assets/AddressableManager.h"
#include "managers/config/IODatabaseManager.h"
#include "managers/observer/ObserverManager.h"
#include "managers/sound/SoundManager.h"
#include "managers/time/TimeManager.h"
#include "managers/tutorial/TutorialSignalHub.h"
#include "managers/userdata/UserDataManager.h"
#include "player/user/UserBuddyData.h"
#include "tests/fixtures/ManagerObjectFixture.h"
#include "tests/fixtures/UiFrameworkFakes.h"

namespace cb::run {
namespace {

using managerobject::Managers;

// Adds nothing to the base fixture. Tests that go through Managers::Instance() assert it is
// non-null before they dereference it; the last two build their contexts directly and need no
// managers.
class NullGameContextTest : public testsupport::ManagerObjectFixture {};

// A member that must answer none: its name and whether it did.
struct NoneMember {
    // Borrowed, not copied: the table below fills it with string literals, which live for the
    // whole program.
    const char* Name;
    // A predicate rather than a value, because the members don't share one return type: most give
    // pointers of different classes, and one gives an optional that is tested with has_value().
    std::function<bool(NullGameContext&)> IsNone;
};

TEST_F(NullGameContextTest, EveryBattleHandMapAndPresentationPartIsNone) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    std::unique_ptr<NullGameContext> context = app::MakeNullGameContext(*managers);
    // The lambdas capture nothing and get the context when they are called, so the table doesn't
    // depend on any one context. GameUserData has two rows because the name is reached both on
    // NullGameContext itself and, through the cast, on its IBattleContext base; each form has to
    // answer null. A new member that answers none needs a row here to be covered.
    const std::vector<NoneMember> members{
        {"Player", [](NullGameContext& c) { return c.Player() == nullptr; }},
        {"Caster", [](NullGameContext& c) { return c.Caster() == nullptr; }},
        {"BattleHandler", [](NullGameContext& c) { return c.BattleHandler() == nullptr; }},
        {"UICardHands", [](NullGameContext& c) { return c.UICardHands() == nullptr; }},
        {"CardInsertHandler", [](NullGameContext& c) { return c.CardInsertHandler() == nullptr; }},
        {"GameProceduralMapHandler", [](NullGameContext& c) { return c.GameProceduralMapHandler() == nullptr; }},
        {"Summoner", [](NullGameContext& c) { return c.Summoner() == nullptr; }},
        {"GameUserData", [](NullGameContext& c) { return c.GameUserData() == nullptr; }},
        {"GameUserData (battle form)", [](NullGameContext& c) { return static_cast<domain::IBattleContext&>(c).GameUserData() == nullptr; }},
        {"Spirits", [](NullGameContext& c) { return c.Spirits() == nullptr; }},
        {"AllyRoster", [](NullGameContext& c) { return c.AllyRoster() == nullptr; }},
        {"DungeonRandom", [](NullGameContext& c) { return c.DungeonRandom() == nullptr; }},
        {"IntentFactory", [](NullGameContext& c) { return c.IntentFactory() == nullptr; }},
        {"CombatFx", [](NullGameContext& c) { return c.CombatFx() == nullptr; }},
        {"Camera", [](NullGameContext& c) { return c.Camera() == nullptr; }},
        {"Picker", [](NullGameContext& c) { return c.Picker() == nullptr; }},
        {"RewardFx", [](NullGameContext& c) { return c.RewardFx() == nullptr; }},
        {"EffectSettings", [](NullGameContext& c) { return c.EffectSettings() == nullptr; }},
        {"AutoPlay", [](NullGameContext& c) { return c.AutoPlay() == nullptr; }},
        {"Telemetry", [](NullGameContext& c) { return c.Telemetry() == nullptr; }},
        {"RewardTables", [](NullGameContext& c) { return c.RewardTables() == nullptr; }},
        {"CardTemplate", [](NullGameContext& c) { return c.CardTemplate("Strike") == nullptr; }},
        {"CurrentChapterDungeonCode", [](NullGameContext& c) { return !c.CurrentChapterDungeonCode().has_value(); }},
    };
    // EXPECT rather than ASSERT, so one member that answers something doesn't hide the rest; the
    // streamed name tells which row failed.
    for (const NoneMember& member : members) EXPECT_TRUE(member.IsNone(*context)) << member.Name;
}

// Two contexts are made from the same managers because one alone can't show whether a list or log
// is shared or its own.
TEST_F(NullGameContextTest, TheListsAreEmptyTheCreatureListSharedAndTheLogItsOwn) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    std::unique_ptr<NullGameContext> first = app::MakeNullGameContext(*managers);
    std::unique_ptr<NullGameContext> second = app::MakeNullGameContext(*managers);
    EXPECT_TRUE(first->AliveEnemies().empty());
    EXPECT_TRUE(first->AllyBuddies().empty());
    // Compares addresses, not contents: two separate empty lists would be equal by value and prove
    // nothing about sharing.
    EXPECT_EQ(&first->AllyBuddies(), &second->AllyBuddies());
    EXPECT_TRUE(first->Cards().empty());
    // Needed before the next check, which would also pass if this log were null and the other one
    // were not.
    ASSERT_NE(first->Log(), nullptr);
    EXPECT_NE(first->Log(), second->Log());
    // Nothing to act on: these change nothing.
    first->SetActiveCaster(nullptr);
    // Passes by returning normally: a throw here would fail the test.
    first->HandleDefeat();
    EXPECT_EQ(first->Caster(), nullptr);
}

TEST_F(NullGameContextTest, TheManagersAreTheManagerObjectsOwn) {
    Managers* managers = Managers::Instance();
    ASSERT_NE(managers, nullptr);
    std::unique_ptr<NullGameContext> context = app::MakeNullGameContext(*managers);
    // These checks compare addresses, so an equal but separate manager would fail them.
    EXPECT_EQ(context->Time(), &managers->TimeInstance());
    EXPECT_EQ(context->Observer(), &managers->ObserverInstance());
    EXPECT_EQ(context->IODatabase(), &managers->IODatabaseInstance());
    EXPECT_EQ(context->Tutorial(), &managers->TutorialSignalInstance());
    EXPECT_EQ(context->Addressable(), &managers->AddressableInstance());
    // The context hands out the spec manager's lookup, not the manager itself, so the comparison
    // is with Lookup().
    EXPECT_EQ(context->Spec(), managers->SpecInstance().Lookup());
    // The player records as a run reads them: the user-data manager's own.
    ASSERT_NE(context->UserData(), nullptr);
    // A second UserDataRunRecords is built over the same manager just for this comparison. It is a
    // temporary that lives until the full expression ends, so what Formation() gives is compared
    // while it still exists.
    EXPECT_EQ(context->UserData()->Formation(), UserDataRunRecords(managers->UserDataInstance()).Formation());
}

TEST_F(NullGameContextTest, AnEffectsSoundGoesToTheSoundServiceAndWithoutOneNowhere) {
    // Declared before the context that is given its address, so it is destroyed after it.
    ui::test::SoundRecorder sound;
    NullGameContext::Managers forwarded;
    // The one manager set here; PlaySfx has to work without the others being filled in.
    forwarded.Sound = &sound;
    NullGameContext context(forwarded);
    context.PlaySfx("sfx_click");
    // Comparing the whole vector also catches a sound played twice or under a changed name.
    EXPECT_EQ(sound.effects, std::vector<std::string>{"sfx_click"});

    // With no managers given, PlaySfx has to return quietly and the manager getters have to answer
    // null.
    NullGameContext silent({});
    silent.PlaySfx("sfx_click");
    EXPECT_EQ(silent.Time(), nullptr);
    EXPECT_EQ(silent.UserData(), nullptr);
}

TEST_F(NullGameContextTest, TheInRunCardOperationsAreRefusedNamingThemselves) {
    // Built without managers, so the refusals can't depend on any of them.
    NullGameContext context({});
    // A real card made from a default row, so the pointer operations are refused for a non-null
    // argument too.
    domain::Card card{tables::CardRow{}};
    // Pairs the exact message with the call that must produce it. The lambdas hold references to
    // the context and card above, which outlive this table.
    const std::vector<std::pair<std::string, std::function<void()>>> operations{
        {"NullGameContext: InGame-only operation (InstanceCard)", [&] { (void)context.InstanceCard(card); }},
        {"NullGameContext: InGame-only operation (DestroyCard)", [&] { context.DestroyCard(&card); }},
        {"NullGameContext: InGame-only operation (AddBattleInsertedCard)", [&] { context.AddBattleInsertedCard(&card); }},
    };
    for (const auto& [message, operation] : operations) {
        try {
            operation();
            // Reached only when the operation returns instead of throwing. The failure is
            // non-fatal, so the remaining operations are still tried.
            ADD_FAILURE() << message << ": not refused";
        } catch (const std::logic_error& e) {
            // The whole text is compared, so each operation must name itself and not a neighbour.
            // An exception that is not a logic_error isn't caught here and fails the test.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // A refused insert must leave no card behind.
    EXPECT_TRUE(context.Cards().empty());
}

}  // namespace
}  // namespace cb::run
