// The revive offer and the result screens on the virtual clock: the countdown and its expiry,
// the ad's answers (rewarded, skipped, unavailable, none at all), the doubling taken once, the
// single exit, the summary's lines and its entrance; and the pictures of the screens.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "domain/creature/Enemy.h"
#include "domain/graph/enemy/EnemyGraphSettings.h"
#include "ingame/result/ResultAdConfirmPref.h"
#include "ingame/result/ResultScreens.h"
#include "ingame/result/UIInGameResult.h"
#include "ingame/result/UIResultBase.h"
#include "ingame/result/UITryAgain.h"
#include "managers/atlas/AtlasManager.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "services/contracts/EconomyServices.h"
#include "support/SourceTree.h"
#include "tests/fixtures/LocalizationFixture.h"
#include "tests/fixtures/LookupFixture.h"
#include "tests/fixtures/render/Golden.h"
#include "text/language/ExtensionLocalization.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::ingame {
namespace {

using services::AdWatchResult;

// An ad service whose answers the test gives: each show waits until the test answers it.
class ScriptedAds final : public services::IAdService {
public:
    void Initialize() override {}
    bool IsAdRemoved() const override { return adRemoved; }
    // Records the place and reward as one string, such as "revive/revive", then returns a task
    // that stays open until Answer. A new request replaces the pending one, so a test answers an
    // ad before it lets another be asked for.
    services::Task<AdWatchResult> ShowRewardedAd(std::string at, std::string reward, std::string) override {
        asked.push_back(at + "/" + reward);
        pending.emplace();
        return pending->Task();
    }
    bool IsRewardedAdReady() const override { return true; }
    // The source is moved out and pending cleared before the result is set. Setting it may run the
    // waiting code, and if that asked for another ad, clearing afterwards would throw the new
    // request away.
    void Answer(AdWatchResult result) {
        ASSERT_TRUE(pending.has_value()) << "no ad was asked for";
        auto source = std::move(*pending);
        pending.reset();
        source.TrySetResult(result);
    }
    bool adRemoved = false;
    std::vector<std::string> asked;
    std::optional<platform::async::CompletionSource<AdWatchResult>> pending;
};

text::ObtainableItem Coins(const char* code, int32_t amount) { return text::ObtainableItem(text::CurrencyObtain(code, amount)); }

// Holds the loop, world and recorders that the result and revive tests share. The callbacks write
// into plain counters and lists, so a test can check exactly what a screen asked of its services
// and how often.
class ResultScreensTest : public text::testing::LocalizationTest {
public:
    // Loads the shipped English table after the base is ready, so notices can be compared with the
    // localized text of their keys.
    void SetUp() override {
        LocalizationTest::SetUp();
        std::ifstream in(testsupport::SourcePath("content/text/language.json"));
        std::stringstream table;
        table << in.rdbuf();
        Load(table.str(), Language::English);
    }
    // The scheduler stops first, so no task left over from a test runs once the base has begun to
    // tear down.
    void TearDown() override {
        frames.Scheduler().Shutdown();
        LocalizationTest::TearDown();
    }
    // Each frame is 1/30 s, so 30 frames are one second of the screens' time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) (void)clock.StepFrame();
    }
    // Insists that the object is active, so a tap on a hidden button fails the test. A button that
    // is merely off is still tapped, which is how tests show that such a tap is ignored. The
    // middle of the rectangle is converted through the root canvas's camera, or with none when the
    // root has no canvas.
    void Tap(platform::engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->ActiveInHierarchy());
        const auto corners = platform::ui::RectTransform::Of(*go).GetWorldCorners();
        const Vector2 mid{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        platform::engine::GameObject& root = go->Root();
        const platform::ui::Canvas* canvas = root.GetComponent<platform::ui::Canvas>();
        events.Tap(0, platform::ui::EventSystem::WorldToScreenPoint(canvas ? canvas->EventCamera() : nullptr, mid));
        Frames(1);
    }
    // Returns the renderer's error if there is one, else the comparison's message; empty means a
    // match. The default content folder serves the plain screens, and tests whose picture needs an
    // atlas pass the built package instead.
    std::string Golden(const char* name, std::string contentDir = testsupport::SourcePath("content")) {
        platform::render::Fonts fonts;
        const platform::render::RenderOptions o = platform::render::test::HalfReferenceScreen(std::move(contentDir));
        const platform::render::RenderResult r = platform::render::RenderToPixels(world, fonts, o);
        if (!r.error.empty()) return r.error;
        return platform::render::test::CheckGolden(r.pixels, name, 24, 0.002, "tests/ingame/result/golden");
    }
    // The callbacks capture the fixture and read its fields when called, so facts and ledgerTakes
    // can be set up to the moment the screen asks. ConfirmLeave is left unset, so in tests that do
    // not add it the exit leaves without a question.
    ResultScreenServices Services() {
        ResultScreenServices s;
        s.Ad = &ads;
        s.Facts = [this] { return facts; };
        // Stamina is the one reward left out of the doubling, which lets a test tell the rewards
        // shown from the rewards credited.
        s.IsDoubleTarget = [](const text::ObtainableItem& item) { return item.Code() != "Stamina"; };
        s.RewardName = [](const text::ObtainableItem& item) { return item.Code() == "Gem" ? std::string("Gems") : item.Code(); };
        s.MarkAdDouble = [this] { ++marks; };
        // The rewards are recorded before the answer is given, so credits also counts a credit
        // that the ledger refuses.
        s.Credit = [this](std::vector<text::ObtainableItem> rewards) -> platform::async::Task<bool> {
            credits.push_back(rewards);
            co_return ledgerTakes;
        };
        s.DeleteSave = [this] { ++deletes; };
        s.PlaySfx = [this](std::string_view key) { sounds.emplace_back(key); };
        return s;
    }

    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    // Makes the frame loop's scheduler the current one for as long as the fixture lives. It is
    // declared after frames, whose scheduler it refers to.
    platform::async::CurrentSchedulerScope scheduler{frames.Scheduler()};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    platform::ui::EventSystem events{world};
    ScriptedAds ads;
    run::ResultOfferFacts facts;
    bool ledgerTakes = true;
    int32_t marks = 0;
    int32_t deletes = 0;
    std::vector<std::vector<text::ObtainableItem>> credits;
    std::vector<std::string> sounds;
};

// ---- the revive offer

