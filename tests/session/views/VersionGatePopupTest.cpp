// The version gate popup's behaviour through VersionGate::ShowAsync: what shows, what each
// button does to the popup and to the gate's result.

#include <gtest/gtest.h>

#include "fixtures/session/GateRecorders.h"
#include "session/views/UIVersionGate.h"

namespace cb::session {
namespace {

// Keeps the latest value of each setter. Closes is a running count, so the second popup of the
// test is measured against the first one's total.
class RecordingGateWidgets final : public IVersionGateWidgets {
public:
    void SetDescription(const std::string& text) override { Description = text; }
    void SetSchedule(bool shown, const std::string& text) override {
        ScheduleShown = shown;
        Schedule = text;
    }
    void SetStoreButton(bool shown) override { Store = shown; }
    void SetRetryButton(bool shown) override { Retry = shown; }
    void SetLaterButton(bool shown) override { Later = shown; }
    void Close() override { ++Closes; }
    std::string Description, Schedule;
    bool ScheduleShown = false, Store = false, Retry = false, Later = false;
    int Closes = 0;
};

// Hands the gate the same popup on each opening, in a task that is already finished. ShowAsync can
// therefore fill the widgets before it returns, and the test checks them without pumping a frame.
class OneView final : public IVersionGateView {
public:
    explicit OneView(IVersionGatePopup& popup) : popup_(popup) {}
    platform::async::Task<IVersionGatePopup*> OpenAsync() override { return platform::async::Task<IVersionGatePopup*>::FromResult(&popup_); }

private:
    IVersionGatePopup& popup_;
};

TEST(VersionGatePopup, ButtonsScheduleAndClosing) {
    testsession::FramePump pump;
    testsession::GateRecorders gate;
    RecordingGateWidgets widgets;
    UIVersionGate popup(widgets);
    OneView view(popup);
    VersionGate::BindPorts({&view, nullptr, nullptr, [] { return std::string("1.0.0"); }, [] { return int64_t{0}; },
                            "https://store.example.com"});

    auto maintenance = VersionGate::ShowAsync(VersionGateKind::Maintenance, std::string("2026-01-02T03:04:05Z"), std::nullopt);
    EXPECT_TRUE(widgets.ScheduleShown);
    EXPECT_FALSE(widgets.Schedule.empty());
    EXPECT_TRUE(widgets.Retry);
    EXPECT_FALSE(widgets.Store || widgets.Later);
    // The click comes before the task is run. The popup has to keep the choice until the pump lets
    // the gate pick up its result.
    popup.ClickRetry();
    EXPECT_EQ(pump.Run(std::move(maintenance)), VersionGate::PopupOutcome::Retry);
    EXPECT_EQ(widgets.Closes, 1);

    auto optional = VersionGate::ShowAsync(VersionGateKind::OptionalUpdate, std::nullopt, std::nullopt);
    EXPECT_FALSE(widgets.ScheduleShown);
    EXPECT_TRUE(widgets.Store && widgets.Later);
    popup.ClickStore();
    // One frame gives the gate the chance to finish, so the check below would notice a store click
    // that ended the popup.
    pump.Frame();
    EXPECT_FALSE(optional.IsCompleted());  // the store leaves the popup open
    EXPECT_EQ(widgets.Closes, 1);
    popup.ClickLater();
    EXPECT_EQ(pump.Run(std::move(optional)), VersionGate::PopupOutcome::Later);
    // One close from the maintenance popup and one from Later; the store click added none.
    EXPECT_EQ(widgets.Closes, 2);
    // The bound view is a local of this test, so the ports are cleared before it goes out of
    // scope. The checks above are EXPECT, which carry on after a failure and so still reach this
    // line.
    VersionGate::BindPorts({});
}

}  // namespace
}  // namespace cb::session
