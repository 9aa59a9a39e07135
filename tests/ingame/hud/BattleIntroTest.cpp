// The battle intro of the content (Common/Battle and its animator): the clip each room type
// starts, its own stand-down once the clip has ended, the spawner's reuse of an idle intro, and
// a screenshot golden mid-intro.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/sceneutils/EngineHelperLookup.h"
#include "domain/dungeon/MapRoomType.h"
#include "ingame/hud/Battle.h"
#include "ingame/hud/BattleIntroSpawner.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Prefab.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "support/SourceTree.h"
#include "tests/fixtures/InGameHudScene.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/render/Golden.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

class BattleIntroTest : public text::testing::LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
        scene_ = std::make_unique<testfixtures::InGameHudScene>(CB_HUD_TEST_PACKAGE);
        ASSERT_TRUE(scene_->Ready()) << scene_->Error();
    }
    void TearDown() override {
        scene_.reset();
        LocalizationTest::TearDown();
    }

    // One intro object built from the content's intro document, as play builds it.
    platform::engine::GameObject* Make() {
        platform::assets::PrefabContext context;
        context.load = [this](const std::string& address) { return scene_->documents.ReadDocument(address); };
        context.text = [](const std::string& key) -> std::optional<std::string> { return text::ExtensionLocalization::Localize(key); };
        platform::assets::PrefabBuild made = platform::assets::BuildPrefab(scene_->world, BattleIntroSpawner::IntroRef, context);
        EXPECT_TRUE(made.Ok()) << (made.errors.empty() ? "" : made.errors.front().Text());
        if (made.root)
            if (auto* canvas = made.root->GetComponent<platform::ui::Canvas>()) canvas->SetScreenSize({1080, 2160});
        return made.root;
    }
    static std::string StateOf(const Battle& battle) {
        return battle.battleAnimator ? battle.battleAnimator->GetCurrentStateInfo().name : "(no animator)";
    }
    static bool Shows(const Battle& battle, const char* band) {
        for (int i = 0; i < battle.GetGameObject().ChildCount(); ++i) {
            const platform::engine::GameObject* child = battle.GetGameObject().Child(i);
            if (child->Name() == band) return child->ActiveSelf();
        }
        return false;
    }

    std::unique_ptr<testfixtures::InGameHudScene> scene_;
};

// Each battle room type starts its own clip; every other room type plays nothing, and its intro
// stands down at once.
TEST_F(BattleIntroTest, EachBattleRoomTypeStartsItsClipAndTheOthersPlayNothing) {
    struct Case {
        domain::MapRoomType type;
        std::string trigger;  // empty: nothing plays
    };
    const Case cases[] = {
        {domain::MapRoomType::Monster, "Basic"},  {domain::MapRoomType::Elite, "Elite"},   {domain::MapRoomType::Boss, "Boss"},
        {domain::MapRoomType::Mystery, ""},       {domain::MapRoomType::Rest, ""},         {domain::MapRoomType::Shop, ""},
        {domain::MapRoomType::Treasure, ""},      {domain::MapRoomType::Start, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(domain::ToString(c.type)));
        BattleIntroSpawner spawner([this] { return Make(); });
        spawner.StartBattle(c.type);
        Battle* battle = spawner.Last();
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->LastTrigger(), c.trigger);
        EXPECT_TRUE(battle->IsUsing());
        scene_->Frames(6);
        if (c.trigger.empty()) {
            EXPECT_EQ(StateOf(*battle), Battle::RestState);
            EXPECT_FALSE(battle->IsUsing()) << "an intro that plays nothing goes back at once";
            EXPECT_FALSE(battle->GetGameObject().ActiveSelf());
            continue;
        }
        EXPECT_EQ(StateOf(*battle), c.trigger);
        for (const char* band : {"Basic", "Elite", "Boss"}) EXPECT_EQ(Shows(*battle, band), c.trigger == band) << band;
        // Over the stage while the battle starts: it takes no tap away from the battle.
        const auto* title = core::EngineHelper::FindChildByPath<platform::ui::Label>(&battle->GetGameObject(), c.trigger + "/Title");
        ASSERT_NE(title, nullptr);
        EXPECT_FALSE(platform::ui::Canvas::GroupBlocksRaycasts(title->GetGameObject()));
        // Played out: back at rest, out of use and hidden.
        scene_->Frames(120);
        EXPECT_FALSE(battle->IsPlaying());
        EXPECT_FALSE(battle->IsUsing());
        EXPECT_FALSE(battle->GetGameObject().ActiveSelf());
    }
}

// The spawner hands the idle intro out again; one still playing is not taken from its battle.
TEST_F(BattleIntroTest, TheSpawnerReusesAnIdleIntroAndMakesAnotherOnlyWhileOneStillPlays) {
    BattleIntroSpawner spawner([this] { return Make(); });
    spawner.StartBattle(domain::MapRoomType::Monster);
    Battle* first = spawner.Last();
    ASSERT_NE(first, nullptr);
    scene_->Frames(150);
    ASSERT_FALSE(first->IsUsing());
    spawner.StartBattle(domain::MapRoomType::Boss);
    EXPECT_EQ(spawner.Last(), first);
    EXPECT_EQ(spawner.Made(), 1);
    scene_->Frames(6);
    EXPECT_EQ(StateOf(*first), "Boss");
    EXPECT_TRUE(first->GetGameObject().ActiveSelf());
    spawner.StartBattle(domain::MapRoomType::Elite);
    EXPECT_NE(spawner.Last(), first);
    EXPECT_EQ(spawner.Made(), 2);
    scene_->Frames(6);
    EXPECT_EQ(StateOf(*first), "Boss") << "the intro in use plays on";
    EXPECT_EQ(StateOf(*spawner.Last()), "Elite");

    // A reference that makes no object, or one without the intro component, starts nothing.
    BattleIntroSpawner missing([] { return nullptr; });
    missing.StartBattle(domain::MapRoomType::Boss);
    EXPECT_EQ(missing.Last(), nullptr);
    BattleIntroSpawner plain([this]() -> platform::engine::GameObject* { return &scene_->world.CreateGameObject("NotAnIntro"); });
    plain.StartBattle(domain::MapRoomType::Boss);
    EXPECT_EQ(plain.Last(), nullptr);
    EXPECT_EQ(plain.Made(), 1);
}

// A boss room's intro over the first turn's HUD, a third of a second in.
TEST_F(BattleIntroTest, ABossIntroMidwayMatchesItsGolden) {
    scene_->FirstTurn();
    BattleIntroSpawner spawner([this] { return Make(); });
    spawner.StartBattle(domain::MapRoomType::Boss);
    ASSERT_NE(spawner.Last(), nullptr);
    scene_->Frames(20);
    ASSERT_EQ(StateOf(*spawner.Last()), "Boss");
    const auto* title = core::EngineHelper::FindChildByPath<platform::ui::Label>(&spawner.Last()->GetGameObject(), "Boss/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Boss battle");
    scene_->Frame();
    EXPECT_EQ(platform::render::test::CheckGolden(scene_->surface.ReadPixels(), "hud_battle_intro_boss", 24, 0.002, "tests/ingame/hud/golden"), "");
}

}  // namespace
}  // namespace cb::ingame