TEST_F(ResultScreensTest, TheCountdownShowsWholeSecondsRoundedUpAndGivesUpAtZero) {
    // The empty last argument gives the screen no source of enemies, hence the fallen hero below.
    UITryAgain& offer = UITryAgain::Create(world, &ads, {});
    auto answer = offer.OfferAsync(10.0f, {});
    EXPECT_TRUE(offer.Shown());
    EXPECT_EQ(offer.CountText(), "10");
    EXPECT_TRUE(offer.FallbackShown()) << "without a run no enemy stands: the fallen hero shows";
    EXPECT_FALSE(offer.EnemyShown());
    Frames(24);  // 0.8 s: 9.2 s left
    EXPECT_EQ(offer.CountText(), "10");
    Frames(264);  // 9.6 s in all: 0.4 s left
    EXPECT_EQ(offer.CountText(), "1");
    EXPECT_FALSE(answer.IsCompleted());
    // Frame 301 in all, 10.03 s. Exactly 300 frames would land on zero, where the rounding of the
    // summed frame times could go either way.
    Frames(13);
    ASSERT_TRUE(answer.IsCompleted());
    // Running out of time has its own answer, apart from the give-up tap, though both close the
    // offer.
    EXPECT_EQ(answer.Result(), run::ReviveAnswer::CountdownEnded);
    EXPECT_EQ(offer.CountText(), "0");
    EXPECT_FALSE(offer.Shown());
}

// One row for each thing the ad service can answer, with what the offer must do next.
struct AdCase {
    const char* name;
    AdWatchResult watch;
    // The answer after the ad (none: the countdown runs again and the test gives up by tap).
    std::optional<run::ReviveAnswer> answer;
    // A notice is expected for an unavailable ad alone; a player who skipped the ad knows why
    // there is no revive.
    bool notice;
};

TEST_F(ResultScreensTest, EachAdAnswerRevivesOrResumesTheCountdownFromTheTimeLeft) {
    const AdCase cases[] = {
        {"rewarded", AdWatchResult::Rewarded, run::ReviveAnswer::Revive, false},
        {"skipped", AdWatchResult::Skipped, std::nullopt, false},
        {"unavailable", AdWatchResult::Unavailable, std::nullopt, true},
    };
    // One screen serves all three rows, so each offer must also start afresh: a full countdown,
    // buttons on and no notice left from the row before.
    UITryAgain& offer = UITryAgain::Create(world, &ads, {});
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = offer.OfferAsync(10.0f, {});
        Frames(90);  // 3 s: 7 s left
        Tap(offer.ContinueButton());
        ASSERT_EQ(ads.asked.back(), "revive/revive");
        EXPECT_FALSE(offer.ButtonsInteractable()) << "both buttons are off while the ad plays";
        // Read after the tap, whose own frame has passed by then, so the comparison below covers
        // the ad's time alone.
        const float left = offer.Countdown()->Remaining();
        Frames(60);  // the ad plays for 2 s: the countdown stands
        EXPECT_FLOAT_EQ(offer.Countdown()->Remaining(), left);
        // The button is off but still in view, so this tap reaches the screen and must change
        // nothing.
        Tap(offer.GiveUpButton());
        EXPECT_FALSE(answer.IsCompleted()) << "a give-up tap while the ad plays is ignored";
        ads.Answer(c.watch);
        Frames(1);
        if (c.answer) {
            ASSERT_TRUE(answer.IsCompleted());
            EXPECT_EQ(answer.Result(), *c.answer);
            continue;
        }
        EXPECT_FALSE(answer.IsCompleted());
        EXPECT_TRUE(offer.ButtonsInteractable());
        EXPECT_EQ(offer.Notice().empty(), !c.notice);
        if (c.notice) {
            EXPECT_EQ(offer.Notice(), text::Localize(UITryAgain::AdUnavailableKey));
        }
        // Just under 7 s are left by now, which rounds up to 7; a restarted countdown would show
        // 10. Thirty more frames leave just under 6 s, shown as 6.
        EXPECT_EQ(offer.CountText(), "7") << "the countdown resumes from what was left, not from the start";
        Frames(30);
        EXPECT_EQ(offer.CountText(), "6");
        Tap(offer.GiveUpButton());
        ASSERT_TRUE(answer.IsCompleted());
        EXPECT_EQ(answer.Result(), run::ReviveAnswer::GiveUp);
        // A later tap changes nothing: the first outcome stands.
        EXPECT_EQ(offer.Countdown()->Answer(), run::ReviveAnswer::GiveUp);
    }
    // One request for each row: neither the give-up taps nor the resumed countdown asked for an
    // ad.
    EXPECT_EQ(ads.asked.size(), 3u);
}

TEST_F(ResultScreensTest, WithoutAnAdServiceTheAdIsUnavailableAndTheCountdownGoesOn) {
    UITryAgain& offer = UITryAgain::Create(world, nullptr, {});
    auto answer = offer.OfferAsync(3.0f, {});
    // With no service there is nothing to wait for, so the notice is up and the buttons are back
    // within the tap's own frame.
    Tap(offer.ContinueButton());
    EXPECT_EQ(offer.Notice(), text::Localize(UITryAgain::AdUnavailableKey));
    EXPECT_TRUE(offer.ButtonsInteractable());
    // The countdown needs 90 frames for its 3 s; the rest is slack for the time around the tap.
    Frames(100);
    ASSERT_TRUE(answer.IsCompleted());
    EXPECT_EQ(answer.Result(), run::ReviveAnswer::CountdownEnded);
}

TEST_F(ResultScreensTest, TheReviveOfferMatchesItsGolden) {
    UITryAgain& offer = UITryAgain::Create(world, &ads, {});
    auto answer = offer.OfferAsync(10.0f, {});
    // 2.5 s in, with 7.5 s left, shown as 8. Being half a second away from the next change of
    // digit, the picture does not depend on rounding.
    Frames(75);
    EXPECT_EQ(offer.CountText(), "8");
    EXPECT_EQ(Golden("ui_try_again"), "");
    Tap(offer.GiveUpButton());
    EXPECT_TRUE(answer.IsCompleted());
}

// ---- the revive offer's enemy and its portrait

