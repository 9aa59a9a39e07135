// The OK message as shipped in content/Common, opened through the popup service and pressed
// through the toolkit's injected pointer events, and the ad toast opened through the bound
// service.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/session/ConfigCatalog.h"
#include "managers/assets/PackagedContent.h"
#include "platform/anim/Tween.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "platform/device/DesktopBrowser.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "session/links/ExternalLinks.h"
#include "support/SourceTree.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/PrefabDocumentAssets.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIOkMessage.h"
#include "ui/framework/UIInfo.h"
#include "ui/framework/UIToast.h"
#include "ui/framework/YesNoToggleMessage.h"

namespace cb::ui::test {
namespace {

using testsession::ConfigRow;

class MessagePopupsTest : public ::testing::Test {
protected:
    // The order of these members matters: documents and service take the world, and their
    // callbacks read content, so content and world are built before them and destroyed after them.
    managers::PackagedContent content{testsupport::SourcePath("content")};
    platform::engine::World world;
    PrefabDocumentAssets documents{world, [this](const std::string& a) { return content.ReadDocument(a); }};
    UIManager service{world, documents, [this](std::string a) -> platform::async::Task<bool> { co_return content.Resolve(a).has_value(); }};
    testsession::ConfigCatalog catalog;
    platform::device::DesktopBrowser browser;
    log::LogCapture logs;
    int64_t frame = 0;

    void SetUp() override {
        ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
        session::ExternalLinks::Bind(nullptr, &browser);
    }
    // The browser is a member of the fixture, so the static link to it is cleared here, before the
    // fixture is destroyed.
    void TearDown() override { session::ExternalLinks::Bind(nullptr, nullptr); }

