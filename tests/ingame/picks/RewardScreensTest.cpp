// The reward presentations a person sees through the in-run ports: a relic obtained on the relic
// view, a mana gain as the mana-up animation, cards obtained on the card obtain popup; each wait
// ends only when its screen is over, and every failure ends it at once. On the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/sceneutils/EngineHelperLookup.h"
#include "domain/card/Card.h"
#include "domain/relic/Relics.h"
#include "ingame/card/CardPrefabComponents.h"
#include "ingame/card/FindNamed.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "ingame/hud/UIRelicView.h"
#include "ingame/picks/GameCasePorts.h"
#include "ingame/picks/PicksPrefabComponents.h"
#include "ingame/rewards/TakeManaCase.h"
#include "ingame/rewards/UICardObtain.h"
#include "ingame/rewards/UIManaUp.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "run/context/HeadlessCasePorts.h"
#include "run/data/SeededRandomSource.h"
#include "support/SourceTree.h"
#include "tests/fixtures/NullAtlas.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "tests/fixtures/render/Golden.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIEventHandler.h"
#include "ui/framework/UIManager.h"

namespace cb::ingame {
namespace {

// Reads the shipped language table into a key-to-text map, taking the "en-US" column. A repeated
// key keeps its last row, since each row assigns. A row whose en-US is not a string throws, so the
// test fails here and not on a wrong label later.
std::map<std::string, std::string> RewardScreenTexts() {
    std::ifstream in(testsupport::SourcePath("content/text/language.json"));
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::map<std::string, std::string> texts;
    for (const auto& row : doc["LocalizationTable"]) texts[row["Key"].get<std::string>()] = row["en-US"].get<std::string>();
    return texts;
}

// The row is filled in code and not read from the shipped tables, so the expected "War Drum" does
// not change when the content does.
domain::Relics DrumRelic() {
    tables::RelicsRow row{};
    row.Id = 1;
    row.CodeName = "WarDrum";
    row.DisplayName = "War Drum";
    row.Description = "Every battle starts with a beat.";
    return domain::Relics(std::move(row));
}

// Member order matters here: the loop, clock and world come first, then the content and texts,
// then the prefab context, assets and UI service built on them, and the ports last. Moving a
// member above one that its initializer uses would read it before it is constructed.
class RewardScreensTest : public ::testing::Test {
protected:
    // Each registration returns a list of strings that must be empty. A fatal failure here keeps
    // the test body from running, so no test builds a prefab with a component type left
    // unregistered.
    void SetUp() override {
        ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterCardPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterHudPrefabComponents(), std::vector<std::string>{});
        ASSERT_EQ(RegisterPicksPrefabComponents(), std::vector<std::string>{});
        // SetSink hands back the sink it replaces, which TearDown puts back. Error lines alone are
        // kept, so a test can compare the whole list with what it expects.
        quiet_ = log::SetSink([this](log::Level level, std::string_view line) {
            if (level == log::Level::Error) errors.emplace_back(line);
        });
        // The service creates the view itself, so this event is how a test gets hold of it. The
        // cast leaves other popups out. The pointer is not cleared when the view closes, so a test
        // that opens several views sets it to null first.
        opened_ = service.PopupOpened().Subscribe([this](ui::UIPopup& popup) {
            if (auto* view = dynamic_cast<UIRelicView*>(&popup)) relicView = view;
        });
    }
    // The recording sink captures this fixture, so it is taken out before the fixture goes. The
    // scheduler is then shut down while the world, service and ports its tasks may use still
    // exist.
    void TearDown() override {
        (void)log::SetSink(std::move(quiet_));
        frames.Scheduler().Shutdown();
    }