class TryAgainPortraitTest : public ResultScreensTest {
public:
    void SetUp() override {
        ResultScreensTest::SetUp();
        // The shipped look: the portrait of the enemy atlas, another for one map.
        Graph("Shaman", "Common/Enemy/Shaman", {{"Cave", "Common/Enemy/Slime"}});
        // Bare has no portrait at all and CaveOnly has one for the Cave map alone: the two ways in
        // which an enemy is named without a picture.
        Graph("Bare", "", {});
        Graph("CaveOnly", "", {{"Cave", "Common/Enemy/Orc"}});
    }
    // Builds a graph with a default portrait and one variant for each pair, tied to a single map
    // key. An empty portrait means no look of its own. A second call with the same code replaces
    // the first graph.
    void Graph(const std::string& code, const std::string& portrait, std::vector<std::pair<std::string, std::string>> variants) {
        auto settings = std::make_shared<domain::EnemyGraphSettings>();
        settings->Default->Portrait = portrait;
        for (auto& [key, look] : variants) {
            auto variant = std::make_unique<domain::EnemyAppearanceVariant>();
            variant->MapKeys = {key};
            variant->Appearance->Portrait = look;
            settings->Variants.push_back(std::move(variant));
        }
        graphs[code] = settings;
    }
    // The fixture owns the enemies and the source hands out raw pointers to them, so the list is
    // cleared only between offers.
    void Standing(const std::string& code) {
        enemies.push_back(std::make_unique<domain::Enemy>());
        enemies.back()->EnemyTypeCode = code;
    }
    // The callbacks look at the fixture when called, so one screen made with this source follows
    // changes to the enemies, the map key and the flags from one offer to the next.
    TryAgainEnemySource Source() {
        TryAgainEnemySource s;
        s.AliveEnemies = [this] {
            std::vector<domain::Creature*> alive;
            for (auto& enemy : enemies) alive.push_back(enemy.get());
            return alive;
        };
        s.NonCombatDeath = [this] { return nonCombat; };
        s.EnemySettings = [this](std::string code, platform::async::CancellationToken ct)
            -> platform::async::Task<std::shared_ptr<const domain::EnemyGraphSettings>> {
            // Noted before the hold check, so a load that is still waiting counts as asked for
            // too.
            loaded.push_back(code);
            // Keeps the token for the test to watch and waits for an answer. The wait stays tied
            // to the completion source even when the test moves it out of held.
            if (hold) {
                heldToken = ct;
                held.emplace();
                co_return co_await held->Task();
            }
            const auto found = graphs.find(code);
            // An unknown code gives null, the answer for an enemy that has no graph.
            co_return found == graphs.end() ? nullptr : found->second;
        };
        s.MapKey = [this] { return mapKey; };
        return s;
    }

    std::map<std::string, std::shared_ptr<const domain::EnemyGraphSettings>> graphs;
    std::vector<std::unique_ptr<domain::Enemy>> enemies;
    std::vector<std::string> loaded;
    // No graph has a look for this key, so the default look applies until a test sets "Cave".
    std::string mapKey = "Chapter_01";
    bool nonCombat = false;
    // Loads wait for the test's answer.
    bool hold = false;
    std::optional<platform::async::CompletionSource<std::shared_ptr<const domain::EnemyGraphSettings>>> held;
    platform::async::CancellationToken heldToken;
};

// The map's own look wins over the default, the default serves any other map, and a graph with
// neither still names its enemy. With no enemy, or a death outside a battle, the fallen hero shows
// and no graph is looked up.
TEST_F(TryAgainPortraitTest, TheEnemyShowsTheLookOfItsGraphForTheChaptersMapOrItsNameAlone) {
    struct Case {
        const char* Name;
        std::vector<std::string> Standing;
        bool NonCombat;
        std::string MapKey;
        std::string Loaded;    // the graph looked up ("": none)
        bool Enemy;            // the enemy group (else the fallen hero)
        std::string Portrait;  // "": none shown
    };
    const std::vector<Case> cases = {
        {"the default look", {"Shaman"}, false, "Chapter_01", "Shaman", true, "Common/Enemy/Shaman"},
        {"no map key: the default look", {"Shaman"}, false, "", "Shaman", true, "Common/Enemy/Shaman"},
        {"the map's own look", {"Shaman"}, false, "Cave", "Shaman", true, "Common/Enemy/Slime"},
        {"only a look for another map", {"CaveOnly"}, false, "Chapter_01", "CaveOnly", true, ""},
        {"a look only for this map", {"CaveOnly"}, false, "Cave", "CaveOnly", true, "Common/Enemy/Orc"},
        {"a graph without a portrait", {"Bare"}, false, "Chapter_01", "Bare", true, ""},
        {"no graph", {"Ghost"}, false, "Chapter_01", "Ghost", true, ""},
        {"a death outside a battle", {"Shaman"}, true, "Chapter_01", "", false, ""},
        {"no enemy standing", {}, false, "Chapter_01", "", false, ""},
    };
    // The screen is reused for every row, so a row that expects no portrait also shows that the
    // last one was cleared: "CaveOnly" on Chapter_01 comes straight after a row that showed the
    // Slime.
    UITryAgain& offer = UITryAgain::Create(world, &ads, Source());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        enemies.clear();
        loaded.clear();
        for (const std::string& code : c.Standing) Standing(code);
        nonCombat = c.NonCombat;
        mapKey = c.MapKey;
        auto answer = offer.OfferAsync(10.0f, {});
        Frames(1);
        EXPECT_TRUE(offer.PortraitResolved());
        // The whole list is compared, so a graph loaded twice fails as well. In the row outside a
        // battle a Shaman stands, and still nothing may be loaded.
        EXPECT_EQ(loaded, c.Loaded.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Loaded});
        EXPECT_EQ(offer.EnemyShown(), c.Enemy);
        EXPECT_EQ(offer.FallbackShown(), !c.Enemy);
        EXPECT_EQ(offer.PortraitShown(), c.Portrait);
        if (c.Enemy) {
            EXPECT_NE(offer.EnemyText().find(c.Standing.front()), std::string::npos) << "named with or without a portrait: " << offer.EnemyText();
        }
        Tap(offer.GiveUpButton());
        ASSERT_TRUE(answer.IsCompleted());
    }
}

TEST_F(TryAgainPortraitTest, ALatePortraitOfAnEarlierOfferDoesNotLandOnTheNextOne) {
    Standing("Shaman");
    // The first load stays open, so the first offer can end before its portrait arrives.
    hold = true;
    UITryAgain& offer = UITryAgain::Create(world, &ads, Source());
    auto first = offer.OfferAsync(10.0f, {});
    Frames(1);
    EXPECT_FALSE(offer.PortraitResolved());
    EXPECT_EQ(offer.PortraitShown(), "") << "named while the graph loads";
    EXPECT_TRUE(offer.EnemyShown());
    Tap(offer.GiveUpButton());
    ASSERT_TRUE(first.IsCompleted());
    // Moving from an optional leaves it engaged, so held is reset as well. The first load's source
    // lives on in late, to be answered after the second offer has begun.
    auto late = std::move(held);
    held.reset();
    enemies.clear();
    // Bare has no portrait of its own, so any portrait seen on the second offer could only have
    // come from the first.
    Standing("Bare");
    hold = false;
    auto second = offer.OfferAsync(10.0f, {});
    Frames(1);
    // The second offer has settled before the late answer comes, so that answer would have the
    // last word if the screen still took it.
    ASSERT_TRUE(offer.PortraitResolved());
    late->TrySetResult(graphs["Shaman"]);
    Frames(1);
    EXPECT_EQ(offer.PortraitShown(), "") << "the first offer's portrait stays off the second";
    Tap(offer.GiveUpButton());
    ASSERT_TRUE(second.IsCompleted());
}

