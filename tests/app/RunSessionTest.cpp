#include "tests/app/ShippedRunData.h"
#include "app/LogLanguage.h"
#include "app/RunSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/RunSimulateCommand.h"
#include "app/GameAudio.h"
#include "app/ShippedTables.h"
#include "catalog/lookup/SpecManager.h"
#include "app/InGameLifetimeScope.h"
#include "battle/table/UICardHands.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/Creature.h"
#include "ingame/hud/Battle.h"
#include "ingame/hud/BattleHud.h"
#include "ingame/hud/BattleIntroSpawner.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "platform/assets/Prefab.h"
#include "ui/framework/PrefabComponents.h"
#include "domain/dungeon/MapRoomType.h"
#include "run/controller/IBattleIntro.h"
#include "ingame/hud/BuffBar.h"
#include "ingame/hud/PlayerShieldView.h"
#include "ingame/hud/TurnBanner.h"
#include "core/stat/Stat.h"
#include "domain/creature/Stats.h"
#include "ingame/hud/UIRelics.h"
#include "ingame/hud/UltimateCharge.h"
#include "ingame/hud/UISpecialStack.h"
#include "ingame/hud/SpecialStack.h"
#include "ingame/scene/BehavioralProphesy.h"
#include "ingame/scene/DamageFloating.h"
#include "ingame/scene/StageOverlay.h"
#include "tests/fixtures/NamedIcons.h"
#include "tests/fixtures/NullAtlas.h"
#include "battle/queue/GameBattleHandler.h"
#include "domain/relic/RelicsBattleBonus.h"
#include "run/data/GameUserData.h"
#include "run/data/GameUserRuntime.h"
#include "run/field/BuddyBattleHandler.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/hand/CardInsertStage.h"
#include "ingame/hand/HandZoneView.h"
#include "platform/assets/Prefab.h"
#include "platform/ui/EventSystem.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Animator.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "ingame/stage/BattleCameraView.h"
#include "ingame/stage/CombatEffects.h"
#include "ingame/stage/StageEffects.h"
#include "managers/time/TimeManager.h"
#include "tests/fixtures/render/Golden.h"
#include "battle/queue/GameBattleHandler.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "profile/currency/ICurrencyChangeSource.h"
#include "run/context/IGameContext.h"
#include "run/controller/RunController.h"
#include "run/data/InGameCurrencyChangeSource.h"
#include "run/field/GameProceduralMapHandler.h"
#include "run/scene/InGameController.h"
#include "platform/loop/VirtualClock.h"
#include "platform/base/Log.h"
#include "platform/base/MemoryPreferences.h"
#include "managers/sound/SoundManager.h"
#include "platform/audio/SdlMixerBackend.h"
#include "domain/dungeon/RoomType.h"
#include "support/Corpus.h"

namespace cb::app {
namespace {

std::string Headless(RunWorld& world, int32_t seed) {
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    RunParams params;
    params.Seed = seed;
    EXPECT_TRUE(summary.Take(0, seed, world.PlayHeadless(params)));
    summary.Print();
    return out.str();
}

// A special card the sample buddy "Bram" has equipped, for the runs that test a buddy's ultimate.
void GiveBramHisUltimate(run::RunController& run) {
    static const domain::Card nova = [] {
        tables::CardRow row;
        row.Id = 9002;
        row.CardCode = "Nova";
        row.CardCategory = tables::CardCategory::Special;
        row.Charge = R"({"trigger": "TurnStart", "count": 30})";
        return domain::Card(std::move(row));
    }();
    ASSERT_NE(run.Context().GameUserData()->Runtime().AddBuddySpecialCard(nova, "Bram"), nullptr);
}

// The summary of the seed's run played headless with `hook` applied to the run before it enters
// its first step, as the scene's tests apply it before the HUD serves.
std::string HeadlessWith(RunWorld& world, int32_t seed, const std::function<void(run::RunController&)>& hook) {
    RunParams params;
    params.Seed = seed;
    auto run = world.Prepare(params);
    EXPECT_TRUE(run->Started());
    hook(run->Controller());
    run->Enter();
    platform::loop::VirtualClock clock(world.Frames(), 1000.0);
    bool ended = false;
    for (int frame = 0; frame < 2000000 && !ended; ++frame) {
        (void)clock.StepFrame();
        ended = run->Ended();
    }
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    EXPECT_TRUE(summary.Take(0, seed, run->Finish(ended)));
    summary.Print();
    return out.str();
}

// The shipped tables and the sample run's inputs, loaded once for the suite.
class RunSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shipped_ = new test::ShippedRunData(CB_APP_TEST_PACKAGE);
        ASSERT_TRUE(shipped_->Ok()) << shipped_->error;
        tables_ = shipped_->tables.get();
        inputs_ = shipped_->inputs.get();
        // The first run of `simulate --runs 1 --seed 1`, played while no other world's loop
        // holds this thread's scheduler.
        {
            RunWorld world(*tables_->Service().Lookup(), *inputs_);
            ASSERT_TRUE(world.PrimeChapterGraphs());
            headlessFirst_ = new std::string(Headless(world, SimulatedRunSeed(1, 0)));
        }
        // The same run with Bram's ultimate, one world at a time on this thread.
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        ASSERT_TRUE(world.PrimeChapterGraphs());
        headlessBramsUltimate_ = new std::string(HeadlessWith(world, SimulatedRunSeed(1, 0), GiveBramHisUltimate));
    }
    void SetUp() override {
        quiet_ = log::SetSink([](log::Level, std::string_view) {});
    }
    void TearDown() override { (void)log::SetSink(std::move(quiet_)); }
    log::Sink quiet_;
    static void TearDownTestSuite() {
        delete headlessFirst_;
        delete headlessBramsUltimate_;
        delete shipped_;
        shipped_ = nullptr;
    }

    // The summary line of one run played by `drive` (which runs the world's frames until the
    // run ends and says whether it did).
    template <class Drive>
    static std::string SummaryOf(int32_t seed, Drive drive) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        RunParams params;
        params.Seed = seed;
        auto run = world.Begin(params);
        EXPECT_TRUE(run->Started());
        const bool ended = drive(world, *run);
        std::ostringstream out, err;
        RunSummary summary(1, out, err);
        EXPECT_TRUE(summary.Take(0, seed, run->Finish(ended)));
        summary.Print();
        return out.str();
    }

    static test::ShippedRunData* shipped_;
    static ShippedTables* tables_;
    static RunInputs* inputs_;
    static std::string* headlessFirst_;
    static std::string* headlessBramsUltimate_;
};
std::string* RunSessionTest::headlessFirst_ = nullptr;
std::string* RunSessionTest::headlessBramsUltimate_ = nullptr;
test::ShippedRunData* RunSessionTest::shipped_ = nullptr;
ShippedTables* RunSessionTest::tables_ = nullptr;
RunInputs* RunSessionTest::inputs_ = nullptr;