    // Ticks n frames at 60 per second. frame carries on across calls, so time does not jump back:
    // a second Frames(30) starts at 30 / 60 = 0.5 s. Frame 0 alone has a delta of zero.
    void Frames(int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            FrameTime t;
            t.FrameCount = frame;
            t.Time = t.UnscaledTime = t.RealTime = static_cast<double>(frame) / 60.0;
            t.DeltaTime = t.UnscaledDeltaTime = frame == 0 ? 0.0f : 1.0f / 60.0f;
            world.Tick(t);
        }
    }
    // Result is read without a tick in between, so the popup has to be loaded by the time the call
    // returns. The fixed screen size is what lets tests tap at absolute positions. A popup that
    // could not be shown comes back as null, so callers assert on it first.
    UIOkMessage* Open() {
        UIOkMessage* m = service.ShowPopupAsync<UIOkMessage>(UIOkMessage::Key, CanvasOrderType::Middle).Result();
        if (m) m->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
        Frames(30);  // past the opening clip
        return m;
    }
    // The descendant at a "/"-separated path of child names.
    static platform::engine::GameObject& Part(UIPopup& m, const std::string& path) {
        platform::engine::GameObject* at = &m.GetGameObject();
        size_t start = 0;
        // Takes one name per turn; min turns a missing slash into the end of the path. For
        // "Content/Description" the names are cut at 0 to 7 and 8 to 19, then start is 20 and the
        // loop ends. The search covers direct children, the first match wins, and a name that is
        // not found stops the walk and leads to the throw.
        while (at && start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            platform::engine::GameObject* next = nullptr;
            for (int i = 0; i < at->ChildCount() && !next; ++i)
                if (at->Child(i)->Name() == name) next = at->Child(i);
            at = next;
            start = end + 1;
        }
        if (!at) throw std::runtime_error("no part " + path);
        return *at;
    }
};

TEST_F(MessagePopupsTest, TheCustomerCentreButtonShowsExactlyWhenThereIsAPage) {
    struct Case {
        const char* name;
        bool flag;
        const char* enabled;
        const char* url;
        std::optional<std::string> page;
    };
    // The page needs three things at once: the flag, the switch set to true and an address that is
    // not empty. The first three rows each take one of them away.
    const Case cases[] = {
        {"no flag", false, "true", "https://help.example.com", std::nullopt},
        {"switched off", true, "false", "https://help.example.com", std::nullopt},
        {"empty address", true, "true", "", std::nullopt},
        {"configured", true, "true", "https://help.example.com", "https://help.example.com"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        catalog.Load({ConfigRow("CustomerCenter_Enabled", c.enabled), ConfigRow("CustomerCenter_Url", c.url)});
        UIOkMessage* m = Open();
        ASSERT_NE(m, nullptr);
        m->UISet("점검 중입니다.", c.flag);
        EXPECT_EQ(m->CustomerCenterUrl(), c.page);
        EXPECT_EQ(Part(*m, UIOkMessage::CustomerCenterPart).ActiveSelf(), c.page.has_value());
        EXPECT_EQ(Part(*m, "Content/Description").GetComponent<platform::ui::Label>()->Text(), "점검 중입니다.");
        // Closed and ticked once so that the next case does not open while this message is still
        // up.
        service.CloseAllPopup();
        Frames(1);
    }
    EXPECT_EQ(logs.Count(log::Level::Error, "UIBase"), 0);
}

TEST_F(MessagePopupsTest, PressingTheButtonsOpensThePageAndClosesAtOnce) {
    catalog.Load({ConfigRow("CustomerCenter_Enabled", "true"), ConfigRow("CustomerCenter_Url", "https://help.example.com")});
    platform::ui::EventSystem events{world};
    UIOkMessage* m = Open();
    ASSERT_NE(m, nullptr);
    std::vector<std::string> closed;
    // The handler writes to closed by reference; sub is declared after it, so the subscription
    // ends before the vector is destroyed.
    Subscription sub = service.PopupClosed().Subscribe([&](UIPopup& p) { closed.push_back(p.GetGameObject().Name()); });
    m->UISet("문의가 필요하면 고객센터를 눌러 주세요.", true);
    events.Tap(0, {540, 840});  // the customer centre, below the OK button
    Frames(1);
    EXPECT_EQ(browser.Calls(), std::vector<std::string>{"OpenUrl(https://help.example.com)"});
    EXPECT_TRUE(service.IsOpen(UIOkMessage::Key)) << "the page leaves the message open";
    // y grows upwards, so 970 is above the 840 of the customer centre. No frame runs between this
    // tap and the checks, which is what proves that closing does not wait for an animation.
    events.Tap(0, {540, 970});  // OK
    EXPECT_EQ(closed, std::vector<std::string>{"UIOkMessage"}) << "closed without waiting for a clip";
    EXPECT_FALSE(service.IsOpen(UIOkMessage::Key));
}

TEST_F(MessagePopupsTest, TheToggleConfirmationPassesTheToggleAndEveryOpeningStartsWithItOff) {
    platform::ui::EventSystem events{world};
    auto open = [&] {
        auto* m = service.ShowPopupAsync<YesNoToggleMessage>(YesNoToggleMessage::Key, CanvasOrderType::Middle).Result();
        if (m) m->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
        Frames(30);
        return m;
    };
    // Shared by both openings, so after the second one the first entry is still in front.
    std::vector<std::string> calls;
    auto set = [&](YesNoToggleMessage& m) {
        m.UISet("남은 카드", "턴을 종료할까요?", "다시 보지 않기", [&](bool on) { calls.push_back(on ? "ok:on" : "ok:off"); },
                [&] { calls.push_back("cancel"); });
    };
    YesNoToggleMessage* m = open();
    ASSERT_NE(m, nullptr);
    set(*m);
    EXPECT_FALSE(m->IsToggleOn());
    events.Tap(0, {275, 1040});  // the toggle's box
    EXPECT_TRUE(m->IsToggleOn());
    events.Tap(0, {750, 830});  // confirm
    EXPECT_EQ(calls, std::vector<std::string>{"ok:on"});
    EXPECT_FALSE(service.IsOpen(YesNoToggleMessage::Key));
    Frames(1);

    // The first opening ended with the toggle on, so this one would start on if that state were
    // kept. m is assigned again because the message it pointed to has been closed.
    m = open();
    ASSERT_NE(m, nullptr);
    set(*m);
    EXPECT_FALSE(m->IsToggleOn()) << "reopened after a confirmation with the toggle on";
    events.Tap(0, {330, 830});  // cancel
    EXPECT_EQ(calls, (std::vector<std::string>{"ok:on", "cancel"}));
    EXPECT_FALSE(service.IsOpen(YesNoToggleMessage::Key));
    EXPECT_EQ(logs.Count(log::Level::Error, "UIBase"), 0);
}

TEST_F(MessagePopupsTest, TheRelicTooltipSitsOnItsAnchorAndClosesOnTheBackdrop) {
    platform::ui::EventSystem events{world};
    // The anchor lies on a canvas of its own, given the same screen size as the tooltip's so that
    // positions on the two can be compared.
    platform::engine::GameObject& screen = world.CreateGameObject("Screen");
    platform::ui::RectTransform::Of(screen);
    screen.AddComponent<platform::ui::Canvas>().SetScreenSize({1080, 2160});
    platform::engine::GameObject& relicButton = world.CreateGameObject("RelicButton", &screen);
    platform::ui::RectTransform& anchor = platform::ui::RectTransform::Of(relicButton);
    anchor.SetSizeDelta({100, 120});
    anchor.SetAnchoredPosition({-300, 400});
    auto* info = service.ShowPopupAsync<UIInfo>(UIInfo::Key, CanvasOrderType::Middle).Result();
    ASSERT_NE(info, nullptr);
    info->GetGameObject().GetComponent<platform::ui::Canvas>()->SetScreenSize({1080, 2160});
    Frames(30);
    platform::ui::Sprite icon;
    icon.address = "Ui/Relic_Ring";
    icon.size = {64, 64};
    info->UISet("불꽃의 반지", "", icon, &anchor);
    auto& main = Part(*info, "Main");
    EXPECT_NEAR(main.GetTransform().Position().x, anchor.Position().x, 1e-3f);
    // The anchor is 120 high and its position is its middle, so its top edge lies 120 / 2 = 60
    // above that.
    EXPECT_NEAR(main.GetTransform().Position().y, anchor.Position().y + 60.0f, 1e-3f) << "on the anchor's top edge";
    EXPECT_EQ(Part(*info, "Main/Parent/Icon").GetComponent<platform::ui::Image>()->GetSprite(), icon);
    EXPECT_EQ(Part(*info, "Main/Parent/DisplayName").GetComponent<platform::ui::Label>()->Text(), "불꽃의 반지");
    auto& description = Part(*info, "Main/Parent/Description");
    EXPECT_EQ(description.GetComponent<platform::ui::Label>()->Text(), "") << "an empty description stays empty";
    EXPECT_TRUE(description.ActiveSelf());
    EXPECT_EQ(logs.Count(log::Level::Error, "UIBase"), 0);
    // The body takes the tap itself: the backdrop behind it must not close the tooltip.
    const Vector3 body = main.GetTransform().Position();
    events.Tap(0, {body.x, body.y});
    EXPECT_TRUE(service.IsOpen(UIInfo::Key)) << "a tap on the body reached the backdrop";
    events.Tap(0, {540, 200});  // the backdrop, far below the body
    EXPECT_FALSE(service.IsOpen(UIInfo::Key));
}

class AdToastTest : public MessagePopupsTest {
protected:
    // Tweens and the popup service are reached through static bindings. The base set-up runs first
    // and TearDown undoes the steps in reverse, so both bindings are gone before tweens and
    // service are destroyed.
    platform::anim::TweenManager tweens;
    void SetUp() override {
        MessagePopupsTest::SetUp();
        platform::anim::Tweens::Bind(&tweens);
        UIServiceAccess::Bind(&service);
    }
    void TearDown() override {
        UIServiceAccess::Reset();
        platform::anim::Tweens::Reset();
        MessagePopupsTest::TearDown();
    }
};

TEST_F(AdToastTest, ShowsTheFallbackOnTheTopLayer) {
    // The task is expected to be finished when the call returns, so the toast is checked without
    // ticking a frame.
    platform::async::Task<void> shown = AdToast::ShowUnavailable({});
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    ASSERT_EQ(service.PopupStack(), std::vector<std::string>{UIToast::Key});
    // The stack holds just the toast, so the first child of the service's root is taken to be its
    // object.
    platform::engine::GameObject& toast = service.Root().GetTransform().GetChild(0)->GetGameObject();
    EXPECT_EQ(toast.GetComponentInChildren<platform::ui::Label>(true)->Text(), AdToast::Fallback);
    EXPECT_EQ(toast.GetComponent<platform::ui::Canvas>()->SortingOrder(), 2000);
}

TEST_F(AdToastTest, ACancelledTokenShowsNothingAndNoServiceIsLogged) {
    platform::async::CancellationTokenSource cts;
    // Cancelled before the call, so the task must end as cancelled, not as a success, and no popup
    // may reach the stack.
    cts.Cancel();
    platform::async::Task<void> cancelled = AdToast::ShowUnavailable(cts.Token());
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_TRUE(service.PopupStack().empty());
    // A missing service is not a failure for the caller: the task completes normally and one error
    // is logged. TearDown calls Reset again, so it has to bear a second call.
    UIServiceAccess::Reset();
    platform::async::Task<void> unbound = AdToast::ShowUnavailable({});
    EXPECT_TRUE(unbound.IsCompletedSuccessfully());
    EXPECT_EQ(logs.Count(log::Level::Error, "[AdToast] No popup service is bound"), 1);
}

}  // namespace
}  // namespace cb::ui::test