TEST_F(TryAgainPortraitTest, AScreenDestroyedWhileThePortraitLoadsCancelsTheLoad) {
    Standing("Shaman");
    hold = true;
    UITryAgain& offer = UITryAgain::Create(world, &ads, Source());
    // This token belongs to the offer's wait, while the portrait load is given a token that
    // follows the screen. The test cancels the one, then destroys the other, to keep the two
    // apart.
    platform::async::CancellationTokenSource run;
    auto answer = offer.OfferAsync(10.0f, run.Token());
    Frames(1);
    ASSERT_TRUE(held.has_value());
    // Ending the wait must leave the load running, since the same screen may still be there for
    // another offer.
    run.Cancel();
    Frames(1);
    EXPECT_TRUE(answer.IsCompleted());
    EXPECT_FALSE(heldToken.IsCancellationRequested()) << "the load belongs to the screen, not to the offer's wait";
    // Now the load's owner itself goes, and its token must be cancelled by the next frame.
    world.Destroy(offer.GetGameObject());
    Frames(1);
    EXPECT_TRUE(heldToken.IsCancellationRequested()) << "the load goes with the screen";
    // A late answer finds no screen to write into (the sanitizer build sees any write).
    held->TrySetResult(graphs["Shaman"]);
    Frames(2);
}

// The portrait drawn from the enemy atlas the build ships.
TEST_F(TryAgainPortraitTest, TheReviveOfferWithTheEnemysPortraitMatchesItsGolden) {
    Standing("Shaman");
    UITryAgain& offer = UITryAgain::Create(world, &ads, Source());
    auto answer = offer.OfferAsync(10.0f, {});
    // The same 2.5 s as in the golden without an enemy, so both pictures show the countdown at the
    // same number.
    Frames(75);
    // Checked first, so a portrait that failed to load is reported as such and not as a picture
    // that differs.
    ASSERT_EQ(offer.PortraitShown(), "Common/Enemy/Shaman");
    EXPECT_EQ(Golden("ui_try_again_enemy", CB_RESULT_TEST_PACKAGE), "");
    Tap(offer.GiveUpButton());
    EXPECT_TRUE(answer.IsCompleted());
}

// ---- the result screens

TEST_F(ResultScreensTest, TheRewardsShowMergedOneAfterAnotherAndTheDoublingIsTakenOnce) {
    UISuccess& screen = UISuccess::Create(world, Services());
    run::RunResult result;
    result.IsSuccess = true;
    // The two Gem rewards are merged into one of 150 in the place of the first, ahead of Stamina,
    // so two slots show for three rewards.
    result.Rewards = {Coins("Gem", 100), Coins("Stamina", 5), Coins("Gem", 50)};
    auto shown = screen.ShowAsync(result, {});
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_victory"}));
    // The slots appear one by one: the first after one frame, both after four, about 0.13 s.
    Frames(1);
    EXPECT_EQ(screen.RevealedSlots(), (std::vector<std::string>{"Gems x150"}));
    Frames(3);
    EXPECT_EQ(screen.RevealedSlots(), (std::vector<std::string>{"Gems x150", "Stamina x5"}));
    ASSERT_TRUE(screen.AdButtonShown());
    ASSERT_TRUE(screen.AdButtonInteractable());
    Tap(screen.AdButton());
    EXPECT_EQ(ads.asked, (std::vector<std::string>{"result_double/double_reward"}));
    EXPECT_FALSE(screen.ExitInteractable()) << "the buttons are off while the ad plays";
    Tap(screen.AdButton());
    EXPECT_EQ(ads.asked.size(), 1u) << "a second tap during the ad asks for no second ad";
    ads.Answer(AdWatchResult::Rewarded);
    // Lets the answer reach the screen and the rest follow: the doubling is marked, the rewards
    // credited and the screen left.
    Frames(2);
    EXPECT_EQ(marks, 1);
    ASSERT_EQ(credits.size(), 1u);
    ASSERT_EQ(credits[0].size(), 1u) << "the daily-refilled currency is not doubled";
    EXPECT_EQ(credits[0][0].Code(), "Gem");
    // The credit is the amount shown, 150, and not the doubled total of 300.
    EXPECT_EQ(credits[0][0].Value(), 150);
    EXPECT_EQ(deletes, 1) << "the doubling ends in the exit, which deletes the save";
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_FALSE(screen.Shown());
    // The handlers are called directly because Tap insists on an active button and the screen is
    // hidden by now. The credit and the deletion must each stay at one.
    screen.OnClickAdDouble();
    screen.OnClickExit();
    EXPECT_EQ(credits.size(), 1u);
    EXPECT_EQ(deletes, 1);
}

TEST_F(ResultScreensTest, AnUnavailableOrSkippedAdGivesTheButtonsBackAndTheExitLeavesOnce) {
    UIFail& screen = UIFail::Create(world, Services());
    run::RunResult result;
    result.Rewards = {Coins("Gem", 30)};
    auto shown = screen.ShowAsync(result, {});
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_defeat"}));
    // After an unavailable ad and again after a skipped one, the offer stays open: the button
    // comes back, nothing is credited and the doubling is not marked as taken.
    Tap(screen.AdButton());
    ads.Answer(AdWatchResult::Unavailable);
    Frames(1);
    EXPECT_EQ(screen.Notice(), text::Localize(UIResultBase::AdUnavailableKey));
    EXPECT_TRUE(screen.AdButtonInteractable());
    EXPECT_TRUE(screen.ExitInteractable());
    Tap(screen.AdButton());
    ads.Answer(AdWatchResult::Skipped);
    Frames(1);
    EXPECT_TRUE(screen.AdButtonInteractable());
    EXPECT_TRUE(credits.empty());
    Tap(screen.ExitButton());
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(marks, 0);
    // Called directly on the hidden screen; a second exit must not delete the save again.
    screen.OnClickExit();
    EXPECT_EQ(deletes, 1);
}

TEST_F(ResultScreensTest, ATakenDoublingIsShownButOffAndAdRemovalLeavesOnlyTheDoubling) {
    {
        // Set before the screen is created and shown, since the screen decides from the facts what
        // to offer.
        facts.AdDoubleTaken = true;
        UIFail& screen = UIFail::Create(world, Services());
        run::RunResult result;
        result.Rewards = {Coins("Gem", 30)};
        auto shown = screen.ShowAsync(result, {});
        EXPECT_TRUE(screen.AdButtonShown());
        EXPECT_FALSE(screen.AdButtonInteractable());
        // Goes past the disabled button, so the handler itself has to refuse: no ad may be asked
        // for.
        screen.OnClickAdDouble();
        EXPECT_TRUE(ads.asked.empty());
        Tap(screen.ExitButton());
        EXPECT_TRUE(shown.IsCompleted());
    }
    {
        // Clears AdDoubleTaken from the block above, which would otherwise leave the doubling
        // switched off here too.
        facts = {};
        facts.AdRemoved = true;
        // The ledger refuses the credit. With no exit button on this screen, staying put would
        // leave the player without a way out.
        ledgerTakes = false;
        UISuccess& screen = UISuccess::Create(world, Services());
        run::RunResult result;
        result.Rewards = {Coins("Gem", 30)};
        auto shown = screen.ShowAsync(result, {});
        EXPECT_FALSE(screen.ExitShown()) << "with ad removal the doubling is the way out";
        Tap(screen.AdButton());
        Frames(1);
        EXPECT_TRUE(ads.asked.empty()) << "ad removal takes the doubling without an ad";
        EXPECT_EQ(credits.size(), 1u);
        EXPECT_TRUE(screen.Session()->Credited().empty()) << "a refused credit is not counted";
        EXPECT_TRUE(shown.IsCompleted()) << "the screen exits whether or not the ledger took the credit";
    }
    // One deletion for each of the two screens left, the second with its credit refused.
    EXPECT_EQ(deletes, 2);
}

