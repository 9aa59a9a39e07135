// The run start button: the price label, and what a tap does for each answer of the dungeon
// service (the run's scene, the stamina purchase, a message), with no request sent when there is
// no campaign and at most one while a start is under way.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/dungeon/Campaign.h"
#include "lobby/campaign/CampaignHandler.h"
#include "lobby/robby/GameStartButton.h"
#include "managers/scene/ISceneService.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/Scheduler.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Label.h"
#include "managers/observer/ObserverManager.h"
#include "player/content/DungeonEntryConfig.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "services/contracts/RunServices.h"
#include "tests/fixtures/LookupFixture.h"
#include "tests/fixtures/RecordingScenes.h"
#include "tests/fixtures/UserFixture.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIOkMessage.h"

namespace cb::lobby::test {
namespace {

using platform::async::Task;

// Popups by key and layer; "UIOkMessage" is a real message popup whose text the test reads.
class RecordingPopups final : public ui::IUIService {
public:
    // Message popups are built as real objects in this world, so it must outlive this double; the
    // fixture declares the world first for that reason.
    explicit RecordingPopups(platform::engine::World& world) : world_(world) {}
    // Holds each request in order, also those answered with null. Nothing here empties it, so a
    // test with several cases clears it between them.
    std::vector<std::pair<std::string, ui::CanvasOrderType>> opened;
    // Points at a label owned by the world: null until a message popup is asked for, then the
    // label of the latest one.
    platform::ui::Label* messageText = nullptr;
    Task<ui::UIPopup*> ShowPopupAsync(std::string key, ui::CanvasOrderType layer, platform::engine::GameObject*, platform::async::CancellationToken) override {
        // Recorded before the key is looked at, so a popup that is not built still counts as asked
        // for.
        opened.emplace_back(key, layer);
        // Other keys, such as the stamina purchase, yield no popup, so the calling code has to
        // cope with a null result.
        if (key != "UIOkMessage") co_return nullptr;
        platform::engine::GameObject& go = world_.CreateGameObject("UIOkMessage");
        messageText = &world_.CreateGameObject("Text", &go).AddComponent<platform::ui::Label>();
        auto& popup = go.AddComponent<ui::UIOkMessage>();
        popup.SetParts(messageText, nullptr, nullptr);
        co_return &popup;
    }
    Task<ui::UIPopup*> ShowPopupAsync(platform::assets::AssetReference reference, ui::CanvasOrderType layer, platform::engine::GameObject* parent,
                                      platform::async::CancellationToken ct) override {
        // Passed on by its runtime key, so popups asked for by reference land in the same list as
        // those asked for by name.
        co_return co_await ShowPopupAsync(reference.RuntimeKey, layer, parent, std::move(ct));
    }
    // Closing does nothing in any of these forms: the objects stay in the world and the entries
    // stay in `opened`.
    void ClosePopup(ui::UIPopup&) override {}
    void ClosePopup(std::string_view) override {}
    void ClosePopup() override {}
    void CloseAllPopup() override {}
    void SetPopupCanvas(platform::engine::GameObject&, ui::CanvasOrderType) override {}
    ui::LongPressIndicator* LongPress() override { return nullptr; }
    // Returned because the interface asks for them; this class never raises either event.
    cb::Event<>& OnPopupOpened() override { return opened_; }
    cb::Event<>& OnPopupClosed() override { return closed_; }

private:
    platform::engine::World& world_;
    cb::Event<> opened_;
    cb::Event<> closed_;
};

// Answers each entry request with the set response, after the gate opens when one is set.
class ScriptedDungeon final : public services::IDungeonService {
public:
    std::vector<services::EnterRunRequest> requests;
    services::EnterRunResponse answer;
    std::optional<platform::async::CompletionSource<void>> gate;
    Task<services::GetDungeonInfoResponse> GetDungeonInfo(services::GetDungeonInfoRequest) override { co_return {}; }
    Task<services::DungeonRecordEntryResponse> RecordEntry(services::DungeonRecordEntryRequest) override { co_return {}; }
    Task<services::DungeonUndoResponse> Undo(services::DungeonUndoRequest) override { co_return {}; }
    // The request is recorded before the wait, so a test can count requests while the answer is
    // held back. `answer` is read after the wait, so what counts is its value when the gate opens.
    Task<services::EnterRunResponse> EnterRun(services::EnterRunRequest request) override {
        requests.push_back(request);
        if (gate) {
            // The coroutine waits on its own copy and so does not reach back into the optional
            // member while suspended. The copy shares its state with the member, which is how
            // completing `gate` in a test resumes the wait.
            platform::async::CompletionSource<void> wait = *gate;
            co_await wait.Task();
        }
        co_return answer;
    }
    Task<services::AdvanceGraphResponse> AdvanceGraph(services::AdvanceGraphRequest) override { co_return {}; }
    Task<services::CampaignCompleteResponse> CampaignComplete(services::CampaignCompleteRequest) override { co_return {}; }
    Task<services::MarkPrologueSeenResponse> MarkPrologueSeen(services::MarkPrologueSeenRequest) override { co_return {}; }
};

// The code and message matter only for a failure. A failure with an empty message is the case in
// which the button has to supply its own general text.
services::EnterRunResponse Answer(bool success, std::string code = {}, std::string message = {}) {
    services::EnterRunResponse response;
    if (success) response.Succeed();
    else response.Fail(code, std::move(message));
    return response;
}

class GameStartButtonTest : public profile::testing::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        tables::SpecRowSet rows;
        // The currency has to be in the tables, because a price in a currency they lack is shown
        // as FREE.
        rows.ServerItem = {tables::testing::CurrencyRow(1, "Stamina")};
        UseTables(std::move(rows));
        UseCampaign("D1,D2");
        entry = Config(R"({"_currencyType": "Currency", "_itemCodeName": "Stamina", "_itemValue": 5})");
        button = &world.CreateGameObject("GameStart").AddComponent<GameStartButton>();
        label = &world.CreateGameObject("Price", &button->GetGameObject()).AddComponent<platform::ui::Label>();
        // The button receives the address of `entry`, so a test changes the price by assigning to
        // that member and refreshing, without constructing the button again.
        button->Construct(&scenes, &entry, &popups, &dungeon);
        button->SetCampaignState(&campaigns);
        button->SetCurrencyText(label);
    }
    void TearDown() override {
        // Stopped before the base TearDown and before the members go, since work still held by the
        // scheduler may refer to either.
        loop.Scheduler().Shutdown();
        RecordTest::TearDown();
    }
    // Takes the chapters as a comma-separated list, such as "D1,D2". An empty string gives a
    // campaign without chapters, which is a different case from having no campaign at all. The
    // code "First" is what an entry request carries as its source.
    void UseCampaign(std::string dungeons) {
        campaigns.SetCurrentCampaign(std::make_shared<const domain::Campaign>(
            domain::Campaign::FromSpec(tables::testing::MakeCampaign(1, "First", 1, std::move(dungeons)), nullptr)));
    }
    // Uses EXPECT because the ASSERT macros need a function that returns void. A config that does
    // not parse is reported as a failure, and the test goes on with a default one.
    static player::DungeonEntryConfig Config(std::string_view json) {
        auto config = player::DungeonEntryConfig::FromJson(json);
        EXPECT_TRUE(config.Ok()) << config.Error;
        return config.Ok() ? config.Value : player::DungeonEntryConfig{};
    }
    // Starts a tap and runs the virtual clock until its task ends, so it cannot be used while a
    // gate holds the answer. A failed ASSERT leaves only this helper; the calling test goes on.
    void Tap() {
        Task<void> tap = button->OnClickGameStart();
        ASSERT_TRUE(clock.RunUntil([&] { return tap.IsCompleted(); }, 60));
        ASSERT_TRUE(tap.IsCompletedSuccessfully());
    }