// A window's frames are not the virtual clock's jumps: they come at the display's pace, of
// uneven length, and the game clock may run faster than real time (scaled time only, or the
// whole clock). The run must not notice.
TEST_F(RunSessionTest, ARunOnFramesOfAnyPaceAndSpeedIsTheHeadlessRun) {
    struct Pace {
        double FrameSeconds;
        float Speed;
        // Each frame's length varies by up to this share of it (a seeded jitter).
        double Jitter;
    };
    // `play --speed X` makes each frame's whole game time X times its real length: the last
    // pace is 40 times faster so, with unscaled waits (the buddies' pacing) 40 times shorter.
    const std::vector<Pace> paces = {
        {1.0 / 60, 1.0f, 0.0}, {1.0 / 60, 8.0f, 0.5}, {1.0 / 30, 40.0f, 0.9}, {1.0 / 144, 3.0f, 0.3}, {40.0 / 60, 1.0f, 0.3}};
    // The runs of `simulate --runs 8 --seed 1`: won and lost ones, some of many rooms.
    for (int32_t index = 0; index < 8; ++index) {
        const int32_t seed = SimulatedRunSeed(1, index);
        std::string expected;
        {
            RunWorld world(*tables_->Service().Lookup(), *inputs_);
            ASSERT_TRUE(world.PrimeChapterGraphs());
            expected = Headless(world, seed);
        }
        for (const Pace& pace : paces) {
            const std::string played = SummaryOf(seed, [&](RunWorld& world, PlayedRun& run) {
                platform::loop::VirtualClock clock(world.Frames(), 1000.0);
                world.Frames().SetTimeScale(pace.Speed);
                uint32_t jitter = static_cast<uint32_t>(seed) | 1u;
                for (int frame = 0; frame < 2000000; ++frame) {
                    jitter = jitter * 1664525u + 1013904223u;
                    const double share = (static_cast<double>(jitter >> 8) / static_cast<double>(1u << 24)) * 2.0 - 1.0;
                    (void)clock.Step(pace.FrameSeconds * (1.0 + pace.Jitter * share));
                    if (run.Ended()) return true;
                }
                return false;
            });
            EXPECT_EQ(played, expected) << "seed " << seed << " frame " << pace.FrameSeconds << " s, speed " << pace.Speed;
        }
    }
}

// ---- the in-game scene over a run of the world

// The stage's effect objects, noting each key the battles ask for.
class KeyNotingEffects final : public domain::IEffectObjectSource {
public:
    domain::IEffectObjectSource* inner = nullptr;
    std::map<std::string, int32_t> asked;
    platform::async::Task<domain::EffectInstance> InstantiateEffectAsync(std::string key, platform::async::CancellationToken ct) override {
        ++asked[key];
        return inner->InstantiateEffectAsync(std::move(key), std::move(ct));
    }
    void DestroyEffect(platform::engine::GameObject& object) override { inner->DestroyEffect(object); }
};

class InGameSceneTest : public RunSessionTest {
protected:
    void SetUp() override {
        RunSessionTest::SetUp();
        // The screen's texts in English, as `play` shows them.
        std::ostringstream languageErrors;
        language_ = LogLanguage::Bind(*tables_, "en", languageErrors);
        ASSERT_NE(language_, nullptr) << languageErrors.str();
        world_ = std::make_unique<RunWorld>(*tables_->Service().Lookup(), *inputs_);
        ASSERT_TRUE(world_->PrimeChapterGraphs());
        clock_.emplace(world_->Frames(), 100.0);
        engine_.emplace(world_->Frames(), scene_);
        root_ = &scene_.CreateGameObject("InGame");
        platform::engine::GameObject& ui = scene_.CreateGameObject("UIRoot", root_);
        creatures_ = &scene_.CreateGameObject("Creatures", &ui);
        creatures_->AddComponent<platform::ui::Canvas>();
        scene_.CreateGameObject("HUD", &ui).AddComponent<platform::ui::Canvas>();
        run::InGameServices services;
        services.SetUpRun = [this]() -> run::RunController* {
            RunParams params;
            params.Seed = seed_;
            // The battles play their effects on the stage and shake its camera, as in the window.
            effects_.inner = &stage_->Effects();
            params.EffectObjects = &effects_;
            params.Camera = &stage_->Camera();
            params.BattleIntro = intro_;
            played_ = world_->Prepare(params);
            if (!played_->Started()) return nullptr;
            stage_->Effects().BindLifetime(played_->Controller().Context().Lifetime());
            stage_->FollowCardPlays(played_->Controller().Context().CardTable());
            if (beforeServe_) beforeServe_(played_->Controller());
            hud_->Serve(played_->Controller().Context());
            return &played_->Controller();
        };
        controller_ = &root_->AddComponent<run::InGameController>(std::move(services));
        view_ = &root_->AddComponent<ingame::InGameSceneView>(*controller_);
        // The cards play the shipped creature motions, as in the window.
        const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
        ASSERT_EQ(view_->LoadMotions([&](const std::string& address) { return documents.ReadDocument(address); }), "");
        stage_ = &root_->AddComponent<ingame::BattleStageView>(*view_);
        stage_->SetLoader([documents](const std::string& address) { return documents.ReadDocument(address); });
        stage_->SetTime(&world_->Time());
        hud_ = &root_->AddComponent<ingame::BattleHud>();
    }
    void TearDown() override {
        scene_.Destroy(*root_);
        clock_->StepFrame();
        // A test that stops mid-run leaves the run's tasks waiting: they end while the run lives.
        world_->Frames().Scheduler().Shutdown();
        run::InGameController::ResetStatics();
        RunSessionTest::TearDown();
    }

    // The scene as the stage's screenshots show it: half the reference area, drawn headless.
    platform::render::Pixels Picture() {
        // The labels keep the fonts' metrics once drawn: the fonts outlive the scene.
        static const platform::render::Fonts fonts;
        platform::render::RenderOptions options = platform::render::test::HalfReferenceScreen(CB_APP_TEST_PACKAGE);
        options.background = ingame::InGameSceneView::Background();
        return platform::render::RenderToPixels(scene_, fonts, options).pixels;
    }
    std::unique_ptr<LogLanguage> language_;
    std::unique_ptr<RunWorld> world_;
    std::optional<platform::loop::VirtualClock> clock_;
    platform::engine::World scene_;
    std::optional<platform::engine::Engine> engine_;
    platform::engine::GameObject* root_ = nullptr;
    platform::engine::GameObject* creatures_ = nullptr;
    run::InGameController* controller_ = nullptr;
    ingame::InGameSceneView* view_ = nullptr;
    ingame::BattleHud* hud_ = nullptr;
    ingame::BattleStageView* stage_ = nullptr;
    KeyNotingEffects effects_;
    std::unique_ptr<PlayedRun> played_;
    int32_t seed_ = SimulatedRunSeed(1, 0);
    // What a test adds to the run before the HUD serves it.
    std::function<void(run::RunController&)> beforeServe_;
    // The battles' intro (none: no intro, as headless).
    run::IBattleIntro* intro_ = nullptr;
};