TEST_F(ResultScreensTest, TheProgressShortOfTheKeyHidesTheDoubling) {
    // Two cleared against three required: the doubling is not offered at all, while the exit
    // stays.
    facts.MaxClearedOrderIndex = 2;
    facts.RequiredClearedOrderIndex = 3;
    UISuccess& screen = UISuccess::Create(world, Services());
    run::RunResult result;
    result.Rewards = {Coins("Gem", 30)};
    auto shown = screen.ShowAsync(result, {});
    EXPECT_FALSE(screen.AdButtonShown());
    EXPECT_TRUE(screen.ExitShown());
    Tap(screen.ExitButton());
    EXPECT_TRUE(shown.IsCompleted());
}

TEST_F(ResultScreensTest, TheSuccessScreenMatchesItsGolden) {
    UISuccess& success = UISuccess::Create(world, Services());
    run::RunResult result;
    result.IsSuccess = true;
    // The Gems merge to 150, so the picture holds two slots, Gems and Gold.
    result.Rewards = {Coins("Gem", 120), Coins("Gold", 45), Coins("Gem", 30)};
    auto shownSuccess = success.ShowAsync(result, {});
    // A third of a second, by which both slots have been revealed and the picture stands still.
    Frames(10);
    EXPECT_EQ(Golden("ui_success"), "");
    Tap(success.ExitButton());
    ASSERT_TRUE(shownSuccess.IsCompleted());
    // The failure screen's picture is drawn with its enemy hint (FailHintTest).
}

// ---- leaving without the offered doubling

TEST(ResultAdConfirmPrefTest, TheChoiceHoldsForTheCalendarDayOfItsMoment) {
    // Half a day from either midnight: minus 43200 is the day's first second, plus 43199 its last.
    // The cases below stand on these edges.
    constexpr int64_t noon = 1767182400;  // 2025-12-31 12:00 UTC
    // The first three rows hold unreadable marks: empty, not a number, and a number with a letter
    // after it. The whole text must be a number, else the question is asked as if nothing were
    // stored.
    struct Case {
        const char* stored;
        int64_t now;
        bool suppressed;
    } const cases[] = {
        {"", noon, false},
        {"abc", noon, false},
        {"1767182400x", noon, false},
        {"1767182400", noon, true},
        {"1767139200", noon, true},           // the day's first second
        {"1767139199", noon, false},          // the second before: yesterday
        {"1767182400", noon + 43199, true},   // the day's last second
        {"1767182400", noon + 43200, false},  // the next day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " at " + std::to_string(c.now));
        EXPECT_EQ(ResultAdConfirmPref::IsSuppressed(c.stored, c.now), c.suppressed);
    }
    // The same rule through the preferences: nothing stored asks, SuppressToday writes the moment
    // as text, and an hour later on the same day the choice still holds.
    MemoryPreferences prefs;
    EXPECT_FALSE(ResultAdConfirmPref::IsSuppressedToday(prefs, noon));
    ResultAdConfirmPref::SuppressToday(prefs, noon);
    EXPECT_EQ(prefs.GetString(ResultAdConfirmPref::KEY), "1767182400");
    EXPECT_TRUE(ResultAdConfirmPref::IsSuppressedToday(prefs, noon + 3600));
}

// The four screens share one set of preferences and one moving clock, so the blocks depend on
// their order: each starts from the mark and the time the one before left behind.
TEST_F(ResultScreensTest, LeavingAnOfferedDoublingAsksUntilThePlayerSaysNotTodayAndAgainTheNextDay) {
    MemoryPreferences prefs;
    int64_t now = 1767182400;
    // Holds the open question for the test to answer. It is declared outside the blocks because
    // the callbacks refer to it, and to the count and the clock, for as long as the screens exist.
    std::optional<platform::async::CompletionSource<LeaveAnswer>> question;
    int32_t asked = 0;
    // Makes a fresh set of services for each screen, all of them tied to the same preferences,
    // clock and question.
    auto services = [&] {
        ResultScreenServices s = Services();
        s.ConfirmLeave = [&](platform::async::CancellationToken) {
            ++asked;
            question.emplace();
            return question->Task();
        };
        s.Preferences = &prefs;
        s.NowUnixSeconds = [&now] { return now; };
        return s;
    };
    run::RunResult result;
    result.Rewards = {Coins("Gem", 30)};
    {
        UISuccess& screen = UISuccess::Create(world, services());
        auto shown = screen.ShowAsync(result, {});
        ASSERT_TRUE(screen.ShouldConfirmAdDouble());
        Tap(screen.ExitButton());
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(screen.ExitInteractable()) << "the buttons are off while the question is open";
        // The first value says whether to leave, the second whether to stop asking for today. Here
        // the player stays, and the next exit must ask again.
        question->TrySetResult(LeaveAnswer{false, false});
        Frames(1);
        EXPECT_FALSE(shown.IsCompleted()) << "cancel stays on the result";
        EXPECT_TRUE(screen.ExitInteractable());
        Tap(screen.ExitButton());
        EXPECT_EQ(asked, 2);
        // Leaves and stores the choice, so the next block can rely on it.
        question->TrySetResult(LeaveAnswer{true, true});
        Frames(1);
        EXPECT_TRUE(shown.IsCompleted());
        EXPECT_EQ(deletes, 1);
    }
    {
        // The same day: the exit leaves at once.
        now += 3600;
        // An hour after the choice, still the same day: the doubling is on offer but the exit goes
        // straight through, and the count stays at 2.
        UIFail& screen = UIFail::Create(world, services());
        auto shown = screen.ShowAsync(result, {});
        EXPECT_FALSE(screen.ShouldConfirmAdDouble());
        Tap(screen.ExitButton());
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(shown.IsCompleted());
    }
    {
        // The next day it asks again; leaving without the toggle keeps asking.
        now += 86400;
        // A day later the stored mark belongs to yesterday, so it no longer holds the question
        // back.
        UIFail& screen = UIFail::Create(world, services());
        auto shown = screen.ShowAsync(result, {});
        Tap(screen.ExitButton());
        EXPECT_EQ(asked, 3);
        question->TrySetResult(LeaveAnswer{true, false});
        Frames(1);
        EXPECT_TRUE(shown.IsCompleted());
        // Leaving without the second value writes no mark for today, so another exit on this day
        // would ask again.
        EXPECT_FALSE(ResultAdConfirmPref::IsSuppressedToday(prefs, now));
    }
    {
        // Without an offered doubling nothing is asked.
        facts.AdDoubleTaken = true;
        // Today's question is not held back by any mark here; it is left out because the doubling
        // was already taken.
        UIFail& screen = UIFail::Create(world, services());
        auto shown = screen.ShowAsync(result, {});
        Tap(screen.ExitButton());
        EXPECT_EQ(asked, 3);
        EXPECT_TRUE(shown.IsCompleted());
    }
    // One for each screen left. The exit that was cancelled in the first block deleted nothing.
    EXPECT_EQ(deletes, 4);
}

