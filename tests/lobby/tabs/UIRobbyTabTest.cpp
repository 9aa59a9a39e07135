/*
 * Drives the lobby's tab bar through start-up, taps, locks and page failures, and checks which
 * page is shown, what is raised and how the buttons are laid out. Each test first adjusts the
 * tutorial record, the page references or the page factories, and then calls Start, which runs the
 * bar's InitAsync. Taps call the button's click handler directly, and animations move only when
 * the test steps the tweens. Two separate fake asset sources serve the toast and the pages, so the
 * log of loaded pages never contains the toast.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "player/user/UserTutorialData.h"
#include "profile/records/UserDataCatalog.h"
#include "profile/records/UserDataRegistry.h"
#include "tests/fixtures/LobbyTabBar.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIToast.h"

namespace cb::lobby::test {
namespace {

// Binds the shared services and builds the bar but does not start it, because several tests need
// to change locks, references or factories before the pages load.
class UIRobbyTabTest : public ::testing::Test {
protected:
    UIRobbyTabTest() {
        tutorial = &records.Add(std::make_unique<player::UserTutorialData>());
        profile::UserDataCatalog::Bind(&records);
        ui::UIServiceAccess::Bind(&service);
        // Builds a small toast in code in place of the real prefab and keeps its label, from which
        // ToastText reads the hint.
        assets.factories["Common/UIToast"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("UIToast", parent);
            platform::ui::RectTransform::Of(go);
            platform::engine::GameObject& text = w.CreateGameObject("Message", &go);
            platform::ui::RectTransform::Of(text);
            auto& label = text.AddComponent<platform::ui::Label>();
            auto& group = go.AddComponent<platform::ui::CanvasGroup>();
            auto& toast = go.AddComponent<ui::UIToast>();
            toast.SetParts(&group, &label);
            toast.SetTweens(&tweens);
            toastLabel = &label;
            return &go;
        };
        // Gives each tab a working page by default. A test that needs a missing or failing one
        // changes the factories before Start.
        for (RobbyTabType type : OrderedRobbyTabs) ServePage(pages, type);
        parts = MakeTabBar(world, nullptr, tweens);
        parts.bar->SetAssets(&pages);
        // Subscribed before the bar starts, so the first switch to Main is recorded too. Tests
        // interested only in later switches clear the list after Start.
        changes = parts.bar->OnChangeTabHandler.Subscribe([this](RobbyTabType type) { raised.push_back(type); });
    }
    // Releases the shared services before the members behind them are destroyed, so the next test
    // finds nothing bound to dead objects.
    ~UIRobbyTabTest() override {
        ui::UIServiceAccess::Reset();
        profile::UserDataCatalog::Bind(nullptr);
    }

    // The load ends within the call because the fake pages do not wait unless a gate is set.
    // Result passes on an exception from the start-up, which the completed state alone would not
    // reveal.
    void Start() {
        platform::async::Task<void> init = parts.bar->InitAsync();
        ASSERT_TRUE(init.IsCompleted());
        init.Result();
    }
    // Gives null both for a tab without a page and for a page of another type, so tests compare
    // with null before they use it.
    CountingPage* Page(RobbyTabType type) { return dynamic_cast<CountingPage*>(parts.bar->GetContent(type)); }
    void Tap(RobbyTabType type) {
        const ui::UIEventHandler::Chain* chain = parts.buttons[type]->GetEvent(ui::UIEvent::Click);
        ASSERT_NE(chain, nullptr);
        // Exactly one handler is expected. If the bar bound its buttons twice, a single tap would
        // switch or show the hint twice.
        ASSERT_EQ(chain->size(), 1u);
        platform::ui::PointerEventData data;
        (*chain->front())(data);
    }
    float Width(RobbyTabType type) { return parts.buttons[type]->Rect().SizeDelta().x; }
    float CentreX(RobbyTabType type) { return parts.buttons[type]->Rect().AnchoredPosition().x; }
    std::string ToastText() {
        return toastLabel ? toastLabel->Text() : std::string();
    }
    void Settle() {
        // Thirty steps of 1/60 make half a second, long enough for the layout tweens to end, as
        // the running count of 0 after it confirms.
        for (int i = 0; i < 30; ++i) tweens.Update(1.0f / 60, 1.0f / 60);
    }

    platform::engine::World world;
    platform::anim::TweenManager tweens;
    ui::test::FakeAssets assets{world};
    ui::test::FakeAssets pages{world};
    // Only addresses that start with "Common/" exist for the UI service: rfind with position 0
    // tests the prefix and does not search further.
    ui::UIManager service{world, assets, [](std::string address) -> platform::async::Task<bool> { co_return address.rfind("Common/", 0) == 0; }};
    profile::UserDataRegistry records;
    player::UserTutorialData* tutorial = nullptr;
    TabBarParts parts;
    platform::ui::Label* toastLabel = nullptr;
    std::vector<RobbyTabType> raised;
    // Declared last and therefore released first, before the list its handler writes to and the
    // world that holds the bar.
    Subscription changes;
};

TEST_F(UIRobbyTabTest, StartUpLoadsEveryPageOnceShowsMainAndLaysOutWithoutAnimation) {
    Start();
    EXPECT_EQ(parts.bar->CurrentType(), RobbyTabType::Main);
    EXPECT_EQ(raised, std::vector<RobbyTabType>{RobbyTabType::Main});
    // The pages load from left to right in the order of the buttons, not with Main first, although
    // Main is the tab that gets shown.
    EXPECT_EQ(pages.instantiated, (std::vector<std::string>{"Lobby/Shop", "Lobby/Equip", "Lobby/Main", "Lobby/Training", "Lobby/Dungeon"}));
    for (RobbyTabType type : OrderedRobbyTabs) {
        SCOPED_TRACE(RobbyTabTypeName(type));
        CountingPage* page = Page(type);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->inits, 1);
        const bool main = type == RobbyTabType::Main;
        EXPECT_EQ(page->IsShown(), main);
        EXPECT_EQ(page->shows, main ? 1 : 0);
        EXPECT_EQ(page->hides, 0) << "hiding a page never shown calls no OnTabHide";
        auto* group = page->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->Alpha(), main ? 1.0f : 0.0f);
        // Hiding works through the alpha of the canvas group, so a page's object stays active, and
        // code that looks for active objects will still find hidden pages.
        EXPECT_TRUE(page->GetGameObject().ActiveSelf()) << "a hidden page stays active";
    }
    EXPECT_EQ(parts.bar->Current(), Page(RobbyTabType::Main));

    EXPECT_EQ(tweens.RunningCount(), 0) << "the start-up layout and the first switch are not animated";
    // The selected tab takes 280 and the others 200, together 4 x 200 + 280 = 1080. Starting from
    // the left edge at -540, Shop is centred at -540 + 100 = -440, Equip at -240, and Main, from
    // -140 to 140, at 0.
    const std::vector<std::pair<RobbyTabType, std::pair<float, float>>> layout = {
        {RobbyTabType::Shop, {200, -440}}, {RobbyTabType::Equip, {200, -240}}, {RobbyTabType::Main, {280, 0}},
        {RobbyTabType::Training, {200, 240}}, {RobbyTabType::Dungeon, {200, 440}}};
    float sum = 0;
    for (const auto& [type, expected] : layout) {
        SCOPED_TRACE(RobbyTabTypeName(type));
        EXPECT_FLOAT_EQ(Width(type), expected.first);
        EXPECT_FLOAT_EQ(CentreX(type), expected.second);
        // The buttons were authored at y = 40 with corner anchors, so a 0 here comes from the
        // bar's start-up.
        EXPECT_FLOAT_EQ(parts.buttons[type]->Rect().AnchoredPosition().y, 0) << "vertical position normalised";
        EXPECT_EQ(parts.buttons[type]->Rect().Pivot(), (Vector2{0.5f, 0.5f}));
        sum += Width(type);
    }
    EXPECT_FLOAT_EQ(sum, 1080);
    EXPECT_FLOAT_EQ(parts.bar->TabButton(RobbyTabType::Main)->Icon()->GetGameObject().GetTransform().LocalScale().x, 1.15f);
    EXPECT_FLOAT_EQ(parts.bar->TabButton(RobbyTabType::Shop)->Icon()->GetGameObject().GetTransform().LocalScale().x, 1.0f);
}

TEST_F(UIRobbyTabTest, LockedButtonsShowTheirLockUntilTheRecordOpensTheirTag) {
    tutorial->Internal_UnlockObject("EquipTab");
    // This runs before Start, so even Main, and Equip with its tag already opened, are still
    // locked.
    for (RobbyTabType type : OrderedRobbyTabs) EXPECT_TRUE(parts.buttons[type]->IsLocked()) << "locked from the moment it wakes";
    Start();
    for (RobbyTabType type : OrderedRobbyTabs) {
        SCOPED_TRACE(RobbyTabTypeName(type));
        const bool open = type == RobbyTabType::Main || type == RobbyTabType::Equip;
        EXPECT_EQ(parts.buttons[type]->IsLocked(), !open);
        EXPECT_EQ(parts.lockMarks[type]->ActiveSelf(), !open);
        EXPECT_EQ(parts.bar->IsUnLock(type), open);
    }
    // No call to the bar follows: the button listens to the record itself and updates its lock at
    // once.
    tutorial->Internal_UnlockObject("DungeonTab");
    EXPECT_FALSE(parts.buttons[RobbyTabType::Dungeon]->IsLocked()) << "the enabled button follows the record";
    EXPECT_FALSE(parts.lockMarks[RobbyTabType::Dungeon]->ActiveSelf());
    tutorial->Internal_LockObject("EquipTab");
    EXPECT_TRUE(parts.buttons[RobbyTabType::Equip]->IsLocked());

    // Deactivating the button ends its listening, so the unlock on the next line goes unnoticed
    // until the button is active again.
    parts.buttons[RobbyTabType::Shop]->GetGameObject().SetActive(false);
    tutorial->Internal_UnlockObject("ShopTab");
    EXPECT_TRUE(parts.buttons[RobbyTabType::Shop]->IsLocked()) << "a disabled button does not follow";
    parts.buttons[RobbyTabType::Shop]->GetGameObject().SetActive(true);
    EXPECT_FALSE(parts.buttons[RobbyTabType::Shop]->IsLocked()) << "enabling binds and evaluates again";
}

TEST_F(UIRobbyTabTest, ATapOnALockedTabShowsTheHintAndSwitchesNothing) {
    Start();
    // Drops the switch to Main raised by the start-up, so that an empty list means the tap
    // switched nothing.
    raised.clear();
    Tap(RobbyTabType::Training);
    EXPECT_EQ(parts.bar->CurrentType(), RobbyTabType::Main);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(service.PopupStack(), std::vector<std::string>{ui::UIToast::Key});
    // No table names a tutorial for the tag: the generic text (no language table: its key).
    EXPECT_EQ(ToastText(), "Code.Unlock.Locked");
    EXPECT_TRUE(Page(RobbyTabType::Main)->IsShown());
    EXPECT_EQ(Page(RobbyTabType::Training)->shows, 0);

    // Calls the bar without a button, which shows that the lock is checked in Switch as well and
    // not just in the tap.
    parts.bar->Switch(RobbyTabType::Training);
    EXPECT_EQ(parts.bar->CurrentType(), RobbyTabType::Main) << "Switch refuses a locked tab too";
    EXPECT_TRUE(raised.empty());
}

TEST_F(UIRobbyTabTest, SwitchingShowsTheNewPageHidesTheOldAndAnimatesTheLayout) {
    tutorial->Internal_UnlockObject("TrainingTab");
    Start();
    raised.clear();
    Tap(RobbyTabType::Training);
    EXPECT_EQ(parts.bar->CurrentType(), RobbyTabType::Training);
    EXPECT_EQ(raised, std::vector<RobbyTabType>{RobbyTabType::Training});
    EXPECT_EQ(parts.bar->Current(), Page(RobbyTabType::Training));
    EXPECT_EQ(Page(RobbyTabType::Main)->hides, 1);
    EXPECT_EQ(Page(RobbyTabType::Training)->shows, 1);
    EXPECT_TRUE(service.PopupStack().empty()) << "an open tab shows no hint";

    EXPECT_GT(tweens.RunningCount(), 0) << "later switches are animated";
    // No tween step has run since the tap, so Main still has its selected width even though
    // Training is already current.
    EXPECT_FLOAT_EQ(Width(RobbyTabType::Main), 280) << "the tween starts where the button is";
    Settle();
    EXPECT_EQ(tweens.RunningCount(), 0);
    // The wide tab has moved: Main now runs from -140 to 60 and is centred at -40, while Training
    // runs from 60 to 340 and is centred at 200. Shop, Equip and Dungeon keep their places.
    const std::vector<std::pair<RobbyTabType, std::pair<float, float>>> layout = {
        {RobbyTabType::Shop, {200, -440}}, {RobbyTabType::Equip, {200, -240}}, {RobbyTabType::Main, {200, -40}},
        {RobbyTabType::Training, {280, 200}}, {RobbyTabType::Dungeon, {200, 440}}};
    for (const auto& [type, expected] : layout) {
        SCOPED_TRACE(RobbyTabTypeName(type));
        // Compared with a tolerance, since the values come out of many small tween steps and not
        // from one direct assignment.
        EXPECT_NEAR(Width(type), expected.first, 1e-3);
        EXPECT_NEAR(CentreX(type), expected.second, 1e-3);
    }
    EXPECT_NEAR(parts.buttons[RobbyTabType::Training]->Icon()->GetGameObject().GetTransform().LocalScale().x, 1.15f, 1e-4);
    EXPECT_NEAR(parts.buttons[RobbyTabType::Main]->Icon()->GetGameObject().GetTransform().LocalScale().x, 1.0f, 1e-4);

    Tap(RobbyTabType::Training);
    EXPECT_EQ(raised.size(), 1u) << "a tap on the current tab whose page is shown does nothing";
    Tap(RobbyTabType::Main);
    EXPECT_EQ(raised.back(), RobbyTabType::Main);
    EXPECT_EQ(Page(RobbyTabType::Main)->shows, 2);
    EXPECT_EQ(Page(RobbyTabType::Training)->hides, 1);
    EXPECT_EQ(pages.instantiated.size(), 5u) << "pages are loaded once and then only shown and hidden";
}

TEST_F(UIRobbyTabTest, TabsWhosePagesAreNotBuiltSwitchToNoPage) {
    // The Training page has no reference; the Dungeon reference names nothing that is served.
    parts.bar->SetPageReference(RobbyTabType::Training, {});
    // Removes the factory but keeps the reference, so this tab has an address to ask for and gets
    // nothing back. Training, without a reference, does not even ask.
    pages.factories.erase(PageAddress(RobbyTabType::Dungeon));
    tutorial->Internal_UnlockObject("TrainingTab");
    tutorial->Internal_UnlockObject("DungeonTab");
    Start();
    EXPECT_EQ(parts.bar->GetContent(RobbyTabType::Training), nullptr);
    EXPECT_EQ(parts.bar->GetContent(RobbyTabType::Dungeon), nullptr);
    for (RobbyTabType type : {RobbyTabType::Training, RobbyTabType::Dungeon}) {
        SCOPED_TRACE(RobbyTabTypeName(type));
        Tap(type);
        EXPECT_EQ(parts.bar->CurrentType(), type);
        EXPECT_EQ(parts.bar->Current(), nullptr);
        EXPECT_FALSE(Page(RobbyTabType::Main)->IsShown());
    }
    // The list records each request, including those that produce no page, so its growth tells a
    // new attempt from none.
    const size_t asked = pages.instantiated.size();
    // Dungeon is already current after the loop. The usual rule that a tap on the current tab does
    // nothing applies only while its page is shown.
    Tap(RobbyTabType::Dungeon);
    EXPECT_EQ(raised.back(), RobbyTabType::Dungeon) << "a tap on the current tab without a page switches again";
    EXPECT_EQ(pages.instantiated.size(), asked + 1) << "and tries its page again";
    Tap(RobbyTabType::Training);
    EXPECT_EQ(pages.instantiated.size(), asked + 1) << "a tab without a reference never loads";
}

TEST_F(UIRobbyTabTest, APageThatFailsToLoadLogsOnceAndLoadsAtTheNextTap) {
    log::LogCapture logs;
    tutorial->Internal_UnlockObject("ShopTab");
    pages.failing.insert(PageAddress(RobbyTabType::Shop));
    Start();
    // Start-up and a later tap log the failure with different wording, so each message is counted
    // once on its own.
    EXPECT_EQ(logs.Count(log::Level::Error, "[UIRobbyTab] 탭 프리웜 실패 Shop: instantiation of Lobby/Shop failed"), 1);
    EXPECT_EQ(parts.bar->GetContent(RobbyTabType::Shop), nullptr);
    EXPECT_EQ(parts.bar->CurrentType(), RobbyTabType::Main) << "one page's failure does not stop the start-up";

    Tap(RobbyTabType::Shop);
    EXPECT_EQ(logs.Count(log::Level::Error, "[UIRobbyTab] 탭 로드 실패 Shop: instantiation of Lobby/Shop failed"), 1);
    EXPECT_EQ(parts.bar->Current(), nullptr);
    pages.failing.clear();
    // The tab stayed current without a page, so the same tap serves as a retry now that the asset
    // source works again.
    Tap(RobbyTabType::Shop);
    ASSERT_NE(Page(RobbyTabType::Shop), nullptr);
    EXPECT_EQ(parts.bar->Current(), Page(RobbyTabType::Shop));
    EXPECT_TRUE(Page(RobbyTabType::Shop)->IsShown());
}

TEST_F(UIRobbyTabTest, APageThatFailsToStartIsDestroyedAndNotCached) {
    log::LogCapture logs;
    tutorial->Internal_UnlockObject("TrainingTab");
    // Replaces the fixture's factory with one whose first two pages fail. They are used up by the
    // start-up and by the first tap, so the second tap gets a page that starts.
    ServePage(pages, RobbyTabType::Training, 2);
    Start();
    EXPECT_EQ(logs.Count(log::Level::Error, "[UIRobbyTab] 탭 프리웜 실패 Training: page start failed"), 1);
    EXPECT_EQ(parts.bar->GetContent(RobbyTabType::Training), nullptr);
    EXPECT_EQ(pages.destroyed, std::vector<std::string>{"TrainingPage"}) << "the failed page does not stay in the scene";
    Tap(RobbyTabType::Training);
    EXPECT_EQ(logs.Count(log::Level::Error, "[UIRobbyTab] 탭 로드 실패 Training: page start failed"), 1);
    // Each attempt made its own page object and destroyed it after the failure. Otherwise the
    // failed pages would pile up under the bar.
    EXPECT_EQ(pages.destroyed, (std::vector<std::string>{"TrainingPage", "TrainingPage"}));
    Tap(RobbyTabType::Training);
    ASSERT_NE(Page(RobbyTabType::Training), nullptr);
    EXPECT_TRUE(Page(RobbyTabType::Training)->IsShown());
    EXPECT_EQ(pages.destroyed.size(), 2u);
}

TEST_F(UIRobbyTabTest, APageStillLoadingWhenItsTabIsLeftIsCachedHidden) {
    tutorial->Internal_UnlockObject("EquipTab");
    // Without a reference the start-up skips this page, which leaves its load to the tap below,
    // where it can be held back.
    parts.bar->SetPageReference(RobbyTabType::Equip, {});
    Start();
    parts.bar->SetPageReference(RobbyTabType::Equip, platform::assets::AssetReference{PageAddress(RobbyTabType::Equip)});
    // From here a page load waits until Open is called, so the test can switch tabs while the load
    // is still running.
    pages.gate.emplace();
    Tap(RobbyTabType::Equip);
    EXPECT_EQ(parts.bar->Current(), nullptr) << "no page until the load ends";
    parts.bar->Switch(RobbyTabType::Main);
    // Returns to the tab and leaves it again during the load. The bar has to join the load already
    // running, or two Equip pages would appear.
    Tap(RobbyTabType::Equip);
    parts.bar->Switch(RobbyTabType::Main);
    EXPECT_EQ(pages.instantiated.back(), PageAddress(RobbyTabType::Equip));
    EXPECT_EQ(std::count(pages.instantiated.begin(), pages.instantiated.end(), PageAddress(RobbyTabType::Equip)), 1)
        << "a show while the same page loads does not load it again";
    // Lets the load finish while Main is current. The page is kept for later, but its show hook
    // must not run, because its tab was left.
    pages.Open();
    CountingPage* equip = Page(RobbyTabType::Equip);
    ASSERT_NE(equip, nullptr);
    EXPECT_FALSE(equip->IsShown());
    EXPECT_EQ(equip->shows, 0);
    EXPECT_EQ(parts.bar->Current(), Page(RobbyTabType::Main)) << "the tab shown meanwhile is not disturbed";
    EXPECT_TRUE(Page(RobbyTabType::Main)->IsShown());
    // The cached page is shown without another load, and this is the first time its show hook
    // runs.
    Tap(RobbyTabType::Equip);
    EXPECT_EQ(parts.bar->Current(), equip);
    EXPECT_EQ(equip->shows, 1);
}

TEST_F(UIRobbyTabTest, TheHintShowsNothingForAnEmptyTagOrACancelledToken) {
    platform::async::Task<void> empty = UnlockHint::ShowToastAsync("", {}, {});
    ASSERT_TRUE(empty.IsCompleted());
    EXPECT_FALSE(empty.IsCanceled());
    EXPECT_TRUE(service.PopupStack().empty());

    platform::async::CancellationTokenSource cts;
    // Cancelled before the call, so the hint must give up before it opens a popup. The task ends
    // as cancelled, which a caller can tell from a normal end.
    cts.Cancel();
    platform::async::Task<void> cancelled = UnlockHint::ShowToastAsync("ShopTab", {}, cts.Token());
    ASSERT_TRUE(cancelled.IsCompleted());
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_TRUE(service.PopupStack().empty());

    // The same tag with a live token does open the toast, so the empty stack above was due to the
    // cancellation.
    platform::async::Task<void> shown = UnlockHint::ShowToastAsync("ShopTab", {}, {});
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(service.PopupStack(), std::vector<std::string>{ui::UIToast::Key});
    EXPECT_EQ(ToastText(), "Code.Unlock.Locked");
}

TEST_F(UIRobbyTabTest, TheBarAnswersForItsButtonsAndNoneForOthers) {
    Start();
    EXPECT_EQ(parts.bar->TabButton(RobbyTabType::None), nullptr);
    EXPECT_TRUE(parts.bar->IsUnLock(RobbyTabType::None)) << "no button: nothing locks it";
    for (RobbyTabType type : OrderedRobbyTabs) {
        SCOPED_TRACE(RobbyTabTypeName(type));
        EXPECT_EQ(parts.bar->TabButton(type), parts.buttons[type]);
        // All five buttons have an icon object, yet the bar hands out the icon and transform only
        // for Shop, Equip and Training. Callers must expect null for Main and Dungeon.
        const bool withIcon = type == RobbyTabType::Shop || type == RobbyTabType::Equip || type == RobbyTabType::Training;
        EXPECT_EQ(parts.bar->GetTabIcon(type) != nullptr, withIcon);
        EXPECT_EQ(parts.bar->GetTabTransform(type), withIcon ? &parts.buttons[type]->GetGameObject().GetTransform() : nullptr);
        EXPECT_EQ(parts.buttons[type]->LockScope(), &parts.buttons[type]->GetGameObject().GetTransform());
    }
    // Takes the records away after the start-up. Shop was locked until now, so the answer must
    // come from a fresh look at the record and not from the state of the button.
    profile::UserDataCatalog::Bind(nullptr);
    EXPECT_TRUE(parts.bar->IsUnLock(RobbyTabType::Shop)) << "without a tutorial record a tab is not held locked";
}

}  // namespace
}  // namespace cb::lobby::test