std::string HpText(const domain::Creature& creature) {
    return std::to_string(static_cast<int32_t>(creature.CurrentHp())) + " / " + std::to_string(static_cast<int32_t>(creature.MaxHp()));
}

// Every frame the cards show the field as it stands: the hero first, each standing enemy, their
// HP as it changes; a creature that falls loses its card.
TEST_F(InGameSceneTest, TheCardsMirrorTheFieldEveryFrame) {
    bool sawEnemies = false, sawChange = false;
    std::map<const domain::Creature*, std::string> lastHp;
    for (int frame = 0; frame < 200000 && !played_; ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    for (int frame = 0; frame < 400000 && !run.Ended() && !(sawEnemies && sawChange); ++frame) {
        clock_->StepFrame();
        const auto cards = view_->ShownCards();
        ASSERT_FALSE(cards.empty());
        EXPECT_EQ(cards.front()->Kind, ingame::CreatureCardKind::Hero);
        EXPECT_EQ(cards.front()->Shown, &run.Hero());
        const auto enemies = run.Context().AliveEnemies();
        size_t shownEnemies = 0;
        for (const ingame::CreatureCard* card : cards) {
            ASSERT_NE(card->Shown, nullptr);
            EXPECT_EQ(card->Hp->Text(), HpText(*card->Shown));
            if (card->Kind == ingame::CreatureCardKind::Enemy) {
                ++shownEnemies;
                EXPECT_NE(std::find(enemies.begin(), enemies.end(), card->Shown), enemies.end());
            }
            auto& before = lastHp[card->Shown];
            if (!before.empty() && before != card->Hp->Text()) sawChange = true;
            before = card->Hp->Text();
        }
        EXPECT_EQ(shownEnemies, enemies.size());
        sawEnemies = sawEnemies || shownEnemies > 0;
    }
    EXPECT_TRUE(sawEnemies);
    EXPECT_TRUE(sawChange);
    EXPECT_EQ(view_->ShownCards().front()->Name->Text(), "Hero");
    // The hero's colour, greyed while it waits for its turn on a battle stage.
    for (int i = 0; i < 100 && view_->ShownCards().front()->Move.Moving(); ++i) clock_->StepFrame();
    const run::BuddyBattleHandler& buddies = run.Buddies();
    const bool waiting = buddies.HasRunBuddies() && buddies.BattleStage() && buddies.StagedCode().has_value();
    const platform::ui::Color grey{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
    EXPECT_EQ(view_->ShownCards().front()->Face->GetColor(),
              ingame::InGameSceneView::TintOf(ingame::CreatureCardKind::Hero) * (waiting ? grey : platform::ui::Color::White()));
}

// What a bar should show for its creature: one entry per icon, in the buff list's order (the
// first buff of a stack code stands for its code), each the buff's code and count.
std::vector<std::string> ExpectedIcons(const domain::Creature& creature) {
    std::vector<std::string> icons;
    std::vector<std::string> stackCodes;
    const auto* list = dynamic_cast<const domain::CreatureBuffHandler*>(&creature.BuffHandler());
    if (!list) return icons;
    for (const auto& buff : list->Buffs()) {
        if (buff->IsEnding()) continue;
        const std::string code = buff->CodeName().str();
        if (!buff->IsIndependent() && !buff->IsCharge()) {
            if (std::find(stackCodes.begin(), stackCodes.end(), code) != stackCodes.end()) continue;
            stackCodes.push_back(code);
            if (buff->Stack() <= 0) continue;
        }
        icons.push_back(code + " " + ingame::BuffBarIcon::CountText(buff->IsIndependent(), buff->Stack()));
    }
    return icons;
}

// The buff bars follow the creatures' buff lists through a whole run: every standing creature
// with a card has its bar, showing one icon per buff shown, with its count, under its card.
TEST_F(InGameSceneTest, TheHudFollowsTheRunsBuffsRelicsAndTurnsThroughTheRun) {
    for (int frame = 0; frame < 200000 && !played_; ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    int32_t framesWithIcons = 0, mostIcons = 0;
    std::set<std::string> codesSeen;
    size_t mostRelics = 0;
    std::set<int32_t> turnsShown;
    std::set<std::string> shieldsShown;
    for (int frame = 0; frame < 400000 && !run.Ended(); ++frame) {
        clock_->StepFrame();
        // The relic bar holds the run's relics (risen ones move to the front), each with its
        // battle counter.
        const auto& relics = run.Context().GameUserData()->Runtime().Relics();
        const auto& buttons = hud_->Relics()->Buttons();
        ASSERT_EQ(buttons.size(), relics.size()) << "frame " << frame;
        for (const ingame::UIRelicButton* button : buttons) {
            const auto held = std::find_if(relics.begin(), relics.end(), [&](const auto& relic) { return relic.get() == button->Relic(); });
            ASSERT_NE(held, relics.end()) << "frame " << frame;
            const int32_t steps = domain::RelicsBattleBonus::CurrentSteps(**held, &run.Context());
            EXPECT_EQ(button->Badge()->Text(), domain::RelicsBattleBonus::FormatBadge(steps)) << "frame " << frame;
        }
        mostRelics = std::max(mostRelics, relics.size());
        // The shield panel shows the hero's shield (no card is aimed in an auto-played run).
        if (const domain::Stats* stats = run.Hero().GetStats(); stats && stats->shieldStat) {
            const std::string shield = ingame::PlayerShieldView::ShownText(stats->shieldStat->Value(), 0);
            ASSERT_EQ(hud_->Shield()->IsShown(), !shield.empty()) << "frame " << frame;
            if (!shield.empty()) {
                ASSERT_EQ(hud_->Shield()->ValueText()->Text(), shield) << "frame " << frame;
                shieldsShown.insert(shield);
            }
        }
        // The banner shows the battle's turn while a battle runs, and nothing between battles.
        const battle::GameBattleHandler* battle = run.Context().BattleHandler();
        const bool fighting = battle && battle->IsBattleRunning();
        ASSERT_EQ(hud_->Banner()->IsShown(), fighting) << "frame " << frame;
        if (fighting) {
            ASSERT_EQ(hud_->Banner()->ShownTurn(), battle->TurnCount()) << "frame " << frame;
            turnsShown.insert(battle->TurnCount());
        }
        for (const ingame::CreatureCard* card : view_->ShownCards()) {
            auto* creature = const_cast<domain::Creature*>(card->Shown);
            auto* bar = dynamic_cast<ingame::BuffBar*>(creature->BuffBar());
            if (!creature->IsAlive()) {
                // A fallen creature's bar went with its death.
                EXPECT_EQ(bar, nullptr) << "frame " << frame;
                continue;
            }
            ASSERT_NE(bar, nullptr) << "frame " << frame << " kind " << static_cast<int>(card->Kind);
            ASSERT_EQ(bar->BoundCreature(), creature);
            std::vector<std::string> shown;
            for (const ingame::BuffBarIcon* icon : bar->Icons()) {
                shown.push_back(icon->CodeName() + " " + icon->CountLabel()->Text());
                codesSeen.insert(icon->CodeName());
            }
            // Stack-type duplicates are ordered by their first instance in both lists.
            std::vector<std::string> expected = ExpectedIcons(*creature);
            std::sort(shown.begin(), shown.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(shown, expected) << "frame " << frame;
            mostIcons = std::max(mostIcons, static_cast<int32_t>(shown.size()));
            if (!shown.empty()) {
                ++framesWithIcons;
                // A frame after the views placed the card, the bar stands under it.
                const Vector2 at = platform::ui::RectTransform::Of(bar->GetGameObject()).AnchoredPosition();
                const Vector2 cardAt = platform::ui::RectTransform::Of(*card->Root).AnchoredPosition();
                EXPECT_FLOAT_EQ(at.x, cardAt.x);
                EXPECT_FLOAT_EQ(at.y, cardAt.y - ingame::InGameSceneView::CardHeight * 0.5f - ingame::BattleHud::BarGap);
            }
        }
    }
    EXPECT_TRUE(run.Ended());
    EXPECT_GT(framesWithIcons, 0);
    EXPECT_GE(mostIcons, 2);
    EXPECT_GE(codesSeen.size(), 2u);
    EXPECT_GE(mostRelics, 1u);
    EXPECT_GE(turnsShown.size(), 2u);
    EXPECT_FALSE(shieldsShown.empty());
}

// Through a run the allies' cards stand staged around the acting one, as the run's staging
// reads: the acting ally leftmost at its own colour and full size, on a battle stage every
// other one greyed; a change of actor eases the cards over, and ends at the new places.
TEST_F(InGameSceneTest, TheAlliesCardsStandStagedAroundTheActingAlly) {
    for (int frame = 0; frame < 200000 && !played_; ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    const platform::ui::Color grey{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
    // Who was staged in front, and who stood there once the cards had moved.
    std::set<std::string> actorsStaged, actorsSeen;
    int movingFrames = 0, checkedFrames = 0;
    for (int frame = 0; frame < 400000 && !run.Ended() && !(actorsStaged.size() >= 3 && actorsSeen.size() >= 2 && checkedFrames > 100);
         ++frame) {
        clock_->StepFrame();
        const run::BuddyBattleHandler& buddies = run.Buddies();
        if (!buddies.HasRunBuddies()) continue;
        actorsStaged.insert(buddies.StagedCode().value_or("@hero"));
        std::vector<const ingame::CreatureCard*> allies;
        bool moving = false;
        for (const ingame::CreatureCard* card : view_->ShownCards())
            if (card->Kind == ingame::CreatureCardKind::Hero || card->Kind == ingame::CreatureCardKind::Buddy) {
                if (card->Shown->IsAlive()) allies.push_back(card);
                moving = moving || card->Move.Moving();
            }
        if (moving) {
            ++movingFrames;
            continue;
        }
        const domain::Creature* acting = &run.Hero();
        if (buddies.StagedCode()) acting = buddies.GetResident(*buddies.StagedCode());
        if (!acting || !acting->IsAlive() || allies.size() < 2) continue;
        ++checkedFrames;
        actorsSeen.insert(buddies.StagedCode().value_or("@hero"));
        const auto x = [](const ingame::CreatureCard* card) { return platform::ui::RectTransform::Of(*card->Root).AnchoredPosition().x; };
        const ingame::CreatureCard* front = *std::min_element(allies.begin(), allies.end(), [&](auto* a, auto* b) { return x(a) < x(b); });
        ASSERT_EQ(front->Shown, acting) << "staged: " << buddies.StagedCode().value_or("@hero");
        for (const ingame::CreatureCard* card : allies) {
            const platform::ui::Color base = ingame::InGameSceneView::TintOf(card->Kind);
            const platform::ui::Color want = card == front || !buddies.BattleStage() ? base : base * grey;
            EXPECT_NEAR(card->Face->GetColor().r, want.r, 1e-4f);
            EXPECT_NEAR(card->Face->GetColor().g, want.g, 1e-4f);
            if (card == front) {
                EXPECT_EQ(card->Root->GetTransform().LocalScale().x, 1.0f);
            }
        }
    }
    // The hero and both buddies were staged in front; the hero and a buddy stood there after
    // the cards moved (a buddy's turn may end before its move does).
    EXPECT_EQ(actorsStaged, (std::set<std::string>{"@hero", "Bram", "Kitsu"}));
    EXPECT_TRUE(actorsSeen.contains("@hero"));
    EXPECT_GE(actorsSeen.size(), 2u);
    EXPECT_GT(movingFrames, 0);
    EXPECT_GT(checkedFrames, 100);
}

// A room's own enemies show at once at its battle's first turn; the enemies of its extra wave,
// joining the running battle, are hidden at first and fade in.
TEST_F(InGameSceneTest, AWavesEnemiesAreRevealedAndARoomsOwnShowAtOnce) {
    for (int frame = 0; frame < 200000 && !played_; ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    std::set<const domain::Creature*> roomsOwn, hidden, fading;
    bool sawFirstTurn = false;
    for (int frame = 0; frame < 400000 && !run.Ended() && !(hidden.size() >= 2 && !fading.empty()); ++frame) {
        clock_->StepFrame();
        const battle::GameBattleHandler* battle = run.Context().BattleHandler();
        const bool firstTurn = battle && battle->IsBattleRunning() && battle->IsPlayerTurn() && battle->TurnCount() == 1;
        for (const ingame::CreatureCard* card : view_->ShownCards()) {
            if (card->Kind != ingame::CreatureCardKind::Enemy) continue;
            if (firstTurn && hidden.empty()) {
                sawFirstTurn = true;
                roomsOwn.insert(card->Shown);
                EXPECT_FALSE(card->Reveal.Active());
            }
            if (card->Reveal.Hidden()) {
                hidden.insert(card->Shown);
                EXPECT_EQ(card->Face->GetColor().a, 0.0f);
                EXPECT_FALSE(card->Bar->Visible());
            } else if (card->Reveal.Active() && card->Face->GetColor().a > 0.0f && card->Face->GetColor().a < 1.0f) {
                fading.insert(card->Shown);
            }
        }
    }
    EXPECT_TRUE(sawFirstTurn);
    EXPECT_FALSE(roomsOwn.empty());
    // The wave's two enemies, neither of them one the room began with.
    EXPECT_GE(hidden.size(), 2u);
    for (const domain::Creature* joined : hidden) EXPECT_FALSE(roomsOwn.contains(joined));
    EXPECT_FALSE(fading.empty());
}

// The views only read: the run played under the scene is the headless run.
TEST_F(InGameSceneTest, TheRunUnderTheSceneIsTheHeadlessRun) {
    for (int frame = 0; frame < 2000000 && !(played_ && played_->Ended()); ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Ended());
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    ASSERT_TRUE(summary.Take(0, SimulatedRunSeed(1, 0), played_->Finish(true)));
    summary.Print();
    EXPECT_EQ(out.str(), *headlessFirst_);
}

// The chapter's start event fills the hero's ultimate charge: the run data counts the fill and
// the hero's stack beside the hand shows it full (30 turn starts would take far longer); the run
// under the scene stays the headless run.
TEST_F(InGameSceneTest, TheStartEventFillsTheHerosUltimateChargeAndTheRunStaysTheHeadlessOne) {
    // The sample hero holds no special card: the run is given one before its start event.
    tables::CardRow row;
    row.Id = 9001;
    row.CardCode = "Overpower";
    row.CardCategory = tables::CardCategory::Special;
    row.Charge = R"({"trigger": "TurnStart", "count": 30})";
    const domain::Card special(std::move(row));
    beforeServe_ = [&special](run::RunController& run) { ASSERT_NE(run.Context().GameUserData()->Runtime().AddSpecialCard(special), nullptr); };
    for (int frame = 0; frame < 200000 && !played_; ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    run::GameUserRuntime& runtime = run.Context().GameUserData()->Runtime();
    ASSERT_EQ(runtime.SpecialCards().size(), 1u);
    int frame = 0;
    for (; frame < 400000 && runtime.SpecialChargeFills("") == 0 && !run.Ended(); ++frame) clock_->StepFrame();
    ASSERT_EQ(runtime.SpecialChargeFills(""), 1);
    ingame::SpecialStack* stack = hud_->SpecialStacks()->FindByOwner("");
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(stack->Charge(), nullptr);
    EXPECT_TRUE(stack->Charge()->IsConditionMet());
    EXPECT_EQ(stack->Charge()->CurrentStack(), stack->Charge()->RequiredStack());
    for (; frame < 2000000 && !played_->Ended(); ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_->Ended());
    EXPECT_EQ(runtime.SpecialChargeFills(""), 1) << "the start event fills once a run";
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    ASSERT_TRUE(summary.Take(0, SimulatedRunSeed(1, 0), played_->Finish(true)));
    summary.Print();
    EXPECT_EQ(out.str(), *headlessFirst_);
}

// Each battle room of the watched run opens with the content's intro, by the room's type; the
// run does not wait on it: it stays the headless run.
TEST_F(InGameSceneTest, EveryBattleOpensWithItsIntroAndTheRunStaysTheHeadlessOne) {
    (void)ui::RegisterUiPrefabComponents();
    (void)ingame::RegisterHudPrefabComponents();
    const managers::PackagedContent documents(CB_APP_TEST_PACKAGE);
    platform::assets::PrefabContext context;
    context.load = [&documents](const std::string& address) { return documents.ReadDocument(address); };
    ingame::BattleIntroSpawner spawner([this, &context]() -> platform::engine::GameObject* {
        return platform::assets::BuildPrefab(scene_, ingame::BattleIntroSpawner::IntroRef, context, root_).root;
    });
    // The room types started, through the spawner.
    struct Counting final : run::IBattleIntro {
        explicit Counting(run::IBattleIntro& inner) : inner_(inner) {}
        void StartBattle(domain::MapRoomType type) override {
            started.push_back(type);
            inner_.StartBattle(type);
        }
        std::vector<domain::MapRoomType> started;
        run::IBattleIntro& inner_;
    } counting(spawner);
    intro_ = &counting;
    int playingFrames = 0;
    for (int frame = 0; frame < 2000000 && !(played_ && played_->Ended()); ++frame) {
        clock_->StepFrame();
        if (const ingame::Battle* intro = spawner.Last(); intro && intro->IsPlaying()) ++playingFrames;
    }
    ASSERT_TRUE(played_ && played_->Ended());
    ASSERT_FALSE(counting.started.empty());
    EXPECT_EQ(counting.started.front(), domain::MapRoomType::Monster);
    EXPECT_GT(playingFrames, 0);
    EXPECT_LE(spawner.Made(), 2) << "an intro played out is handed out again";
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    const RunOutcome outcome = played_->Finish(true);
    EXPECT_EQ(static_cast<int32_t>(counting.started.size()), outcome.Battles);
    ASSERT_TRUE(summary.Take(0, SimulatedRunSeed(1, 0), outcome));
    summary.Print();
    EXPECT_EQ(out.str(), *headlessFirst_);
}

// A buddy's ultimate in the run gets its stack beside the hand, charged by the battles while its
// buddy acts; the view only reads, so the watched run is the headless run holding the same card.
TEST_F(InGameSceneTest, ABuddysUltimateChargesOnItsStackAndTheRunStaysTheHeadlessOne) {
    beforeServe_ = GiveBramHisUltimate;
    for (int frame = 0; frame < 200000 && !played_; ++frame) clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    ingame::SpecialStack* stack = hud_->SpecialStacks()->FindByOwner("Bram");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Card()->CodeName().view(), "Nova");
    // Shown while Bram acts; hidden while the hero plays its turn.
    bool shownWhileBramActs = false;
    int heroTurnFrames = 0, shownInHeroTurns = 0;
    int32_t charge = 0;
    for (int frame = 0; frame < 2000000 && !played_->Ended(); ++frame) {
        clock_->StepFrame();
        const std::optional<std::string> owner = ingame::UltimateCharge::OwnerOf(run.Context().Caster());
        const battle::GameBattleHandler* battle = run.Context().BattleHandler();
        const bool shown = stack->GetGameObject().ActiveSelf();
        if (owner == std::optional<std::string>("Bram")) shownWhileBramActs = shownWhileBramActs || shown;
        if (battle && battle->IsBattleRunning() && battle->IsPlayerTurn() && owner == std::optional<std::string>("")) {
            ++heroTurnFrames;
            if (shown) ++shownInHeroTurns;
        }
        charge = std::max(charge, stack->Charge()->CurrentStack());
    }
    ASSERT_TRUE(played_->Ended());
    EXPECT_TRUE(shownWhileBramActs);
    EXPECT_GT(heroTurnFrames, 0);
    EXPECT_EQ(shownInHeroTurns, 0);
    EXPECT_GT(charge, 0) << "the battles' turn starts charge the buddy's stack";
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    ASSERT_TRUE(summary.Take(0, seed_, played_->Finish(true)));
    summary.Print();
    EXPECT_NE(headlessBramsUltimate_->find("stuck=0"), std::string::npos) << *headlessBramsUltimate_;
    EXPECT_EQ(out.str(), *headlessBramsUltimate_);
}

TEST_F(InGameSceneTest, TheScopeResolvesTheRunsContextAsBothContextsAndOneCurrencySourcePerScope) {
    clock_->StepFrame();
    ASSERT_TRUE(played_ && played_->Started());
    run::RunController& run = played_->Controller();
    platform::di::Container root;
    auto scope = InGameLifetimeScope::Build(root, *root_, run);
    ASSERT_TRUE(scope.Ok()) << scope.Error;
    platform::di::Container& made = *scope.Value;
    EXPECT_EQ(&made.Resolve<run::InGameController>(), controller_);
    EXPECT_EQ(&made.Resolve<run::IGameContext>(), &run.Context());
    EXPECT_EQ(static_cast<domain::IBattleContext*>(&made.Resolve<run::IGameContext>()), &made.Resolve<domain::IBattleContext>());
    EXPECT_EQ(&made.Resolve<battle::UICardHands>(), &run.Context().CardTable());
    EXPECT_EQ(&made.Resolve<run::GameProceduralMapHandler>(), &run.Field());
    profile::ICurrencyChangeSource& source = made.Resolve<profile::ICurrencyChangeSource>();
    EXPECT_EQ(&made.Resolve<profile::ICurrencyChangeSource>(), &source);
    EXPECT_NE(dynamic_cast<run::InGameCurrencyChangeSource*>(&source), nullptr);
    auto second = InGameLifetimeScope::Build(root, *root_, run);
    ASSERT_TRUE(second.Ok());
    EXPECT_NE(&second.Value->Resolve<profile::ICurrencyChangeSource>(), &source);

    platform::engine::GameObject& empty = scene_.CreateGameObject("NoController");
    auto refused = InGameLifetimeScope::Build(root, empty, run);
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Kind, ErrorKind::NotFound);
}

// The intent markers standing for the enemy now (allocates).
std::vector<const ingame::BehavioralProphesy*> MarkersOf(const ingame::InGameSceneView& view, const domain::Creature& enemy) {
    std::array<const ingame::BehavioralProphesy*, 8> out{};
    const size_t count = view.Overlay() ? view.Overlay()->MarkersOf(enemy, out) : 0;
    return {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The stage pictured headless on the virtual clock: the first battle at the hero's first turn
// with every enemy's intent markers (their icons from the shipped atlases), then three frames
// into the first hit an enemy takes, its number floating.
TEST_F(InGameSceneTest, TheStageMatchesItsGoldensAtTheFirstTurnAndMidHit) {
    const testfixtures::NamedIconsScope icons;
    const auto battle = [this]() -> battle::GameBattleHandler* {
        return played_ && played_->Started() ? played_->Controller().Context().BattleHandler() : nullptr;
    };
    const auto picture = [this] { return Picture(); };
    int frame = 0;
    for (; frame < 400000 && !(battle() && battle()->IsPlayerTurn() && !played_->Controller().Context().AliveEnemies().empty()); ++frame)
        clock_->StepFrame();
    ASSERT_TRUE(battle() && battle()->IsPlayerTurn());
    EXPECT_EQ(battle()->TurnCount(), 1);
    for (domain::Creature* enemy : played_->Controller().Context().AliveEnemies()) {
        const auto markers = MarkersOf(*view_, *enemy);
        ASSERT_FALSE(markers.empty());
        for (const ingame::BehavioralProphesy* marker : markers) {
            EXPECT_TRUE(marker->Icon().GetSprite().address.starts_with("Common/")) << marker->Icon().GetSprite().address;
            EXPECT_FALSE(marker->Value().Text().empty());
        }
    }
    EXPECT_EQ(platform::render::test::CheckGolden(picture(), "stage_first_turn", 24, 0.002, "tests/app/golden"), "");

    const auto hitEnemy = [this]() -> const ingame::CreatureCard* {
        for (const ingame::CreatureCard* card : view_->ShownCards())
            if (card->Kind == ingame::CreatureCardKind::Enemy && card->Stage->Animator().GetCurrentStateInfo(0).IsName(ingame::StageMotion::Hit))
                return card;
        return nullptr;
    };
    for (; frame < 800000 && !hitEnemy() && !played_->Ended(); ++frame) clock_->StepFrame();
    ASSERT_NE(hitEnemy(), nullptr);
    for (int i = 0; i < 3; ++i) clock_->StepFrame();
    ASSERT_NE(hitEnemy(), nullptr);
    EXPECT_NE(hitEnemy()->Stage->Visual().LocalPosition().x, 0.0f);
    // The hit's number is in flight over the enemy's card.
    ASSERT_GT(view_->Overlay()->Floats().InFlight(), 0u);
    EXPECT_EQ(platform::render::test::CheckGolden(picture(), "stage_mid_hit", 24, 0.002, "tests/app/golden"), "");
}

// After the first enemy's death, once its card has played its death: its markers and its bar
// are back in their pools (no marker stands for it, every marker in use is a standing enemy's),
// pictured headless on the virtual clock.
TEST_F(InGameSceneTest, TheStageMatchesItsGoldenAfterAnEnemysDeath) {
    const testfixtures::NamedIconsScope icons;
    const auto picture = [this] { return Picture(); };
    int frame = 0;
    for (; frame < 800000 && view_->LeavingCards() == 0 && !(played_ && played_->Ended()); ++frame) clock_->StepFrame();
    ASSERT_EQ(view_->LeavingCards(), 1u);
    for (int i = 0; i < 600 && view_->LeavingCards() > 0; ++i) clock_->StepFrame();
    ASSERT_EQ(view_->LeavingCards(), 0u);
    const auto enemies = played_->Controller().Context().AliveEnemies();
    size_t markers = 0;
    for (domain::Creature* enemy : enemies) markers += MarkersOf(*view_, *enemy).size();
    EXPECT_EQ(view_->Overlay()->Markers().InUse(), markers);
    for (const ingame::BehavioralProphesy* marker : view_->Overlay()->Markers().Registered())
        EXPECT_NE(std::find(enemies.begin(), enemies.end(), marker->Owner()), enemies.end());
    // Every bar showing is the bar of a card showing a creature.
    size_t bars = 0;
    for (const ingame::CreatureCard* card : view_->ShownCards()) bars += card->Bar->Visible() ? 1 : 0;
    size_t shownBars = 0;
    for (int i = 0; i < creatures_->ChildCount(); ++i)
        if (const platform::engine::GameObject* bar = ingame::FindPath(*creatures_->Child(i), "HpBar"))
            shownBars += bar->ActiveInHierarchy() ? 1 : 0;
    EXPECT_EQ(shownBars, bars);
    EXPECT_EQ(bars, view_->ShownCards().size());
    EXPECT_EQ(platform::render::test::CheckGolden(picture(), "stage_enemy_death", 24, 0.002, "tests/app/golden"), "");
}

// The stage mid-hit with an effect in flight: a thrown projectile on its way to an enemy while
// the camera's shake has moved the stage; the run beneath decides as headless.
TEST_F(InGameSceneTest, TheStageShowsAProjectileInFlightAndTheShakeMidHit) {
    const testfixtures::NamedIconsScope icons;
    const auto picture = [this] { return Picture(); };
    const auto flying = [this]() -> const ingame::ProjectileEffect* {
        const ingame::ProjectileEffect* p = stage_->Effects().FindLive<ingame::ProjectileEffect>();
        return p && p->FlyingCount() > 0 ? p : nullptr;
    };
    int frame = 0;
    for (; frame < 800000 && !(flying() && stage_->Camera().IsShaking()) && !(played_ && played_->Ended()); ++frame) clock_->StepFrame();
    ASSERT_NE(flying(), nullptr) << "no projectile flew while the camera shook";
    const ingame::ProjectileFlight& flight = flying()->Flights().front();
    const Vector2 head = flying()->HeadOf(flight);
    EXPECT_NE(head, flight.Start);
    EXPECT_NE(head, flight.End) << "between the thrower and its target";
    EXPECT_NE(stage_->Camera().StageOffset(), (Vector2{})) << "the shake moves the stage";
    // The card thrown is Bash, whose play zooms towards the enemies.
    EXPECT_EQ(stage_->Camera().Zoom().Current(), tables::CameraZoomIntensity::Medium);
    EXPECT_GT(stage_->Camera().StageScale(), 1.0f);
    EXPECT_EQ(platform::render::test::CheckGolden(picture(), "stage_projectile_in_flight", 24, 0.002, "tests/app/golden"), "");
}

// Runs of other seeds, watched with the creature motions playing, are their headless runs
// (`cardbattle play --auto --exit --seed S` against `cardbattle simulate --runs 1 --seed S`).
class InGameSceneSeedTest : public InGameSceneTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        seed_ = SimulatedRunSeed(GetParam(), 0);
        {
            RunWorld headless(*tables_->Service().Lookup(), *inputs_);
            ASSERT_TRUE(headless.PrimeChapterGraphs());
            expected_ = Headless(headless, seed_);
        }
        InGameSceneTest::SetUp();
        // The hand over the battles' card table, with the centre stage where inserted cards show
        // before they enter their zone, as the window has them: the battles wait for the shows.
        ASSERT_EQ(ingame::RegisterCardPrefabComponents(), std::vector<std::string>{});
        platform::engine::GameObject* ui = root_->Child(0);
        platform::engine::GameObject& handArea = scene_.CreateGameObject("HandArea", ui);
        handArea.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
        events_.emplace(scene_);
        const auto makeFace = [this](platform::engine::GameObject& parent) -> platform::engine::GameObject* {
            const auto read = [](const std::string& address) { return managers::PackagedContent(CB_APP_TEST_PACKAGE).ReadDocument(address); };
            return platform::assets::BuildPrefab(scene_, "Common/CardView", platform::assets::PrefabContext{read, nullptr}, &parent).root;
        };
        const auto table = [this]() -> battle::UICardHands* {
            return played_ && played_->Started() ? &played_->Controller().Context().CardTable() : nullptr;
        };
        hand_ = &handArea.AddComponent<ingame::HandZoneView>(*events_, makeFace, &atlas_);
        hand_->SetTableSource(table);
        insertStage_ = &handArea.AddComponent<ingame::CardInsertStage>(makeFace, &atlas_);
        insertStage_->SetTableSource(table);
        hand_->SetInsertStage(insertStage_);
    }
    std::string expected_;
    std::optional<platform::ui::EventSystem> events_;
    testfixtures::NullAtlas atlas_;
    ingame::HandZoneView* hand_ = nullptr;
    ingame::CardInsertStage* insertStage_ = nullptr;
};

TEST_P(InGameSceneSeedTest, TheWatchedRunIsTheHeadlessRun) {
    // The stage showed intents and numbers all along: the run below is watched, not idle.
    size_t framesWithMarkers = 0, mostNumbers = 0;
    for (int frame = 0; frame < 2000000 && !(played_ && played_->Ended()); ++frame) {
        clock_->StepFrame();
        if (const ingame::StageOverlay* overlay = view_->Overlay()) {
            framesWithMarkers += overlay->Markers().InUse() > 0 ? 1 : 0;
            mostNumbers = std::max(mostNumbers, overlay->Floats().InFlight());
        }
    }
    EXPECT_GT(framesWithMarkers, 0u);
    EXPECT_GT(mostNumbers, 0u);
    // The enemies' attacks played their effects on the stage, their hits landing with them.
    EXPECT_GT(effects_.asked["Effect_EnemyClaw"] + effects_.asked["Effect_EnemySmash"] + effects_.asked["Effect_EnemyBolt"], 0);
    // The runs of seeds 7 and 42 meet a bat whose curse goes into the draw pile: shown on the
    // centre stage (the battle waiting for the show) before it entered the pile.
    const bool inserts = GetParam() == 7 || GetParam() == 42;
    EXPECT_EQ(insertStage_->PresentedCards() > 0, inserts) << insertStage_->PresentedCards();
    ASSERT_TRUE(played_ && played_->Ended());
    std::ostringstream out, err;
    RunSummary summary(1, out, err);
    ASSERT_TRUE(summary.Take(0, seed_, played_->Finish(true)));
    summary.Print();
    EXPECT_EQ(out.str(), expected_);
    // The last enemies' cards finish their death and go back to their pool.
    for (int frame = 0; frame < 100; ++frame) clock_->StepFrame();
    EXPECT_EQ(view_->LeavingCards(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, InGameSceneSeedTest, ::testing::Values(2, 7, 42));


// ---- the game's sound

// The mixer the program opens (SDL2_mixer, here on SDL's dummy driver), noting what it is asked
// for: each voice started, by its sound's id, and the volume the mixer then holds for it.
class NotingMixer final : public platform::audio::IAudioBackend {
public:
    struct Started {
        std::string Id;
        bool Loop = false;
        float MixerVolume = 0;
    };
    bool Open() override { return mixer.Open(); }
    bool IsOpen() const override { return mixer.IsOpen(); }
    int Load(const std::string& path) override {
        const int sample = mixer.Load(path);
        if (sample >= 0) ids[sample] = std::filesystem::path(path).stem().string();
        return sample;
    }
    int Play(int sample, bool loop, float volume) override {
        const int voice = mixer.Play(sample, loop, volume);
        if (voice >= 0) started.push_back({ids[sample], loop, mixer.VolumeOf(voice)});
        return voice;
    }
    void SetVolume(int voice, float volume) override { mixer.SetVolume(voice, volume); }
    void Stop(int voice) override { mixer.Stop(voice); }
    bool IsPlaying(int voice) const override { return mixer.IsPlaying(voice); }
    void PauseAll() override { mixer.PauseAll(); }
    void ResumeAll() override { mixer.ResumeAll(); }

    // The volumes each id started at, in start order.
    std::vector<float> VolumesOf(std::string_view id, bool loop) const {
        std::vector<float> out;
        for (const Started& s : started)
            if (s.Id == id && s.Loop == loop) out.push_back(s.MixerVolume);
        return out;
    }

    platform::audio::SdlMixerBackend mixer;
    std::map<int, std::string> ids;
    std::vector<Started> started;
};

// What the battles ask to hear.
const std::vector<std::string> kBattleEffects = {"sfx_common_hit_1", "sfx_hero_attack_critical", "sfx_monster_death_01",
                                                 "sfx_card_draw", "sfx_shield_effect"};

class GameAudioTest : public RunSessionTest {
protected:
    void SetUp() override {
        RunSessionTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    // The first run of `simulate --runs 1 --seed 1` with play's sound over the saved preferences;
    // its summary.
    std::string PlayWithSound(MemoryPreferences& saved, NotingMixer*& mixer) {
        RunWorld world(*tables_->Service().Lookup(), *inputs_);
        EXPECT_TRUE(world.PrimeChapterGraphs());
        auto backend = std::make_unique<NotingMixer>();
        mixer = backend.get();
        audio_ = GameAudio::Open(std::move(backend), CB_APP_TEST_PACKAGE, saved, world.Frames(), nullptr);
        EXPECT_NE(audio_->Toolkit(), nullptr) << "the dummy driver gives an output";
        EXPECT_GT(audio_->Items(), 40) << "the package's sounds are named";
        RunParams params;
        params.Seed = SimulatedRunSeed(1, 0);
        params.Sound = &audio_->Sound();
        std::ostringstream out, err;
        RunSummary summary(1, out, err);
        EXPECT_TRUE(summary.Take(0, params.Seed, world.PlayHeadless(params)));
        summary.Print();
        return out.str();
    }
    void TearDown() override {
        audio_.reset();
        RunSessionTest::TearDown();
    }
    std::unique_ptr<GameAudio> audio_;
};

// The run's music (the chapter's map, then each room's) and the battles' effects reach the mixer
// at the volumes the player saved, and the run is the one `simulate` plays.
TEST_F(GameAudioTest, AnAutoPlayedRunAsksTheMixerForTheChaptersMusicAndItsEffectsAtTheSavedVolumes) {
    MemoryPreferences saved;
    saved.SetFloat(managers::SoundManager::PREF_BGM_VOLUME, 0.5f);
    saved.SetFloat(managers::SoundManager::PREF_SFX_VOLUME, 0.25f);
    NotingMixer* mixer = nullptr;
    EXPECT_EQ(PlayWithSound(saved, mixer), *headlessFirst_);
    ASSERT_NE(mixer, nullptr);
    ASSERT_FALSE(mixer->started.empty());
    // The chapter's map music first, with its ambience, then the first battle room's music.
    EXPECT_EQ(mixer->started.front().Id, "AMB_Forest");
    for (const char* music : {"BGM_Ch01_Explore", "BGM_Ch01_Battle", "AMB_Forest"}) {
        const std::vector<float> volumes = mixer->VolumesOf(music, true);
        ASSERT_FALSE(volumes.empty()) << music;
        for (float v : volumes) EXPECT_NEAR(v, 0.5f, 0.01f) << music;
    }
    int effects = 0;
    for (const std::string& id : kBattleEffects)
        for (float v : mixer->VolumesOf(id, false)) {
            ++effects;
            EXPECT_NEAR(v, 0.25f, 0.01f) << id;
        }
    EXPECT_GT(effects, 0);
    // A sound is a voice of its own kind: music loops, effects play once.
    for (const NotingMixer::Started& s : mixer->started) EXPECT_EQ(s.Loop, s.Id.starts_with("BGM_") || s.Id.starts_with("AMB_")) << s.Id;
}

// A saved mute silences its side at start; the other side plays at its saved volume.
TEST_F(GameAudioTest, ASavedMuteSilencesItsSideFromTheStart) {
    struct Case {
        const char* name;
        bool musicMuted;
        bool effectsMuted;
    };
    for (const Case& c : {Case{"music muted", true, false}, Case{"effects muted", false, true}}) {
        SCOPED_TRACE(c.name);
        MemoryPreferences saved;
        saved.SetInt(managers::SoundManager::PREF_BGM_MUTED, c.musicMuted ? 1 : 0);
        saved.SetInt(managers::SoundManager::PREF_SFX_MUTED, c.effectsMuted ? 1 : 0);
        saved.SetFloat(managers::SoundManager::PREF_SFX_VOLUME, 0.75f);
        NotingMixer* mixer = nullptr;
        EXPECT_EQ(PlayWithSound(saved, mixer), *headlessFirst_);
        ASSERT_NE(mixer, nullptr);
        int music = 0, effects = 0;
        for (const NotingMixer::Started& s : mixer->started) {
            (s.Loop ? music : effects) += 1;
            if (s.Loop) EXPECT_NEAR(s.MixerVolume, 1.0f, 0.01f) << s.Id;
            else EXPECT_NEAR(s.MixerVolume, 0.75f, 0.01f) << s.Id;
        }
        EXPECT_EQ(music > 0, !c.musicMuted);
        EXPECT_EQ(effects > 0, !c.effectsMuted);
        audio_.reset();
    }
}

// A volume changed while the game plays applies to what plays and is kept for the next start.
TEST_F(GameAudioTest, AVolumeChangedWhilePlayingAppliesAtOnceAndIsSaved) {
    platform::loop::FrameLoop frames{30};
    MemoryPreferences saved;
    auto backend = std::make_unique<NotingMixer>();
    NotingMixer& mixer = *backend;
    auto audio = GameAudio::Open(std::move(backend), CB_APP_TEST_PACKAGE, saved, frames, nullptr);
    ASSERT_NE(audio->Toolkit(), nullptr);
    audio->Sound().PlayMapBGM("Chapter_01");
    ASSERT_EQ(mixer.VolumesOf("BGM_Ch01_Explore", true), (std::vector<float>{1.0f}));
    audio->Sound().SetBgmVolume(0.25f);
    EXPECT_NEAR(mixer.mixer.VolumeOf(0) + mixer.mixer.VolumeOf(1), 0.5f, 0.02f) << "the music and the ambience follow";
    audio->Sound().SetIsBgmMuted(true);
    EXPECT_EQ(saved.GetInt(managers::SoundManager::PREF_BGM_MUTED, 0), 1);
    EXPECT_FLOAT_EQ(saved.GetFloat(managers::SoundManager::PREF_BGM_VOLUME, 1.0f), 0.25f);
    audio.reset();
    // The next start reads them back: muted, nothing plays; unmuted, at the saved volume.
    auto next = std::make_unique<NotingMixer>();
    NotingMixer& nextMixer = *next;
    audio = GameAudio::Open(std::move(next), CB_APP_TEST_PACKAGE, saved, frames, nullptr);
    audio->Sound().PlayMapBGM("Chapter_01");
    EXPECT_TRUE(nextMixer.started.empty());
    audio->Sound().SetIsBgmMuted(false);
    EXPECT_EQ(nextMixer.VolumesOf("BGM_Ch01_Explore", true), (std::vector<float>{0.25f}));
}

// Where no audio device opens the game plays on in silence, saying so once.
TEST_F(GameAudioTest, WithoutAnAudioDeviceTheGamePlaysSilentlyWithOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    platform::loop::FrameLoop frames{30};
    MemoryPreferences saved;
    const log::LogCapture capture;
    auto audio = GameAudio::Open(GameAudio::MixerBackend(), CB_APP_TEST_PACKAGE, saved, frames, nullptr);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(audio->Toolkit(), nullptr);
    audio->Sound().PlayMapBGM("Chapter_01");
    audio->Sound().PlayRoomBGM(domain::RoomType::Normal);
    audio->Sound().PlaySFX("sfx_common_hit_1");
    std::string lines;
    for (const log::Entry& e : capture.Entries()) lines += e.Message + "\n";
    EXPECT_EQ(capture.Count(log::Level::Warning), 1) << lines;
    EXPECT_EQ(capture.Count(log::Level::Error), 0);
}

}  // namespace
}  // namespace cb::app