// ---- the summary

TEST_F(ResultScreensTest, TheSummaryLinesCountRoomsByKindAndTheLayoutStacksTheSections) {
    using domain::RoomType;
    // The first number counts all rooms and the brackets group them by kind, with Normal written
    // as "Battle": two Normal, one Elite and one Boss make four.
    EXPECT_EQ(UIInGameResult::BuildRouteOrgText({{RoomType::Normal, RoomType::Elite, RoomType::Normal, RoomType::Boss}}),
              "4 rooms (2Battle 1Elite 1Boss)");
    EXPECT_EQ(UIInGameResult::BuildRouteOrgText({{RoomType::Start, RoomType::Shop}, {RoomType::Shop}}), "3 rooms (2Shop)")
        << "Start rooms count in the total but are not listed";
    // Empty lists keep the same form, with zero and empty brackets, so no line disappears from the
    // summary.
    EXPECT_EQ(UIInGameResult::BuildRouteOrgText({}), "0 rooms ()");
    EXPECT_EQ(UIInGameResult::BuildRelicOrgText({}), "0 relics ()");
    EXPECT_EQ(UIInGameResult::BuildCardOrgText({}, {}), "0 cards ()");

    // The arguments are the count, columns, slot height and spacing. Seven slots in five columns
    // fill two rows: 2 * 80 + 5 = 165, with spacing between rows and none after the last.
    EXPECT_FLOAT_EQ(UIInGameResult::CalcSlotHeight(7, 5, 80, 5), 165.0f);
    // No slots give zero, not the minus 5 that the gap between rows would yield if rows were not
    // checked first.
    EXPECT_FLOAT_EQ(UIInGameResult::CalcSlotHeight(0, 5, 80, 5), 0.0f);
    EXPECT_FLOAT_EQ(UIInGameResult::CalcSlotHeight(5, 5, 80, 5), 80.0f);
    // Zero columns would divide by zero; taken as one column, three slots make three rows: 3 * 40
    // + 2 * 5 = 130.
    EXPECT_FLOAT_EQ(UIInGameResult::CalcSlotHeight(3, 0, 40, 5), 130.0f) << "no columns count as one";

    // The arguments are the top edge and the counts of chapters, relics and cards. Positions run
    // downwards, so each section lies at a lower value than the one above, moved by its line, its
    // slots and one gap.
    const auto places = UIInGameResult::RepositionSections(-400, 3, 0, 4);
    const float chapters = 3 * UIInGameResult::MapRouteSlotHeight + 2 * UIInGameResult::MapRouteSlotSpacing;
    EXPECT_FLOAT_EQ(places.Relics, -400 - UIInGameResult::SummaryLineHeight - chapters - UIInGameResult::SectionGap);
    EXPECT_FLOAT_EQ(places.Cards, places.Relics - UIInGameResult::SummaryLineHeight - UIInGameResult::SectionGap)
        << "no relics take no height";
    // Four cards need a second row, hence two slot heights and one spacing.
    EXPECT_FLOAT_EQ(places.Rewards, places.Cards - UIInGameResult::SummaryLineHeight - (2 * UIInGameResult::CardSlotHeight + UIInGameResult::CardSlotSpacing) -
                                        UIInGameResult::SectionGap);
    const auto none = UIInGameResult::RepositionSections(-400, 0, 0, 0);
    EXPECT_FLOAT_EQ(none.Relics, -400 - UIInGameResult::SummaryLineHeight - UIInGameResult::SectionGap) << "no chapter takes no height";
}

// The sections fade in one after another, and the leave button works only when the last one
// stands.
TEST_F(ResultScreensTest, TheSummarySlidesInAndLetsTheLeaveWorkOnlyOnceItStands) {
    UIInGameResult& summary = UIInGameResult::Create(world);
    UIInGameResult::RunView view;
    view.Gold = 321;
    view.Routes = {{0, "Chapter 1", {domain::RoomType::Normal, domain::RoomType::Boss}}, {1, "Chapter 2", {domain::RoomType::Rest}}};
    auto shown = summary.ShowAsync(view, {});
    EXPECT_EQ(summary.GoldText(), "Gold 321");
    EXPECT_EQ(summary.ChapterNames(), (std::vector<std::string>{"Chapter 1", "Chapter 2"}));
    EXPECT_EQ(summary.RouteSummary(), "3 rooms (1Battle 1Boss 1Rest)");
    EXPECT_FLOAT_EQ(summary.SectionAlpha(0), 0.0f);
    EXPECT_FALSE(summary.LeaveInteractable());
    // Called directly because the button is off. An early leave is dropped and not remembered, so
    // a tap is still needed at the end.
    summary.OnClickLeave();
    Frames(1);
    EXPECT_FALSE(shown.IsCompleted()) << "the leave waits for the entrance";
    Frames(6);  // 0.23 s: the first section is on its way, the last not yet
    EXPECT_GT(summary.SectionAlpha(0), 0.0f);
    EXPECT_FLOAT_EQ(summary.SectionAlpha(2), 0.0f);
    // Frame 21 in all, counting the single frame and the six above.
    Frames(14);  // 0.7 s in all: everything stands
    EXPECT_TRUE(summary.EntranceDone());
    EXPECT_FLOAT_EQ(summary.SectionAlpha(2), 1.0f);
    Tap(summary.LeaveButton());
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_FALSE(summary.Shown());
}