    // The order of these members matters: the clock and the scheduler scope refer to the loop and
    // the popups refer to the world, so each is declared after what it uses and destroyed before
    // it.
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::async::CurrentSchedulerScope scheduler{loop.Scheduler()};
    log::LogCapture logs;
    platform::engine::World world;
    testing::RecordingScenes scenes;
    RecordingPopups popups{world};
    ScriptedDungeon dungeon;
    CampaignHandler campaigns;
    player::DungeonEntryConfig entry;
    GameStartButton* button = nullptr;
    platform::ui::Label* label = nullptr;
};

TEST_F(GameStartButtonTest, ThePriceShowsTheCurrencyAndAmountOnlyForAKnownPaidEntry) {
    struct Case {
        const char* Name;
        const char* Config;
        const char* Dungeons;
        const char* Label;
    };
    // A price needs all of these at once: the Currency type, an amount above 0, a currency known
    // to the tables and a campaign with chapters. Each FREE case takes away one of them, save
    // "none", which has no item or amount either.
    const std::vector<Case> cases = {
        {"five stamina", R"({"_currencyType": "Currency", "_itemCodeName": "Stamina", "_itemValue": 5})", "D1", "<sprite name=Stamina>x5"},
        {"free", R"({"_currencyType": "Free", "_itemCodeName": "Stamina", "_itemValue": 5})", "D1", "FREE"},
        {"by ad", R"({"_currencyType": "Ad", "_itemCodeName": "Stamina", "_itemValue": 5})", "D1", "FREE"},
        {"none", R"({"_currencyType": "None"})", "D1", "FREE"},
        {"an amount of 0", R"({"_currencyType": "Currency", "_itemCodeName": "Stamina", "_itemValue": 0})", "D1", "FREE"},
        {"a currency the tables lack", R"({"_currencyType": "Currency", "_itemCodeName": "Gold", "_itemValue": 5})", "D1", "FREE"},
        {"a campaign without chapters", R"({"_currencyType": "Currency", "_itemCodeName": "Stamina", "_itemValue": 5})", "", "FREE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        entry = Config(c.Config);
        UseCampaign(c.Dungeons);
        // Most cases expect FREE, so without this reset a refresh that wrote nothing would pass on
        // the text left by the case before.
        label->SetText("unset");
        button->RefreshDisplay();
        EXPECT_EQ(label->Text(), c.Label);
    }
    // FREE is an ordinary result even for an unknown currency or an empty campaign, so none of
    // these cases may log a warning.
    EXPECT_EQ(logs.Count(log::Level::Warning), 0);
}

TEST_F(GameStartButtonTest, WithoutItsDependenciesThePriceIsLeftAndAWarningLogged) {
    label->SetText("unset");
    // Only the entry config is missing. The label then keeps its old text and does not fall back
    // to FREE, which would tell the player something unknown.
    button->Construct(&scenes, nullptr, &popups, &dungeon);
    button->RefreshDisplay();
    EXPECT_EQ(label->Text(), "unset");
    EXPECT_EQ(logs.Count(log::Level::Warning, "[GameStartButton] RefreshDisplay 호출 시 의존성 미준비"), 1);
}

TEST_F(GameStartButtonTest, EachAnswerOfTheDungeonServiceEndsAsItShould) {
    struct Case {
        const char* Name;
        services::EnterRunResponse Answer;
        std::vector<managers::SceneType> Loads;
        std::vector<std::pair<std::string, ui::CanvasOrderType>> Popups;
        const char* Message;  // the message popup's text, when one opens
    };
    using managers::SceneType;
    using ui::CanvasOrderType;
    const std::vector<Case> cases = {
        {"entered: the run's scene", Answer(true), {SceneType::InGame}, {}, nullptr},
        {"not enough stamina: the stamina purchase", Answer(false, "INSUFFICIENT_CURRENCY", "not enough"), {}, {{"UIStaminaPurchase", CanvasOrderType::Middle}}, nullptr},
        {"a locked campaign: the service's message", Answer(false, "REQUIREMENT_NOT_MET", "Finish the previous campaign"), {},
         {{"UIOkMessage", CanvasOrderType::Middle}}, "Finish the previous campaign"},
        {"a refusal without a message: the general text", Answer(false, "NOT_FOUND"), {}, {{"UIOkMessage", CanvasOrderType::Middle}},
         GameStartButton::CannotEnterKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The button and the doubles are shared by all the cases, so what the last one recorded is
        // dropped before the next tap.
        dungeon.requests.clear();
        scenes.loads.clear();
        popups.opened.clear();
        popups.messageText = nullptr;
        dungeon.answer = c.Answer;
        // The same button is tapped in each case, so the loop also shows that a finished start,
        // entered or refused, lets the next tap send its request.
        Tap();
        ASSERT_EQ(dungeon.requests.size(), 1u);
        EXPECT_EQ(dungeon.requests[0].Kind, services::RunSourceKind::Campaign);
        EXPECT_EQ(dungeon.requests[0].SourceCode, "First");
        EXPECT_TRUE(dungeon.requests[0].ChargeEntryCost);
        EXPECT_EQ(scenes.loads, c.Loads);
        EXPECT_EQ(popups.opened, c.Popups);
        if (c.Message) {
            ASSERT_NE(popups.messageText, nullptr);
            // Looks for the text within the label, so the check does not depend on anything the
            // popup puts around it.
            EXPECT_NE(popups.messageText->Text().find(c.Message), std::string::npos) << popups.messageText->Text();
        }
    }
}

TEST_F(GameStartButtonTest, WithoutAPlayableCampaignNoRequestIsSent) {
    struct Case {
        const char* Name;
        bool Campaign;
    };
    for (const Case c : {Case{"no campaign", false}, Case{"a campaign without chapters", true}}) {
        SCOPED_TRACE(c.Name);
        // Only the list is cleared. That is enough, because the size check below proves that a new
        // message popup was asked for in this case, and building one replaces messageText.
        popups.opened.clear();
        if (c.Campaign) UseCampaign("");
        else campaigns.SetCurrentCampaign(nullptr);
        Tap();
        EXPECT_TRUE(dungeon.requests.empty());
        EXPECT_TRUE(scenes.loads.empty());
        ASSERT_EQ(popups.opened.size(), 1u);
        EXPECT_EQ(popups.opened[0].first, "UIOkMessage");
        ASSERT_NE(popups.messageText, nullptr);
        EXPECT_NE(popups.messageText->Text().find(GameStartButton::NoCampaignKey), std::string::npos) << popups.messageText->Text();
    }
}

TEST_F(GameStartButtonTest, ASecondTapWhileTheServiceAnswersSendsNoSecondRequest) {
    dungeon.answer = Answer(true);
    dungeon.gate.emplace();
    // Called directly and not through Tap, which would wait for a task that the gate is holding.
    // The first call marks the start as under way before it suspends, so the second finds the mark
    // and completes at once.
    Task<void> first = button->OnClickGameStart();
    Task<void> second = button->OnClickGameStart();
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_TRUE(button->IsStarting());
    dungeon.gate->TrySetResult();
    ASSERT_TRUE(clock.RunUntil([&] { return first.IsCompleted(); }, 60));
    EXPECT_EQ(dungeon.requests.size(), 1u);
    EXPECT_EQ(scenes.loads, std::vector<managers::SceneType>{managers::SceneType::InGame});
    // The mark is taken back once the start has ended; left set, it would block later taps.
    EXPECT_FALSE(button->IsStarting());
}

TEST_F(GameStartButtonTest, ALobbyEndedWhileTheServiceAnswersChangesNoScene) {
    dungeon.answer = Answer(true);
    dungeon.gate.emplace();
    // The test keeps the task, so the tap outlives its button and must still run to its end.
    Task<void> tap = button->OnClickGameStart();
    world.Destroy(button->GetGameObject());
    world.EndFrame();  // the button is freed: the answer must not reach it
    dungeon.gate->TrySetResult();
    ASSERT_TRUE(clock.RunUntil([&] { return tap.IsCompleted(); }, 60));
    // The held answer is a success, which loads the run's scene when the button is still there, so
    // an empty list shows that the button's end was noticed.
    EXPECT_TRUE(scenes.loads.empty());
    EXPECT_TRUE(popups.opened.empty());
}

class GameStartHandTest : public GameStartButtonTest {
protected:
    void SetUp() override {
        GameStartButtonTest::SetUp();
        // The registry takes ownership of both records; the pointers kept here are borrowed and
        // stay valid only as long as `records` does.
        tutorials = &records.Add(std::make_unique<player::UserTutorialData>());
        dungeons = &records.Add(std::make_unique<player::UserDungeonData>());
        profile::UserDataCatalog::Bind(&records);
        hand = &world.CreateGameObject("Hand", &button->GetGameObject());
        button->SetTutorialHand(hand);
        button->SetObserver(&observer);
    }
    void TearDown() override {
        // The catalog keeps a pointer to this fixture's registry beyond the test, so it is unbound
        // before the registry is destroyed.
        profile::UserDataCatalog::Bind(nullptr);
        GameStartButtonTest::TearDown();
    }

    profile::UserDataRegistry records;
    player::UserTutorialData* tutorials = nullptr;
    player::UserDungeonData* dungeons = nullptr;
    managers::ObserverManager observer;
    platform::engine::GameObject* hand = nullptr;
};

TEST_F(GameStartHandTest, TheHandPointsHereAfterTheDrawTutorialUntilTheMapTutorialOrTheSecondDungeon) {
    struct Case {
        const char* Name;
        std::vector<const char*> Completed;
        std::vector<std::pair<const char*, int32_t>> Stages;
        bool Shown;
    };
    // The hand shows only while three things hold together: the draw tutorial is done, the map
    // tutorial is not, and the second main dungeon has no stage. A stage in the first main dungeon
    // changes nothing.
    const std::vector<Case> cases = {
        {"nothing done yet", {}, {}, false},
        {"the draw tutorial done", {"Tut_CardGacha"}, {}, true},
        {"another dungeon has a stage", {"Tut_CardGacha"}, {{"Common/MainDungeon_01", 3}}, true},
        {"the map tutorial done too", {"Tut_CardGacha", "Tut_MapSelect"}, {}, false},
        {"the second main dungeon has a stage", {"Tut_CardGacha"}, {{"Common/MainDungeon_02", 1}}, false},
        {"the map tutorial alone", {"Tut_MapSelect"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Loading empty JSON clears both records; otherwise the tutorials and stages of one case
        // would carry over into the next.
        tutorials->LoadFromJson("{}");
        dungeons->LoadFromJson("{}");
        for (const char* id : c.Completed) tutorials->Internal_Complete(id);
        for (const auto& [code, stage] : c.Stages) dungeons->Internal_UpdateHighestStage(code, stage);
        // Starts the hand in the opposite state, so a refresh that does nothing fails whichever
        // way the case goes.
        hand->SetActive(!c.Shown);
        button->RefreshTutorialHand();
        EXPECT_EQ(hand->ActiveSelf(), c.Shown);
    }
}

TEST_F(GameStartHandTest, ACompletedTutorialRefreshesTheHandAndAStartedRunHidesIt) {
    // Draws the hand and the price at once. The steps below rely on it also making the button
    // follow the observer and the campaign state.
    button->UISet();
    EXPECT_FALSE(hand->ActiveSelf());
    EXPECT_EQ(label->Text(), "<sprite name=Stamina>x5");
    // From here on the condition for showing the hand is met, but changing the record alone
    // refreshes nothing. The unrelated trigger comes first, since the hand would appear if any
    // trigger at all caused a refresh.
    tutorials->Internal_Complete("Tut_CardGacha");
    observer.EmitOneShotMetaTrigger(managers::MetaTrigger::OutgameCurrencyObtained, std::string("Gold"));
    EXPECT_FALSE(hand->ActiveSelf()) << "only a completed tutorial refreshes it";
    observer.EmitOneShotMetaTrigger(managers::MetaTrigger::TutorialCompleted, std::string("Tut_CardGacha"));
    EXPECT_TRUE(hand->ActiveSelf());
    // The campaign state's change refreshes the price.
    entry = Config(R"({"_currencyType": "Free"})");
    // Raised by hand because only the config was changed, and assigning to it notifies nobody.
    campaigns.OnChanged.Raise();
    EXPECT_EQ(label->Text(), "FREE");
    dungeon.answer = Answer(true);
    Tap();
    // The tutorials still call for the hand at this point, so it is the start of the run that
    // hides it.
    EXPECT_FALSE(hand->ActiveSelf());
}

}  // namespace
}  // namespace cb::lobby::test
