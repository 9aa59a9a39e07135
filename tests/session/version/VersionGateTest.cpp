// The version check against the local backend in process, and the version gate's popup, texts
// and skip memory over recording ports.

#include <gtest/gtest.h>

#include "fixtures/session/GateBackendWorld.h"
#include "net/api/records/LobbyRecords.h"
#include "platform/base/MemoryPreferences.h"
#include "platform/device/DesktopBrowser.h"
#include "session/version/VersionGate.h"

namespace cb::session {
namespace {

// Two tests send VersionCheckHandler to a backend world and read the outcome and the versions it
// keeps. The others drive the static VersionGate through ports bound by a fixture: ShowAsync asks
// the view for a popup, fills it with texts and button functions through UISet, and returns a task
// that ends when a button settles the choice. Click stands in for the player, and the frame pump
// then lets the task finish. The ports are shared static state, so the fixture binds them before a
// test and clears them after it.
TEST(VersionCheckAgainstBackend, TheAnswerBecomesTheBootsResult) {
    struct Case {
        const char* Name;
        const char* Versions;  // the backend's minimum and latest app versions
        bool Maintenance;
        VersionCheckHandler::CheckOutcome Expected;
    };
    // The first two cases place the app's version at 1.2.3 or above but below 1.3.0. The minimum
    // 1.10.0 forces an update only if the parts are compared as numbers: 10 is more than 2,
    // whereas as text "1.10.0" would sort before "1.2.3".
    const Case cases[] = {
        {"current", R"({"minimum":"1.0.0","latest":"1.2.3"})", false, VersionCheckHandler::CheckOutcome::Ok},
        {"optional", R"({"minimum":"1.0.0","latest":"1.3.0"})", false, VersionCheckHandler::CheckOutcome::OptionalUpdate},
        {"force", R"({"minimum":"1.10.0","latest":"1.10.0"})", false, VersionCheckHandler::CheckOutcome::ForceUpdate},
        {"maintenance wins over force", R"({"minimum":"2.0.0","latest":"2.0.0"})", true,
         VersionCheckHandler::CheckOutcome::UnderMaintenance},
    };
    for (const Case& c : cases) {
        // A new world per case keeps the versions and the maintenance switch of one case out of
        // the next.
        testsession::GateBackendWorld world;
        world.host.content.SpecVersion = 11;
        world.host.content.LanguageVersion = 4;
        world.Control("/_test/versions", c.Versions);
        world.Control("/_test/maintenance", c.Maintenance ? R"({"on":true})" : R"({"on":false})");
        int answers = 0;
        VersionCheckHandler check(world.Clients(), [&](const net::api::CheckVersionResponse&) { ++answers; });
        EXPECT_EQ(world.Run(check.CheckAsync({})), c.Expected) << c.Name;
        EXPECT_EQ(check.LastOutcome(), c.Expected) << c.Name;
        // The table versions are taken over whatever the outcome, so they are known even under
        // maintenance or when an update is forced.
        EXPECT_EQ(check.SpecVersion(), 11) << c.Name;
        EXPECT_EQ(check.LanguageVersion(), 4) << c.Name;
        EXPECT_FALSE(check.LastErrorType().has_value()) << c.Name;
        // Maintenance arrives here as a normal answer and not as a failed request: the callback
        // runs once and no error type is set.
        EXPECT_EQ(answers, 1) << c.Name;
    }
}

TEST(VersionCheckAgainstBackend, AFailedCheckKeepsTheEarlierVersions) {
    testsession::GateBackendWorld world;
    world.host.content.SpecVersion = 11;
    // The answer callback is optional; this handler is built without one.
    VersionCheckHandler check(world.Clients());
    ASSERT_EQ(world.Run(check.CheckAsync({})), VersionCheckHandler::CheckOutcome::Ok);
    world.Arm("/api/lobby/check-version", "503");
    EXPECT_EQ(world.Run(check.CheckAsync({})), VersionCheckHandler::CheckOutcome::Error);
    // The 11 comes from the first check. A failed check replaces the outcome and the error type
    // but leaves the versions, so later steps can still use them.
    EXPECT_EQ(check.SpecVersion(), 11);
    EXPECT_EQ(check.LastErrorType(), "SERVER_UNDER_MAINTENANCE");
    // Not started: nothing sent.
    NetSessionClients stopped = world.Clients();
    stopped.IsStarted = [] { return false; };
    VersionCheckHandler offline(stopped);
    world.Hits.clear();
    // A client that is not started gives Error here, so the caller cannot take the missing answer
    // for an up-to-date app.
    EXPECT_EQ(world.Run(offline.CheckAsync({})), VersionCheckHandler::CheckOutcome::Error);
    EXPECT_EQ(world.Hits["/api/lobby/check-version"], 0);
}

class RecordingPopup final : public IVersionGatePopup {
public:
    void UISet(VersionGatePopup popup) override {
        Shown = std::move(popup);
        Open = true;
    }
    // The retry and later buttons close the popup, then run their action.
    void Click(std::function<void()> VersionGatePopup::*button) {
        // Copied out before it runs, so the function stays whole even if running it replaces
        // Shown. A button that was not offered is an empty function and does nothing beyond
        // closing the popup.
        std::function<void()> action = (*Shown).*button;
        if (button != &VersionGatePopup::Store) Open = false;
        if (action) action();
    }
    std::optional<VersionGatePopup> Shown;
    bool Open = false;
};

class RecordingView final : public IVersionGateView {
public:
    platform::async::Task<IVersionGatePopup*> OpenAsync() override {
        // The failure travels inside the returned task and surfaces when the gate awaits it, not
        // at the call. Throw is tested first, so it wins if Missing is set too.
        if (Throw) return platform::async::Task<IVersionGatePopup*>::FromException(std::make_exception_ptr(std::runtime_error("no asset")));
        // The view keeps the popup; the gate gets a plain pointer to it, or null when there is
        // none.
        return platform::async::Task<IVersionGatePopup*>::FromResult(Missing ? nullptr : &Popup);
    }
    RecordingPopup Popup;
    bool Missing = false;
    bool Throw = false;
};

class VersionGateTest : public ::testing::Test {
protected:
    VersionGateTest() { Bind("https://store.example.com/app"); }
    // The gate holds pointers to the fixture's members, so it must let go of them here, before
    // those members are destroyed.
    ~VersionGateTest() override { VersionGate::BindPorts({}); }
    // May be called again within a test to change the store address; an empty one means that there
    // is no store page. The clock port reads the now member at each call, so the gate's time
    // stands still unless a test moves it.
    void Bind(std::string store) {
        VersionGate::BindPorts({&view, &preferences, &browser, [] { return std::string("1.2.3"); }, [this] { return now; },
                                std::move(store)});
    }