// The presenter picks the failure screen from IsSuccess, waits for its exit, then shows the
// summary and waits for the leave. The callback for leaving runs once, after both.
TEST_F(ResultScreensTest, ThePresenterShowsTheResultThenTheSummaryWithTheDoubledRewards) {
    UISuccess& success = UISuccess::Create(world, Services());
    UIFail& fail = UIFail::Create(world, Services());
    UIInGameResult& summary = UIInGameResult::Create(world);
    int32_t left = 0;
    ResultScreens presenter(success, fail, summary, {}, [&left] { ++left; });
    run::RunResult result;
    result.IsSuccess = false;
    result.Rewards = {Coins("Gem", 10)};
    auto presenting = presenter.PresentAsync(result, {});
    EXPECT_TRUE(fail.Shown());
    EXPECT_FALSE(success.Shown());
    Tap(fail.AdButton());
    ads.Answer(AdWatchResult::Rewarded);
    // Two frames cover the doubling, the exit it ends in and the change to the summary.
    Frames(2);
    EXPECT_FALSE(fail.Shown());
    ASSERT_TRUE(summary.Shown());
    // One second, longer than the summary's entrance, so the leave button is on by the time it is
    // tapped.
    Frames(30);
    Tap(summary.LeaveButton());
    ASSERT_TRUE(presenting.IsCompleted());
    EXPECT_EQ(left, 1);
    EXPECT_EQ(deletes, 1) << "the result's exit deletes the save; the summary's leave deletes nothing more";
}

}  // namespace
}  // namespace cb::ingame

// ---- the failure screen's enemy hint

namespace cb::ingame {
namespace {

// Sprite loads the test answers; each remembers the token it was given.
class ScriptedAtlas final : public managers::IAtlasService {
public:
    platform::async::Task<managers::AtlasPtr> GetAtlasAsync(std::string, bool, platform::async::CancellationToken) override {
        co_return nullptr;
    }
    // Records the request as key and name joined by a slash and keeps the token, so a test can see
    // whether the load was cancelled. The task stays open until Answer.
    platform::async::Task<managers::SpritePtr> GetSpriteAsync(std::string key, std::string name, bool,
                                                              platform::async::CancellationToken ct) override {
        asked.push_back(key + "/" + name);
        token = ct;
        pending.emplace();
        return pending->Task();
    }
    void ReleaseAtlas(std::string_view) override {}
    void ReleaseAll() override {}
    // Nothing is ever cached here, so an icon has to come through the pending load that the test
    // controls.
    managers::SpritePtr GetCachedSprite(std::string_view, std::string_view) override { return nullptr; }
    // found: answer with a sprite of the asked name (false: the atlas has none).
    void Answer(bool found) {
        ASSERT_TRUE(pending.has_value()) << "no sprite was asked for";
        managers::SpritePtr sprite;
        if (found) {
            auto made = std::make_shared<platform::assets::AtlasSprite>();
            made->atlasAddress = "Common/EnemyBehavior";
            // The sprite takes the part of the request after the last slash:
            // "EnemyBehavior/summon" gives "summon".
            made->name = asked.back().substr(asked.back().rfind('/') + 1);
            made->width = made->height = 64;
            sprite = made;
        }
        // Cleared before the result is set, as in ScriptedAds, so a load started by the answer
        // keeps its own source. A null sprite still completes the load and means the atlas has no
        // such icon.
        auto source = std::move(*pending);
        pending.reset();
        source.TrySetResult(sprite);
    }
    std::vector<std::string> asked;
    platform::async::CancellationToken token;
    std::optional<platform::async::CompletionSource<managers::SpritePtr>> pending;
};

// One behaviour row; an empty icon stands for a behaviour that is described without a picture.
tables::EnemyBehaviorInfoRow Info(int32_t id, const char* code, const char* icon, const char* description) {
    tables::EnemyBehaviorInfoRow row;
    row.Id = id;
    row.CodeName = code;
    row.Icon = icon;
    row.Description = description;
    return row;
}

// The hint is reached in steps: the standing enemy's type code finds its graph, the graph's first
// behaviour code finds a row, and the row gives the text and the icon's name. The fixture supplies
// each step, so a test can break the chain at any one of them.
class FailHintTest : public ResultScreensTest {
public:
    void SetUp() override {
        ResultScreensTest::SetUp();
        // The rows must be loaded into the manager before the lookup is built from it.
        tables::SpecRowSet rows;
        rows.EnemyBehaviorInfo = {Info(1, "Info_Summoner", "summon", "Calls more enemies to the fight."),
                                  Info(2, "Info_Quiet", "", "Waits and watches.")};
        manager = tables::testing::LoadedManager(rows);
        lookup.Build(*manager);
        Graph("Shaman", {"Info_Summoner"});
        Graph("Mute", {});
        Graph("Unknown", {"Info_Nowhere"});
        // The second code has a row, but the hint reads the first alone, so this enemy must show
        // nothing.
        Graph("UnknownFirst", {"Info_Nowhere", "Info_Summoner"});
        Graph("Quiet", {"Info_Quiet"});
    }
    void Graph(const std::string& code, std::vector<std::string> infos) {
        auto settings = std::make_shared<domain::EnemyGraphSettings>();
        settings->BehaviorInfoCodes = std::move(infos);
        graphs[code] = settings;
    }
    domain::Enemy& Standing(const std::string& code) {
        enemies.push_back(std::make_unique<domain::Enemy>());
        enemies.back()->EnemyTypeCode = code;
        return *enemies.back();
    }
    // The graph load answers at once and ignores its token; the icon load is the one held open, by
    // the atlas passed in.
    ResultScreenServices HintServices(managers::IAtlasService* icons) {
        ResultScreenServices s = Services();
        s.AliveEnemies = [this] {
            std::vector<domain::Creature*> alive;
            for (auto& enemy : enemies) alive.push_back(enemy.get());
            return alive;
        };
        s.NonCombatDeath = [this] { return nonCombat; };
        s.EnemySettings = [this](std::string code, platform::async::CancellationToken)
            -> platform::async::Task<std::shared_ptr<const domain::EnemyGraphSettings>> {
            loaded.push_back(code);
            const auto found = graphs.find(code);
            co_return found == graphs.end() ? nullptr : found->second;
        };
        s.Lookup = &lookup;
        s.Atlas = icons;
        return s;
    }