    // One frame of the loop, the root canvases on the reference screen.
    void Step(int n = 1) {
        // The clock moves first and the canvases are sized afterwards, so a canvas created during
        // the frame gets its size before the test taps or draws it. Nested canvases are skipped;
        // the root alone is given the screen size.
        for (int i = 0; i < n; ++i) {
            (void)clock.StepFrame();
            std::vector<platform::ui::Canvas*> canvases;
            platform::ui::Canvas::SortingCanvases(world, canvases);
            for (platform::ui::Canvas* canvas : canvases)
                if (canvas->IsRootCanvas()) canvas->SetScreenSize({1080, 2160});
        }
    }
    // Taps the middle of the rectangle, halfway between two opposite corners: (100, 200) and (300,
    // 260) give (200, 230). The world position goes in as the screen position without conversion.
    // The frame that follows lets the tap's effects run.
    void Tap(platform::engine::GameObject& go) {
        const auto c = platform::ui::RectTransform::Of(go).GetWorldCorners();
        events.Tap(0, {(c[0].x + c[2].x) / 2.0f, (c[0].y + c[2].y) / 2.0f});
        Step();
    }
    double Now() const { return world.Time().UnscaledTime; }

    // The three callbacks stand in for making, setting up and letting go of the mana-up object.
    // They read the fixture's flags when called, so a test can change manaFails or
    // manaWithoutComponent after SetScreens and the next gain sees it.
    GameCasePorts::Screens ManaScreens() {
        GameCasePorts::Screens screens;
        screens.ManaUp = [this](std::string_view address) -> Result<platform::engine::GameObject*> {
            ++made;
            // Fails before anything is built, so there is no object to release afterwards.
            if (manaFails) return Result<platform::engine::GameObject*>::Failure("no such document");
            const platform::assets::PrefabBuild built = platform::assets::BuildPrefab(world, std::string(address), prefabs);
            if (!built.Ok()) return Result<platform::engine::GameObject*>::Failure(built.errors.front().Text());
            // Swaps the built prefab for an empty object and still reports success. The caller
            // therefore gets past the load and meets an object without the component, which it has
            // to release.
            if (manaWithoutComponent) {
                platform::engine::GameObject& bare = world.CreateGameObject("Bare");
                world.Destroy(*built.root);
                return Result<platform::engine::GameObject*>::Success(&bare);
            }
            return Result<platform::engine::GameObject*>::Success(built.root);
        };
        // Counting before destroying lets a test tell an object let go through the ports from one
        // that went away with its scene.
        screens.ManaUpRelease = [this](platform::engine::GameObject& go) {
            ++released;
            world.Destroy(go);
        };
        // The recorder is set here because the animation's sound is expected as soon as ManaGain
        // returns, before any frame has run.
        screens.ManaUpSetup = [this](UIManaUp& animation) {
            manaUp = &animation;
            animation.SetSound([this](std::string_view sfx) { sounds.emplace_back(sfx); });
        };
        return screens;
    }
    // The fonts are static, so they are loaded once and shared by the pictures of all tests in the
    // process.
    platform::render::Pixels Picture() {
        static const platform::render::Fonts fonts;
        platform::render::RenderOptions o;
        o.width = 1080;
        o.height = 2160;
        // The built content: its icon atlases hold the relic and mana sprites.
        o.contentDir = CB_PICKS_TEST_PACKAGE;
        return platform::render::RenderToPixels(world, fonts, o).pixels;
    }