    log::LogCapture logs;
    testsession::FramePump pump;
    testsession::GateRecorders gate;
    RecordingView view;
    MemoryPreferences preferences;
    platform::device::DesktopBrowser browser;
    int64_t now = 1'767'225'600;
};

TEST_F(VersionGateTest, TheButtonsOfEachKind) {
    struct Case {
        VersionGateKind Kind;
        bool StoreUrl;
        bool Store, Retry, Later;
        const char* Action;
    };
    // The store address changes the buttons. A forced update without one offers Retry in place of
    // Store, which keeps the popup from having no button at all, and its action becomes
    // "retry_or_quit". An optional update without one is left with Later. Maintenance has no Store
    // button even when an address is bound.
    const Case cases[] = {
        {VersionGateKind::Maintenance, true, false, true, false, "retry_or_quit"},
        {VersionGateKind::ForceUpdate, true, true, false, false, "forced_quit"},
        {VersionGateKind::ForceUpdate, false, false, true, false, "retry_or_quit"},
        {VersionGateKind::OptionalUpdate, true, true, false, true, "user_choice"},
        {VersionGateKind::OptionalUpdate, false, false, false, true, "user_choice"},
        {VersionGateKind::SpecFailed, true, true, true, false, "retry_or_quit"},
    };
    for (const Case& c : cases) {
        Bind(c.StoreUrl ? "https://store.example.com/app" : "");
        // Clears what the previous case showed; otherwise the check for a shown popup could pass
        // on the old one.
        view.Popup = RecordingPopup{};
        auto shown = VersionGate::ShowAsync(c.Kind, std::nullopt, std::string("E1"));
        pump.Frame();
        ASSERT_TRUE(view.Popup.Shown.has_value());
        const VersionGatePopup& popup = *view.Popup.Shown;
        const std::string name(VersionGateKindName(c.Kind));
        // A button exists when its function is set, so the conversion to bool is the test for
        // whether it is offered.
        EXPECT_EQ(static_cast<bool>(popup.Store), c.Store) << name;
        EXPECT_EQ(static_cast<bool>(popup.Retry), c.Retry) << name;
        EXPECT_EQ(static_cast<bool>(popup.Later), c.Later) << name;
        EXPECT_EQ(popup.Message, VersionGate::Message(c.Kind)) << name;
        ASSERT_FALSE(gate.Analytics.Popups.empty());
        EXPECT_EQ(gate.Analytics.Popups.back().Reason, name);
        EXPECT_EQ(gate.Analytics.Popups.back().Action, c.Action) << name;
        EXPECT_EQ(gate.Analytics.Popups.back().ErrorCode, "E1");
        // No case has both Retry and Later, so the order of these branches does not hide a button.
        if (popup.Retry) {
            view.Popup.Click(&VersionGatePopup::Retry);
            EXPECT_EQ(pump.Run(std::move(shown)), VersionGate::PopupOutcome::Retry) << name;
        } else if (popup.Later) {
            view.Popup.Click(&VersionGatePopup::Later);
            EXPECT_EQ(pump.Run(std::move(shown)), VersionGate::PopupOutcome::Later) << name;
        } else {
            // A forced update with a store page never ends: only the store or leaving the app.
            pump.RunFor(1.0);
            EXPECT_FALSE(shown.IsCompleted()) << name;
        }
    }
}

TEST_F(VersionGateTest, TheStoreButtonOpensTheStoreAndKeepsThePopup) {
    auto shown = VersionGate::ShowAsync(VersionGateKind::OptionalUpdate, std::nullopt, std::nullopt);
    // The view's task is complete from the start, so the popup is filled in by the time ShowAsync
    // returns and can be clicked before the first frame.
    view.Popup.Click(&VersionGatePopup::Store);
    pump.Frame();
    EXPECT_EQ(browser.Calls(), std::vector<std::string>{"OpenUrl(https://store.example.com/app)"});
    EXPECT_TRUE(view.Popup.Open);
    // Store is not an answer: the task goes on waiting, so a player who comes back from the store
    // still finds the popup and can choose Later.
    EXPECT_FALSE(shown.IsCompleted());
    view.Popup.Click(&VersionGatePopup::Later);
    EXPECT_EQ(pump.Run(std::move(shown)), VersionGate::PopupOutcome::Later);
    EXPECT_FALSE(view.Popup.Open);
}

TEST_F(VersionGateTest, APopupThatCannotBeShownIsUnavailable) {
    // Three causes lead to the same outcome: a view that yields no popup, a view whose task fails,
    // and ports that are not bound. The caller gets Unavailable in place of an exception or a task
    // that waits for a popup nobody can see.
    view.Missing = true;
    EXPECT_EQ(pump.Run(VersionGate::ShowAsync(VersionGateKind::Maintenance, std::nullopt, std::nullopt)),
              VersionGate::PopupOutcome::Unavailable);
    view.Missing = false;
    view.Throw = true;
    EXPECT_EQ(pump.Run(VersionGate::ShowAsync(VersionGateKind::Maintenance, std::nullopt, std::nullopt)),
              VersionGate::PopupOutcome::Unavailable);
    EXPECT_TRUE(logs.Contains("[VersionGate] 팝업 로드 실패: no asset"));
    VersionGate::BindPorts({});
    EXPECT_EQ(pump.Run(VersionGate::ShowAsync(VersionGateKind::Maintenance, std::nullopt, std::nullopt)),
              VersionGate::PopupOutcome::Unavailable);
}

TEST_F(VersionGateTest, TheMaintenanceScheduleLine) {
    auto shown = VersionGate::ShowAsync(VersionGateKind::Maintenance, std::string("2026-01-02T03:04:05Z"), std::nullopt);
    ASSERT_TRUE(view.Popup.Shown.has_value());
    ASSERT_TRUE(view.Popup.Shown->ScheduleText.has_value());
    EXPECT_NE(view.Popup.Shown->ScheduleText->find("종료 예정"), std::string::npos);
    // Retry ends the waiting task, so it is not left open while the plain ScheduleText checks run.
    view.Popup.Click(&VersionGatePopup::Retry);
    (void)pump.Run(std::move(shown));
    // A time without a zone mark is read as UTC, so it gives the same line as the one ending in Z.
    EXPECT_EQ(VersionGate::ScheduleText(std::string("2026-01-02T03:04:05")), VersionGate::ScheduleText(std::string("2026-01-02T03:04:05Z")));
    EXPECT_FALSE(VersionGate::ScheduleText(std::string("next tuesday")).has_value());
    EXPECT_TRUE(logs.Contains("[VersionGate] 점검 종료 시각 파싱 실패: 'next tuesday'"));
    // An empty or absent time gives no line, just as an unreadable one does.
    EXPECT_FALSE(VersionGate::ScheduleText(std::string()).has_value());
    EXPECT_FALSE(VersionGate::ScheduleText(std::nullopt).has_value());
}

TEST_F(VersionGateTest, ASkippedOptionalUpdateIsRememberedForADayForThisVersion) {
    struct Case {
        const char* Name;
        std::string Stored;
        bool Skipped;
    };
    // The stored value is the app version, a bar and the time of the skip in seconds. The skip
    // holds while its age is below 86,400: 86,399 still counts and 86,400 no longer does. A time
    // 5,000 seconds ahead gives an age of -5,000, which is below the limit, so a clock set back
    // keeps the skip. Another version, a missing bar or a time that is not a number voids it, and
    // the popup may be shown again.
    const Case cases[] = {
        {"86,399 s ago", "1.2.3|" + std::to_string(now - 86'399), true},
        {"86,400 s ago", "1.2.3|" + std::to_string(now - 86'400), false},
        {"another version", "1.2.2|" + std::to_string(now), false},
        {"no bar", "1.2.3", false},
        {"not a number", "1.2.3|soon", false},
        {"clock set back", "1.2.3|" + std::to_string(now + 5000), true},
        {"absent", "", false},
    };
    for (const Case& c : cases) {
        preferences.SetString(VersionGate::OptionalSkipKey, c.Stored);
        EXPECT_EQ(VersionGate::IsOptionalSkipped(), c.Skipped) << c.Name;
    }
    // Removes the last case's value, so what is read below can come only from SkipOptional.
    preferences.DeleteKey(VersionGate::OptionalSkipKey);
    VersionGate::SkipOptional();
    // SkipOptional writes the same form that the cases above feed to the reader, with the bound
    // app version and clock, so the two must change together.
    EXPECT_EQ(preferences.GetString(VersionGate::OptionalSkipKey), "1.2.3|" + std::to_string(now));
    EXPECT_TRUE(VersionGate::IsOptionalSkipped());
}

}  // namespace
}  // namespace cb::session