    tables::testing::VersionGuard version;
    // Declared before the lookup built from it, and therefore destroyed after it.
    std::unique_ptr<tables::SpecDataManager> manager;
    catalog::SpecLookup lookup;
    std::map<std::string, std::shared_ptr<const domain::EnemyGraphSettings>> graphs;
    std::vector<std::unique_ptr<domain::Enemy>> enemies;
    std::vector<std::string> loaded;
    bool nonCombat = false;
    ScriptedAtlas atlas;
};

// Each row stops the chain at another point. Loaded and Icon show how far it got, so a hint
// missing for the wrong reason fails too.
TEST_F(FailHintTest, TheHintShowsTheFirstBehaviourOfTheKillersGraphOrNothing) {
    struct Case {
        const char* Name;
        std::vector<std::string> Standing;
        bool NonCombat;
        bool Found;  // the atlas holds the icon
        std::string Loaded;  // the graph looked up ("": none)
        std::string Desc;  // "": no hint
        std::string Icon;  // the sprite asked for ("": none)
        bool IconShown;
    };
    const std::vector<Case> cases = {
        {"a behaviour with its icon", {"Shaman"}, false, true, "Shaman", "Calls more enemies to the fight.", "EnemyBehavior/summon", true},
        {"an icon the atlas lacks", {"Shaman"}, false, false, "Shaman", "Calls more enemies to the fight.", "EnemyBehavior/summon", false},
        {"a behaviour without an icon", {"Quiet"}, false, true, "Quiet", "Waits and watches.", "", false},
        {"a death outside a battle", {"Shaman"}, true, true, "", "", "", false},
        {"no enemy standing", {}, false, true, "", "", "", false},
        {"an enemy without a type code", {""}, false, true, "", "", "", false},
        {"no graph", {"Ghost"}, false, true, "Ghost", "", "", false},
        {"a graph without behaviour codes", {"Mute"}, false, true, "Mute", "", "", false},
        {"a code without a row", {"Unknown"}, false, true, "Unknown", "", "", false},
        {"only the first code counts", {"UnknownFirst"}, false, true, "UnknownFirst", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        enemies.clear();
        loaded.clear();
        atlas.asked.clear();
        for (const std::string& code : c.Standing) Standing(code);
        nonCombat = c.NonCombat;
        // A new screen for each row, destroyed at the end of the round, so no hint or pending icon
        // carries over.
        UIFail& fail = UIFail::Create(world, HintServices(&atlas));
        auto shown = fail.ShowAsync(run::RunResult{}, {});
        // Time for the graph to be looked up and the icon to be asked for. The text is already
        // shown while the icon is still loading.
        Frames(2);
        EXPECT_EQ(loaded, c.Loaded.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Loaded});
        EXPECT_EQ(fail.WeakInfoShown(), !c.Desc.empty());
        EXPECT_EQ(fail.WeakInfoShown() ? fail.WeakDesc() : std::string(), c.Desc);
        EXPECT_EQ(atlas.asked, c.Icon.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Icon});
        // Rows without an icon have no request to answer, and Answer fails when nothing was asked
        // for.
        if (!c.Icon.empty()) {
            EXPECT_FALSE(fail.WeakIconShown()) << "the icon waits for its sprite";
            atlas.Answer(c.Found);
            Frames(1);
        }
        // Holds for every row: with no enemy, no graph or no icon the hint must still reach its
        // end, and not stay in loading.
        EXPECT_TRUE(fail.WeakInfoResolved());
        EXPECT_EQ(fail.WeakIconShown(), c.IconShown);
        EXPECT_EQ(fail.WeakIconName(), c.IconShown ? "Common/EnemyBehavior/summon" : "");
        Tap(fail.ExitButton());
        EXPECT_TRUE(shown.IsCompleted()) << "the hint never holds the exit";
        world.Destroy(fail.GetGameObject());
        Frames(1);
    }
}

TEST_F(FailHintTest, AScreenDestroyedWhileTheIconLoadsCancelsTheLoadAndTakesNoAnswer) {
    Standing("Shaman");
    UIFail& fail = UIFail::Create(world, HintServices(&atlas));
    platform::async::CancellationTokenSource showing;
    auto shown = fail.ShowAsync(run::RunResult{}, showing.Token());
    Frames(2);
    ASSERT_EQ(atlas.asked, (std::vector<std::string>{"EnemyBehavior/summon"}));
    EXPECT_FALSE(atlas.token.IsCancellationRequested());
    // Ends the showing alone, with the icon still loading. The screen is destroyed next, and that
    // must cancel the load.
    showing.Cancel();
    Frames(1);
    ASSERT_TRUE(shown.IsCompleted());
    world.Destroy(fail.GetGameObject());
    Frames(1);
    EXPECT_TRUE(atlas.token.IsCancellationRequested()) << "the load goes with the screen";
    // A late answer finds no screen to write into (the sanitizer build sees any write).
    atlas.Answer(true);
    // Gives the late answer frames to run in, so a write to the destroyed screen would happen
    // inside this test.
    Frames(2);
}

TEST_F(FailHintTest, AScreenShownAgainDropsTheEarlierShowingsIcon) {
    Standing("Shaman");
    UIFail& fail = UIFail::Create(world, HintServices(&atlas));
    platform::async::CancellationTokenSource first;
    auto shownFirst = fail.ShowAsync(run::RunResult{}, first.Token());
    Frames(2);
    // The first showing ends while its icon is still pending, but the screen stays and can be
    // shown again.
    first.Cancel();
    Frames(1);
    ASSERT_TRUE(shownFirst.IsCompleted());
    // Takes the first request out of the atlas, so it can be answered after the second showing is
    // up.
    auto late = std::move(atlas.pending);
    atlas.pending.reset();
    enemies.clear();
    // Quiet has no icon, so any icon on the second showing could only be the late one.
    Standing("Quiet");
    auto shownAgain = fail.ShowAsync(run::RunResult{}, {});
    Frames(2);
    ASSERT_EQ(fail.WeakDesc(), "Waits and watches.");
    // Answers the first showing's request with the sprite it asked for, as a slow load would.
    late->TrySetResult(std::make_shared<platform::assets::AtlasSprite>(platform::assets::AtlasSprite{"summon", "Common/EnemyBehavior", "", 0, 0, 64, 64}));
    Frames(1);
    EXPECT_FALSE(fail.WeakIconShown()) << "the first showing's icon does not land on the second";
    // Dropping the late icon must not take the second showing's text away with it.
    EXPECT_TRUE(fail.WeakInfoShown());
    Tap(fail.ExitButton());
    ASSERT_TRUE(shownAgain.IsCompleted());
}

// The picture of the hint draws the icon atlas the build ships (the sprite the atlas service
// would hand out).
TEST_F(FailHintTest, TheFailureScreenMatchesItsGoldenWithTheHint) {
    Standing("Shaman");
    UIFail& fail = UIFail::Create(world, HintServices(&atlas));
    auto shown = fail.ShowAsync(run::RunResult{}, {});
    Frames(2);
    atlas.Answer(true);
    // A third of a second after the icon arrived, so the screen has come to rest before it is
    // drawn.
    Frames(10);
    // With no rewards the doubling may be hidden or shown switched off; either will do, as long as
    // it cannot be taken.
    EXPECT_FALSE(fail.AdButtonShown() && fail.AdButtonInteractable()) << "nothing to double";
    ASSERT_TRUE(fail.WeakIconShown());
    EXPECT_EQ(fail.WeakIconName(), "Common/EnemyBehavior/summon");
    EXPECT_EQ(fail.WeakDesc(), "Calls more enemies to the fight.");
    // Drawn from the built package, since the icon's atlas has to be there for the picture.
    EXPECT_EQ(Golden("ui_fail", CB_RESULT_TEST_PACKAGE), "");
    Tap(fail.ExitButton());
    ASSERT_TRUE(shown.IsCompleted());
}

}  // namespace
}  // namespace cb::ingame