    // Thirty frames a second, so one Step is about 0.033 s and Step(20) about 0.67 s.
    platform::loop::FrameLoop frames{30};
    platform::loop::VirtualClock clock{frames};
    platform::engine::World world;
    platform::engine::Engine engine{frames, world};
    managers::PackagedContent content{testsupport::SourcePath("content")};
    std::map<std::string, std::string> texts = RewardScreenTexts();
    // An unknown key gives nullopt and not an empty text, so a missing translation can be told
    // from a blank one.
    std::function<std::optional<std::string>(const std::string&)> text = [this](const std::string& key) -> std::optional<std::string> {
        const auto it = texts.find(key);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    };
    // Used when a test builds a prefab directly; the service loads through assets below. Both read
    // the same content and texts.
    platform::assets::PrefabContext prefabs{[this](const std::string& a) { return content.ReadDocument(a); }, nullptr, text};
    ui::PrefabDocumentAssets assets{world, [this](const std::string& a) { return content.ReadDocument(a); }, nullptr, text};
    // The service's check that an address exists: true when the packaged content can resolve it.
    // The test of a view that cannot open uses a service whose check is false for every address.
    ui::UIManager service{world, assets, [this](std::string address) -> platform::async::Task<bool> {
                              co_return content.Resolve(address).has_value();
                          }};
    platform::ui::EventSystem events{world};
    testfixtures::NullAtlas art;
    // A fixed seed keeps the choices drawn from this source the same on every run.
    run::SeededRandomSource botRandom{1};
    run::HeadlessCasePorts headless{botRandom, nullptr, nullptr, {}};
    GameCasePorts ports{service, {}, headless, headless};
    UIRelicView* relicView = nullptr;
    UIManaUp* manaUp = nullptr;
    std::vector<std::string> errors;
    std::vector<std::string> sounds;
    int32_t made = 0;
    int32_t released = 0;
    bool manaFails = false;
    bool manaWithoutComponent = false;

private:
    log::Sink quiet_;
    // Declared last and so destroyed first, while the service it listens to and the pointer its
    // handler writes are still there.
    Subscription opened_;
};

// The relic obtained opens the relic view with the relic's texts; the wait
// ends only when the player closes it, not when it opens. The golden is the view faded in.
TEST_F(RewardScreensTest, ARelicObtainedWaitsForTheRelicViewToBeClosed) {
    GameCasePorts::Screens screens;
    screens.RelicPopups = &service;
    ports.SetScreens(std::move(screens));
    const domain::Relics relic = DrumRelic();
    auto wait = ports.RelicObtain(relic);
    // About 0.67 s, long enough for the view to open and its content to fade in fully, which the
    // golden needs.
    Step(20);
    ASSERT_NE(relicView, nullptr);
    EXPECT_TRUE(service.IsOpen(UIRelicView::Key));
    EXPECT_FALSE(wait.IsCompleted()) << "an open relic view holds the wait";
    EXPECT_FLOAT_EQ(relicView->ContentAlpha(), 1.0f);
    const auto* name = core::EngineHelper::FindChildByPath<platform::ui::Label>(&relicView->GetGameObject(), "Relic/DisplayName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Text(), "War Drum");
    // CheckGolden returns a message, and an empty one means the picture matches. Comparing with ""
    // puts the message itself into the test's failure text.
    EXPECT_EQ(platform::render::test::CheckGolden(Picture(), "reward_relic_obtained", 24, 0.002, "tests/ingame/picks/golden"), "");

    platform::engine::GameObject* close = FindNamed(relicView->GetGameObject(), "CloseButton");
    ASSERT_NE(close, nullptr);
    // Taken before the tap because a raw pointer cannot tell that its object is gone, while the
    // Ref turns false.
    const platform::engine::Ref<UIRelicView> view(relicView);
    Tap(*close);
    Step();
    EXPECT_FALSE(service.IsOpen(UIRelicView::Key));
    EXPECT_FALSE(view) << "the closed view goes";
    EXPECT_TRUE(wait.IsCompleted());
}

// Relic presentations that have no view to wait for end at once: no screen given (the ports
// given show it), or a relic view that cannot be opened (the wait is not left hanging).
TEST_F(RewardScreensTest, ARelicObtainedWithoutAViewToShowEndsAtOnce) {
    // Shares the world and assets with the fixture but finds no address, so opening any view
    // through it fails.
    ui::UIManager noDocuments{world, assets, [](std::string) -> platform::async::Task<bool> { co_return false; }};
    struct Case {
        const char* name;
        ui::IUIService* popups;
        bool logsError;
    };
    const Case cases[] = {{"no screen", nullptr, false}, {"the view cannot open", &noDocuments, true}};
    const domain::Relics relic = DrumRelic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        GameCasePorts::Screens screens;
        screens.RelicPopups = c.popups;
        ports.SetScreens(std::move(screens));
        auto wait = ports.RelicObtain(relic);
        // Opening goes through a task, so the failure is given a few frames to reach the wait.
        Step(3);
        EXPECT_TRUE(wait.IsCompleted());
        EXPECT_EQ(relicView, nullptr);
        // Checked both ways: having no screen is a normal setup and must log nothing, while a view
        // that fails to open must leave an error.
        EXPECT_EQ(!errors.empty(), c.logsError);
    }
}

// The mana-up counter shows the mana before the gain until the apply frame and the mana after it
// from then on; the wait ends at the animation's end, and the animation object goes after it.
TEST_F(RewardScreensTest, TheManaUpCountsFromBeforeToAfterAndEndsAtItsEnd) {
    ports.SetScreens(ManaScreens());
    // Read before ManaGain, so the times below count from the call itself.
    const double start = Now();
    auto wait = ports.ManaGain(3, 4);
    ASSERT_NE(manaUp, nullptr);
    // The object is destroyed when the animation ends, so the loop asks this Ref before it reads
    // the counter again.
    const platform::engine::Ref<UIManaUp> animation(manaUp);
    ASSERT_NE(manaUp->CountText(), nullptr);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_mana_up"}));
    std::optional<double> switched;
    bool golden = false;
    // The 5 s limit, 150 frames, turns an animation that never ends into a failed check below
    // instead of an endless loop.
    while (!wait.IsCompleted() && Now() - start < 5.0) {
        Step();
        if (!animation) break;
        const std::string shown = animation->CountText()->Text();
        if (!switched) {
            if (shown == "4") switched = Now() - start;
            else EXPECT_EQ(shown, "3");
        } else {
            EXPECT_EQ(shown, "4") << "the counter never goes back";
        }
        // Drawn once, on the first frame that shows the new amount, so the picture is always of
        // the same moment.
        if (switched && !golden) {
            golden = true;
            EXPECT_EQ(platform::render::test::CheckGolden(Picture(), "reward_mana_up", 24, 0.002, "tests/ingame/picks/golden"), "");
        }
    }
    ASSERT_TRUE(switched.has_value());
    // A change is noticed at the first frame after it happens, up to 0.033 s late; the 0.05 s
    // tolerance covers that one frame.
    EXPECT_NEAR(*switched, UIManaUp::ApplySeconds, 0.05);
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_NEAR(Now() - start, UIManaUp::EndSeconds, 0.05);
    EXPECT_EQ(released, 1);
    Step();
    EXPECT_FALSE(animation) << "the animation object goes with its end";
    EXPECT_EQ(sounds.size(), 1u);
}

// Every mana-up that cannot play is logged and skipped, and its wait ends at once; one destroyed
// mid-way (its scene going) ends the wait too, with nothing left to let go.
TEST_F(RewardScreensTest, AManaUpThatCannotPlayEndsItsWaitAtOnce) {
    ports.SetScreens(ManaScreens());
    struct Case {
        const char* name;
        bool fails;
        bool withoutComponent;
        std::string logged;
        int32_t released;
    };
    // The last column counts releases: a failed load made nothing to let go, while an object
    // without the component was made and must be released once.
    const Case cases[] = {
        {"the asset cannot be made", true, false, std::string(TakeManaCase::LoadFailLog) + "no such document", 0},
        {"no mana-up component", false, true, std::string(TakeManaCase::NoComponentLog), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        released = 0;
        manaFails = c.fails;
        manaWithoutComponent = c.withoutComponent;
        auto wait = ports.ManaGain(2, 3);
        // No Step comes before this check: the wait must already be over when ManaGain returns.
        EXPECT_TRUE(wait.IsCompleted());
        EXPECT_EQ(errors, (std::vector<std::string>{c.logged}));
        EXPECT_EQ(released, c.released);
    }
    manaFails = manaWithoutComponent = false;
    released = 0;
    auto wait = ports.ManaGain(2, 3);
    ASSERT_NE(manaUp, nullptr);
    Step(3);
    EXPECT_FALSE(wait.IsCompleted());
    // Destroys the object from outside, as a scene going away would. The wait must end by itself,
    // and the release callback must not be called for an object that no longer exists.
    world.Destroy(manaUp->GetGameObject());
    Step();
    EXPECT_TRUE(wait.IsCompleted());
    EXPECT_EQ(released, 0);
}

// The popup service opens the relic view before the case can hand it anything: its open sound
// goes to the app's sound service, once per view opened, and nothing plays without one.
TEST_F(RewardScreensTest, ARelicObtainedPlaysTheOpenSoundOnTheAppsSoundService) {
    ui::test::SoundRecorder sound;
    ui::UiClickSound::Bind(&sound);
    // A failed ASSERT returns from the test at once, and the binding is static. This guard unbinds
    // on every way out, and as it is declared after the recorder it runs before the recorder is
    // destroyed.
    struct Unbind {
        ~Unbind() { ui::UiClickSound::Reset(); }
    } unbind;
    GameCasePorts::Screens screens;
    screens.RelicPopups = &service;
    ports.SetScreens(std::move(screens));
    const domain::Relics relic = DrumRelic();
    for (int shown = 1; shown <= 2; ++shown) {
        // The pointer still holds the view of the previous round; clearing it makes the check
        // below prove that a new one opened.
        relicView = nullptr;
        auto wait = ports.RelicObtain(relic);
        Step(20);
        ASSERT_NE(relicView, nullptr);
        // The recorder keeps adding up over the rounds, so the first view must bring the count to
        // 1 and the second to 2.
        EXPECT_EQ(std::count(sound.effects.begin(), sound.effects.end(), UIRelicView::OpenSfx), shown) << "view " << shown;
        platform::engine::GameObject* close = FindNamed(relicView->GetGameObject(), "CloseButton");
        ASSERT_NE(close, nullptr);
        Tap(*close);
        Step();
        EXPECT_TRUE(wait.IsCompleted());
    }

    ui::UiClickSound::Reset();
    // The sounds so far stay in the list, so silence is checked as an unchanged length.
    const size_t played = sound.effects.size();
    relicView = nullptr;
    auto silent = ports.RelicObtain(relic);
    Step(20);
    ASSERT_NE(relicView, nullptr);
    EXPECT_EQ(sound.effects.size(), played) << "no sound service bound, no sound";
    platform::engine::GameObject* close = FindNamed(relicView->GetGameObject(), "CloseButton");
    ASSERT_NE(close, nullptr);
    Tap(*close);
    Step();
    EXPECT_TRUE(silent.IsCompleted());
}

// Cards obtained show on the obtain popup until the player closes it; a second gain while the
// popup is up waits for it and shows its own card after. Without a popup the ports given show it.
TEST_F(RewardScreensTest, CardsObtainedShowOneShowingAfterTheOther) {
    // The world holds the popup and the test keeps a reference. The factory builds each card view
    // under the parent the popup gives it.
    UICardObtain& obtain = UICardObtain::Create(
        world, [this](platform::engine::GameObject& parent) { return platform::assets::BuildPrefab(world, "Common/CardView", prefabs, &parent).root; },
        &art);
    GameCasePorts::Screens screens;
    screens.CardObtain = &obtain;
    ports.SetScreens(std::move(screens));
    tables::CardRow a;
    a.Id = 1;
    a.CardCode = "Strike";
    tables::CardRow b;
    b.Id = 2;
    b.CardCode = "Defend";
    const auto first = std::make_shared<const domain::Card>(std::move(a));
    const domain::Card second(std::move(b));
    // The same card twice must show as two cards, so a repeated card is not merged. The second
    // gain is asked for before any frame runs, while the first still waits.
    auto firstWait = ports.CardsObtain({first, first}, {});
    auto secondWait = ports.CardObtain(second);
    Step();
    EXPECT_EQ(obtain.ShownCardCount(), 2u);
    // Waits at most 200 frames, about 6.7 s, for the cards to finish entering. Both showings need
    // it, as the test closes the popup only once its entry is complete.
    const auto finishEntry = [&] {
        for (int i = 0; i < 200 && !obtain.EntryComplete(); ++i) Step();
        ASSERT_TRUE(obtain.EntryComplete());
    };
    finishEntry();
    EXPECT_FALSE(firstWait.IsCompleted());
    obtain.Cancel();
    // The first wait ends within these two frames. The second showing gets two more before it is
    // checked, since it starts only after the first is over.
    Step(2);
    EXPECT_TRUE(firstWait.IsCompleted());
    EXPECT_FALSE(secondWait.IsCompleted());
    Step(2);
    EXPECT_TRUE(obtain.Shown());
    EXPECT_EQ(obtain.ShownCardCount(), 1u) << "the second gain's own card";
    finishEntry();
    obtain.Cancel();
    Step(2);
    EXPECT_TRUE(secondWait.IsCompleted());
    EXPECT_FALSE(obtain.Shown());

    // With no popup set, the gain goes to the headless ports, which finish within the call, so no
    // Step is needed.
    ports.SetScreens({});
    auto passed = ports.CardObtain(second);
    EXPECT_TRUE(passed.IsCompleted());
    EXPECT_FALSE(obtain.Shown());
}

}  // namespace
}  // namespace cb::ingame
