/*
 * Runs the popup service against fake assets and checks how popups are found, opened, stacked,
 * navigated and closed. An open turns a key into an address through an existence lookup, or takes
 * a reference directly, then instantiates, gives the popup a sorting order and raises the opened
 * event. Loads finish inside the call unless a test sets the gate, which is how overlapping and
 * cancelled opens are staged. The popups write their calls into a journal shared with the test's
 * own callbacks, so the order of closing can be compared as one list.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/fixtures/UiFrameworkFakes.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"

namespace cb::ui::test {
namespace {

// Writes what happens to it into the shared journal as "<name>.<what>".
class JournalPopup final : public UIPopup {
public:
    // Not owned. A popup without a journal simply writes nothing.
    std::vector<std::string>* journal = nullptr;
    void OnNavigateBack() override { Note("back"); }
    // Notes the call before passing it on, so "A.close" stands in the journal ahead of everything
    // the close sets off. The base call does the actual closing.
    void ClosePopupUI() override {
        Note("close");
        UIPopup::ClosePopupUI();
    }
    void Note(const std::string& what) {
        if (journal) journal->push_back(GetGameObject().Name() + "." + what);
    }
};

// Idle -> Open on "Open"; any state -> Close on "Close"; Close lasts 0.2 s.
constexpr const char* kPopupController = R"({ "name": "Popup",
  "parameters": [ {"name": "Open", "type": "Trigger"}, {"name": "Close", "type": "Trigger"} ],
  "clips": [ {"name": "Idle", "length": 1, "loop": true, "curves": []},
             {"name": "Open", "length": 0.2, "loop": false, "curves": []},
             {"name": "Close", "length": 0.2, "loop": false, "curves": []} ],
  "layers": [ { "name": "Base", "weight": 1, "default": "Idle",
                "states": [ {"name": "Idle", "clip": "Idle",
                             "transitions": [ {"to": "Open", "conditions": [{"parameter": "Open", "mode": "If"}]} ]},
                            {"name": "Open", "clip": "Open"},
                            {"name": "Close", "clip": "Close"} ],
                "anyState": [ {"to": "Close", "conditions": [{"parameter": "Close", "mode": "If"}]} ] } ] })";

// The service's lookup reads existsAsked and known through this, so both are declared before it.
// The subscriptions come after the lists they write to and so end before those lists go.
class PopupServiceTest : public ::testing::Test {
protected:
    platform::engine::World world;
    FakeAssets assets{world};
    // Counts lookups by address, so a test can tell a cached answer from a new question.
    std::map<std::string, int> existsAsked;
    // What the lookup says exists, separate from what the factories can make. "Common/Lobbied" has
    // a factory but is left out here, so the key must resolve to the Lobby address. "Nowhere" and
    // "Ghost" are in neither.
    std::vector<std::string> known{"Common/A", "Common/B", "Common/C", "Common/Nav", "Common/Plain", "Lobby/Both",
                                   "Common/Both", "Lobby/Lobbied", "Common/Animated", "Common/Content"};
    UIManager service{world, assets, [this](std::string address) -> platform::async::Task<bool> {
                          ++existsAsked[address];
                          // Nothing is awaited, so the lookup completes at once and leaves the
                          // gate as the one thing that can hold an open.
                          co_return std::find(known.begin(), known.end(), address) != known.end();
                      }};
    std::vector<std::string> journal;
    // These hold object names, while the popup stack holds keys. The two differ when a popup is
    // opened by reference: "A" here, "Common/A" there.
    std::vector<std::string> opened, closed;
    Subscription openedSub = service.PopupOpened().Subscribe([this](UIPopup& p) { opened.push_back(p.GetGameObject().Name()); });
    Subscription closedSub = service.PopupClosed().Subscribe([this](UIPopup& p) { closed.push_back(p.GetGameObject().Name()); });

    void SetUp() override {
        for (const char* name : {"A", "B", "C", "Nav", "Both", "Lobbied"}) AddPopup(std::string("Common/") + name, name);
        // Named apart from the object at "Common/Both", so a wrong pick shows in the name as well
        // as in the address.
        AddPopup("Lobby/Both", "LobbyBoth");
        AddPopup("Lobby/Lobbied", "Lobbied");
        // Has no popup component, yet opening it as UIPopup must still give a popup with a canvas.
        assets.factories["Common/Plain"] = [](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject("Plain", parent);
            platform::ui::RectTransform::Of(go);
            return &go;
        };
        assets.factories["Common/Animated"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            return &AnimatedPopup(w, "Animated", parent).GetGameObject();
        };
        // Like the animated popup, but with a content group, which makes it hold its Open
        // animation back until the content is revealed.
        assets.factories["Common/Content"] = [this](platform::engine::World& w, platform::engine::GameObject* parent) {
            JournalPopup& p = AnimatedPopup(w, "Content", parent);
            platform::engine::GameObject& body = w.CreateGameObject("Body", &p.GetGameObject());
            p.SetContentGroup(&body.AddComponent<platform::ui::CanvasGroup>());
            return &p.GetGameObject();
        };
    }
    JournalPopup& AnimatedPopup(platform::engine::World& w, const char* name, platform::engine::GameObject* parent) {
        platform::engine::GameObject& go = w.CreateGameObject(name, parent);
        platform::ui::RectTransform::Of(go);
        go.AddComponent<platform::anim::Animator>().SetController(platform::anim::ParseController(kPopupController, "Popup.json").Value);
        auto& p = go.AddComponent<JournalPopup>();
        p.journal = &journal;
        return p;
    }
    void AddPopup(const std::string& address, const std::string& name) {
        // The name is captured by value because the factory runs long after this call has
        // returned.
        assets.factories[address] = [this, name](platform::engine::World& w, platform::engine::GameObject* parent) {
            platform::engine::GameObject& go = w.CreateGameObject(name, parent);
            platform::ui::RectTransform::Of(go);
            go.AddComponent<JournalPopup>().journal = &journal;
            return &go;
        };
    }
    // Opens at once (no load is held) and gives the popup.
    JournalPopup* Show(const std::string& key, CanvasOrderType layer = CanvasOrderType::Middle) {
        auto task = service.ShowPopupAsync<JournalPopup>(key, layer);
        EXPECT_TRUE(task.IsCompletedSuccessfully()) << key;
        // A failed EXPECT does not stop the helper, so null is returned rather than asking an
        // unfinished or failed task for its result.
        return task.IsCompletedSuccessfully() ? task.Result() : nullptr;
    }
    // -99999 stands for no popup or no canvas. It lies far outside the orders expected here, -1000
    // to 2000, so it cannot pass for one.
    static int OrderOf(UIPopup* p) { return p && p->PopupCanvas() ? p->PopupCanvas()->SortingOrder() : -99999; }
    static std::string StateOf(UIPopup& p) { return p.Animator()->GetCurrentStateInfo().name; }
};

TEST_F(PopupServiceTest, SortingOrdersCountPerLayerFromItsBaseAndRestartAfterClear) {
    struct Step {
        const char* key;
        CanvasOrderType layer;
        bool closeTopFirst;
        int order;
    };
    // Each layer counts up from its own base: Middle gives 1000, 1001, 1002, while Top begins at
    // 2000 regardless. Closing the popup at 1002 and opening it again gives 1003, so a number is
    // not handed out twice until Clear.
    const Step steps[] = {
        {"A", CanvasOrderType::Middle, false, 1000},     {"B", CanvasOrderType::Middle, false, 1001},
        {"C", CanvasOrderType::Middle, false, 1002},     {"C", CanvasOrderType::Middle, true, 1003},
        {"Nav", CanvasOrderType::Top, false, 2000},       {"Plain", CanvasOrderType::Underground, false, -1000},
        {"Lobbied", CanvasOrderType::Bottom, false, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        // Without the close, the open would return the popup already there with its old order.
        if (s.closeTopFirst) service.ClosePopup(std::string_view(s.key));
        UIPopup* p = service.ShowPopupAsync<UIPopup>(s.key, s.layer).Result();
        EXPECT_EQ(OrderOf(p), s.order);
        ASSERT_NE(p->PopupCanvas(), nullptr);
        EXPECT_TRUE(p->PopupCanvas()->OverrideSorting());
        EXPECT_EQ(p->PopupCanvas()->GetRenderMode(), platform::ui::RenderMode::ScreenSpaceOverlay);
    }
    service.Clear();
    // Lets the frame end so that the destroyed popups are gone before the next open.
    world.EndFrame();
    EXPECT_TRUE(service.PopupStack().empty());
    EXPECT_TRUE(closed.empty()) << "Clear closes without the closed event";
    EXPECT_EQ(OrderOf(Show("A")), 1000);
}

TEST_F(PopupServiceTest, KeysResolveOnceToTheFirstKnownPrefixElseTheBareKey) {
    // "Both" exists under Common and Lobby and resolves to Common. Lookup stops at the first hit,
    // which is why "Lobby/Both" is never asked for at the end of this test.
    Show("Both");
    EXPECT_EQ(assets.instantiated.back(), "Common/Both");
    Show("Lobbied");
    EXPECT_EQ(assets.instantiated.back(), "Lobby/Lobbied");
    // No prefix knows this key, so the bare key itself is tried as the address. It has no factory,
    // and the open fails.
    auto missing = service.ShowPopupAsync<UIPopup>("Nowhere", CanvasOrderType::Middle);
    EXPECT_TRUE(missing.IsFaulted());
    EXPECT_EQ(assets.instantiated.back(), "Nowhere");
    auto again = service.ShowPopupAsync<UIPopup>("Nowhere", CanvasOrderType::Middle);
    EXPECT_THROW(again.Result(), DataError);
    EXPECT_THROW(missing.Result(), DataError);
    // Two opens but one question per prefix: the outcome of a lookup is kept even when nothing was
    // found. An address that begins to exist later would not be noticed by this service.
    EXPECT_EQ(existsAsked["Common/Nowhere"], 1) << "the bare-key fallback is cached too";
    EXPECT_EQ(existsAsked["Title/Nowhere"], 1);
    EXPECT_EQ(existsAsked.count("Lobby/Both"), 0u);
}

TEST_F(PopupServiceTest, AnOpenThatMakesNothingFailsEveryCallerAndRecordsNoKey) {
    // Keeps the first open running so that the second joins it. Both must get the error, and the
    // key must leave the opening state, or later opens would wait on a load that is over.
    assets.gate.emplace();
    auto first = service.ShowPopupAsync<UIPopup>("Ghost", CanvasOrderType::Middle);
    auto joined = service.ShowPopupAsync<UIPopup>("Ghost", CanvasOrderType::Middle);
    assets.Open();
    EXPECT_TRUE(first.IsFaulted());
    EXPECT_THROW(first.Result(), DataError);
    EXPECT_THROW(joined.Result(), DataError);
    EXPECT_FALSE(service.IsOpen("Ghost"));
    EXPECT_FALSE(service.IsOpening("Ghost"));
    EXPECT_TRUE(service.PopupStack().empty());
    // The next open tries again.
    assets.factories["Ghost"] = assets.factories["Common/A"];
    // The factory was put under the bare key because that is the address the fallback settled on,
    // and lookups are not repeated.
    EXPECT_NE(Show("Ghost"), nullptr);
}

TEST_F(PopupServiceTest, OpensOfOneKeyShareOneInstanceAndACancelledWaiterLeavesAlone) {
    assets.gate.emplace();
    platform::async::CancellationTokenSource cancelMine;
    auto first = service.ShowPopupAsync<JournalPopup>("A", CanvasOrderType::Middle);
    auto second = service.ShowPopupAsync<JournalPopup>("A", CanvasOrderType::Middle);
    auto cancelled = service.ShowPopupAsync<JournalPopup>("A", CanvasOrderType::Middle, nullptr, cancelMine.Token());
    EXPECT_TRUE(service.IsOpening("A"));
    // This caller joined a load that others also wait for, so its token ends its own wait and
    // nothing more: the load goes on, and the other two get the same popup.
    cancelMine.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(first.IsCompleted());
    assets.Open();
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(assets.instantiated.size(), 1u);
    // Three callers, one event: the opened event belongs to the popup, not to the call.
    EXPECT_EQ(opened, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(first.Result()->GetGameObject().ActiveSelf());
    EXPECT_EQ(first.Result()->UIService(), &service);

    // Already open: the same popup, its order and place kept, no event.
    Show("B");
    JournalPopup* again = Show("A");
    // Showing it again does not bring it to the front; B, at 1001, stays above it.
    EXPECT_EQ(again, first.Result());
    EXPECT_EQ(OrderOf(again), 1000);
    EXPECT_EQ(service.PopupStack(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"A", "B"}));
}

TEST_F(PopupServiceTest, AnOpenCancelledWhileLoadingDestroysWhatItMadeAndRecordsNothing) {
    assets.gate.emplace();
    platform::async::CancellationTokenSource cancel;
    // Here the token belongs to the caller that started the load, not to one that joined it. The
    // load cannot be called back, so the instance is still made when the gate opens; it must then
    // be destroyed, with no key, stack entry or event left behind.
    auto task = service.ShowPopupAsync<UIPopup>("A", CanvasOrderType::Middle, nullptr, cancel.Token());
    cancel.Cancel();
    assets.Open();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(service.IsOpen("A"));
    EXPECT_TRUE(opened.empty());
    platform::async::CancellationTokenSource already;
    already.Cancel();
    // A token cancelled beforehand ends the open at the start.
    EXPECT_TRUE(service.ShowPopupAsync<UIPopup>("B", CanvasOrderType::Middle, nullptr, already.Token()).IsCanceled());
}

TEST_F(PopupServiceTest, ClosingOrdersAndEvents) {
    service.ClosePopup();  // nothing open: nothing happens
    EXPECT_TRUE(assets.destroyed.empty());
    Show("A");
    Show("B");
    JournalPopup* c = Show("C");
    // A key that is not open is ignored, and the stack stays at three.
    service.ClosePopup(std::string_view("Unknown"));
    EXPECT_EQ(service.PopupStack().size(), 3u);

    // Closing itself raises the event before the object goes.
    c->ClosePopupUI();
    EXPECT_EQ(closed, (std::vector<std::string>{"C"}));
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"C"}));
    c->ClosePopupUI();  // a second close only raises the event again
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(assets.destroyed.size(), 1u);

    service.CloseAllPopup();
    // The list keeps the C closed earlier; closing all then goes from the top of the stack down, B
    // before A.
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(closed.size(), 2u) << "closing all raises no event";
    EXPECT_TRUE(service.PopupStack().empty());
}

TEST_F(PopupServiceTest, APopupWithoutContentGroupPlaysOpenAtOnceOneWithItOnItsFirstReveal) {
    auto* plain = Show("Animated");
    // The trigger is set during the open, but the state machine takes it when time moves, so a
    // small step comes before the state is read.
    plain->Animator()->Advance(0.01f);
    EXPECT_EQ(StateOf(*plain), "Open");

    auto* deferred = Show("Content");
    ASSERT_TRUE(deferred->DeferOpenUntilReady());
    // Until the reveal the content is invisible and lets pointer hits through, so nobody can press
    // a button that has not been filled in yet.
    EXPECT_FLOAT_EQ(deferred->ContentGroup()->Alpha(), 0.0f);
    EXPECT_FALSE(deferred->ContentGroup()->BlocksRaycasts());
    deferred->Animator()->Advance(0.01f);
    // Still Idle after a step of time, which shows the Open trigger has not been set.
    EXPECT_EQ(StateOf(*deferred), "Idle");
    deferred->RevealContent();
    EXPECT_FLOAT_EQ(deferred->ContentGroup()->Alpha(), 1.0f);
    EXPECT_TRUE(deferred->ContentGroup()->BlocksRaycasts());
    deferred->Animator()->Advance(0.01f);
    EXPECT_EQ(StateOf(*deferred), "Open");
    // Runs past the 0.2 s of the Open clip, so the second reveal comes after the animation is
    // over.
    deferred->Animator()->Advance(0.5f);
    deferred->RevealContent();  // later reveals only show the content
    deferred->Animator()->Advance(0.01f);
    EXPECT_EQ(StateOf(*deferred), "Open");
}

TEST_F(PopupServiceTest, CloseWithAnimationClosesWhenTheCloseClipEnds) {
    auto* popup = Show("Animated");
    int onClose = 0;
    popup->OnClose = [&] { ++onClose; };
    popup->ClosePopupUIPlayAni();
    // 0.1 s is within the 0.2 s Close clip, so the popup is still open and its action has not run.
    // The later step brings the total to 0.25 s, past the end, and the close goes through.
    popup->Animator()->Advance(0.1f);
    EXPECT_EQ(StateOf(*popup), "Close");
    EXPECT_EQ(onClose, 0);
    EXPECT_TRUE(service.IsOpen("Animated"));
    popup->Animator()->Advance(0.15f);
    EXPECT_EQ(onClose, 1);
    EXPECT_FALSE(service.IsOpen("Animated"));
    EXPECT_EQ(closed, (std::vector<std::string>{"Animated"}));
}

TEST_F(PopupServiceTest, WaitForCloseCompletesAfterTheCloseInChainOrder) {
    EXPECT_TRUE(WaitForClose(nullptr).IsCompletedSuccessfully());
    auto* popup = Show("A");
    popup->ChainOnClose([&] { journal.push_back("first"); });
    // The wait is chained between two actions to show that it neither replaces the one before it
    // nor gets lost to the one after it.
    auto waited = WaitForClose(popup);
    popup->ChainOnClose([&] { journal.push_back("second"); });
    EXPECT_FALSE(waited.IsCompleted());
    popup->ClosePopupUI();
    EXPECT_TRUE(waited.IsCompletedSuccessfully());
    EXPECT_EQ(journal, (std::vector<std::string>{"A.close", "first", "second"}));
}

TEST_F(PopupServiceTest, ANavigatedChildHidesItsParentUntilItClosesByItself) {
    JournalPopup* parent = Show("Nav");
    parent->OnClose = [&] { journal.push_back("parent.onClose"); };
    // The parent is hidden, not closed: it keeps its place and remembers the child.
    auto navigate = parent->NavigateTo<JournalPopup>("A", CanvasOrderType::Top);
    ASSERT_TRUE(navigate.IsCompletedSuccessfully());
    JournalPopup* child = navigate.Result();
    EXPECT_FALSE(parent->GetGameObject().ActiveSelf());
    EXPECT_EQ(parent->NavigatedPopup(), child);
    // The child's own close action set before the navigation was taken over and still runs.
    journal.clear();
    child->ClosePopupUI();
    EXPECT_TRUE(parent->GetGameObject().ActiveSelf());
    // The parent is shown again and told through OnNavigateBack. Its own close action does not
    // appear, because the parent never closed.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.close", "Nav.back"}));
    EXPECT_EQ(parent->NavigatedPopup(), nullptr);
}

TEST_F(PopupServiceTest, ClosingAParentClosesItsChildFirstAndTheChildsWaiterEnds) {
    JournalPopup* parent = Show("Nav");
    parent->OnClose = [&] { journal.push_back("parent.onClose"); };
    JournalPopup* child = parent->NavigateTo<JournalPopup>("A", CanvasOrderType::Top).Result();
    int childOnClose = 0;
    child->ChainOnClose([&] { ++childOnClose; });
    auto childClosed = WaitForClose(child);
    // Drops what was written while opening, so the list below holds the close alone.
    journal.clear();
    parent->ClosePopupUI();
    // The parent's call comes first, but it closes the child before finishing its own close, so
    // its action runs last. The child's object is likewise destroyed before the parent's.
    EXPECT_EQ(journal, (std::vector<std::string>{"Nav.close", "A.close", "parent.onClose"}));
    EXPECT_EQ(childOnClose, 0) << "the child's close action is dropped so the parent is not shown again";
    // The child's close action is dropped in this case, so a waiter cannot depend on that action
    // alone to be released.
    EXPECT_TRUE(childClosed.IsCompletedSuccessfully()) << "a waiter on the child does not hang";
    EXPECT_EQ(assets.destroyed, (std::vector<std::string>{"A", "Nav"}));
}

TEST_F(PopupServiceTest, ANavigationThatOpensNothingShowsTheParentAgain) {
    JournalPopup* parent = Show("Nav");
    auto navigate = parent->NavigateTo<JournalPopup>("Ghost", CanvasOrderType::Top);
    EXPECT_THROW(navigate.Result(), DataError);
    // The parent is hidden for the navigation, so a failed open has to bring it back; otherwise
    // the player would be left with neither popup.
    EXPECT_TRUE(parent->GetGameObject().ActiveSelf());
}

TEST(CanvasOrderTypeNames, RoundTrip) {
    // Covers the values -1 to 2. A layer added to the enum needs its name in both directions and a
    // wider loop here; a value without a name gives an empty string.
    for (int v = -1; v <= 2; ++v) {
        const auto t = static_cast<CanvasOrderType>(v);
        EXPECT_EQ(CanvasOrderTypeFromName(CanvasOrderTypeName(t)), t);
    }
    EXPECT_EQ(CanvasOrderTypeName(static_cast<CanvasOrderType>(3)), "");
}

}  // namespace
}  // namespace cb::ui::test

namespace cb::ui::test {
namespace {

TEST_F(PopupServiceTest, AReferenceOpenIsKeyedByItsAssetIdAndSkipsTheAddressLookup) {
    const platform::assets::AssetReference reference{"Common/A"};
    UIPopup* first = service.ShowPopupAsync<UIPopup>(reference, CanvasOrderType::Middle).Result();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject().Name(), "A");
    // The key is the reference's id, "Common/A", and not the short "A". Closing by key must use
    // the same string, as the end of this test does.
    EXPECT_EQ(service.PopupStack(), std::vector<std::string>{"Common/A"});
    EXPECT_EQ(service.ShowPopupAsync<UIPopup>(reference, CanvasOrderType::Top).Result(), first) << "open: the same popup";
    // The second call asked for Top, but an open popup keeps its layer, so the order is still 1000
    // and not 2000.
    EXPECT_EQ(OrderOf(first), 1000);
    EXPECT_EQ(assets.instantiated, std::vector<std::string>{"Common/A"});
    EXPECT_TRUE(existsAsked.empty()) << "a reference needs no address lookup";
    EXPECT_EQ(opened, std::vector<std::string>{"A"});
    // A reference to nothing opens nothing and records nothing.
    auto missing = service.ShowPopupAsync<UIPopup>(platform::assets::AssetReference{"Common/Missing"}, CanvasOrderType::Middle);
    EXPECT_THROW(missing.Result(), DataError);
    EXPECT_FALSE(service.IsOpen("Common/Missing"));
    service.ClosePopup(std::string_view("Common/A"));
    EXPECT_TRUE(service.PopupStack().empty());
}

}  // namespace
}  // namespace cb::ui::test
