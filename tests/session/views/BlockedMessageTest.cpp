// The blocked popup's behaviour: the user-id line and its inquiry id, retry once, copy, and the
// customer-centre button behind its configuration switch.

#include <gtest/gtest.h>

#include "catalog/lookup/SpecCatalog.h"
#include "fixtures/session/ConfigCatalog.h"
#include "fixtures/session/GateRecorders.h"
#include "fixtures/session/ScriptedAuthApi.h"
#include "platform/device/DesktopBrowser.h"
#include "session/links/ExternalLinks.h"
#include "session/views/UIBlockedMessage.h"

namespace cb::session {
namespace {

// Stands in for the real widgets. Each setter overwrites the last value, so an expectation reads
// what the latest UISet gave, while Closes and Toasts add up over the whole test.
class RecordingBlockedWidgets final : public IBlockedMessageWidgets {
public:
    void SetDescription(const std::string& text) override { Description = text; }
    void SetRetryButton(bool shown) override { Retry = shown; }
    void SetUserIdLine(bool shown, const std::string& text) override {
        UserIdShown = shown;
        UserIdText = text;
    }
    void SetCustomerCenterButton(bool shown) override { CustomerCenter = shown; }
    void Close() override { ++Closes; }
    void ShowToast(const std::string& text) override { Toasts.push_back(text); }
    std::string Description;
    bool Retry = false, UserIdShown = false, CustomerCenter = false;
    std::string UserIdText;
    int Closes = 0;
    std::vector<std::string> Toasts;
};

class BlockedMessageTest : public ::testing::Test {
protected:
    BlockedMessageTest() {
        AuthHandler::ResetStatics();
        // The last port supplies the auth id "guest-1", the text the user-id line shows after a
        // login that failed.
        AuthHandler::BindPorts({&api, nullptr, [] { return std::string("guest-1"); }});
        ExternalLinks::Bind(nullptr, &browser);
    }
    // The static ports hold addresses of this fixture's members. The destructor body runs before
    // those members are destroyed, so the bindings are cleared while their targets still exist.
    // The catalogue is unbound as well, so a binding made inside a test does not reach the next
    // one.
    ~BlockedMessageTest() override {
        AuthHandler::ResetStatics();
        AuthHandler::BindPorts({});
        ExternalLinks::Bind(nullptr, nullptr);
        catalog::SpecCatalog::Bind(nullptr);
    }

    testsession::FramePump pump;
    testsession::GateRecorders gate;
    testsession::ScriptedAuthApi api;
    RecordingBlockedWidgets widgets;
    platform::device::DesktopClipboard clipboard;
    platform::device::DesktopBrowser browser;
    // Declared last because it is built from widgets and clipboard, which have to exist before it.
    UIBlockedMessage popup{widgets, &clipboard};
};

TEST_F(BlockedMessageTest, TheUserIdLineAndItsCopy) {
    // Nobody logged in and nothing tried: no line, and copying does nothing.
    popup.UISet("banned", true, false, {});
    EXPECT_FALSE(widgets.UserIdShown);
    popup.ClickCopy();
    EXPECT_TRUE(clipboard.Calls().empty());
    EXPECT_TRUE(widgets.Toasts.empty());

    // A failed login: the latest auth id stands in.
    api.LoginFailures = {testsession::Failure(403, "USER_BANNED")};
    // The single scripted failure is used up here, so the same call succeeds further down.
    ASSERT_FALSE(pump.Run(AuthHandler::LoginAsGuestAsync({})).IsOk());
    popup.UISet("banned", true, false, {});
    EXPECT_TRUE(widgets.UserIdShown);
    EXPECT_EQ(widgets.UserIdText, "<size=30><color=#C1C1C1FF>유저 ID</color></size> guest-1");

    // Logged in: the player id.
    ASSERT_TRUE(pump.Run(AuthHandler::LoginAsGuestAsync({})).IsOk());
    popup.UISet("banned", true, false, {});
    EXPECT_EQ(widgets.UserIdText, "<size=30><color=#C1C1C1FF>유저 ID</color></size> p-41");
    // The copy takes the bare id, without the size and colour markup of the line. One toast in
    // total shows that the earlier click without an id raised none.
    popup.ClickCopy();
    EXPECT_EQ(clipboard.Text(), "p-41");
    EXPECT_EQ(widgets.Toasts.size(), 1u);
    // Without the flag the line stays hidden.
    popup.UISet("maintenance", false, true, {});
    // The player is still logged in, so it is the false second argument that hides the line.
    EXPECT_FALSE(widgets.UserIdShown);
    EXPECT_TRUE(widgets.Retry);
}

// The first click closes the popup and then runs the action. The second click closes again, which
// gives two closes, but finds no action left to run.
TEST_F(BlockedMessageTest, RetryRunsItsActionOnceAfterClosing) {
    int retries = 0;
    popup.UISet("maintenance", false, true, [&] {
        EXPECT_EQ(widgets.Closes, 1);  // closed first
        ++retries;
    });
    popup.ClickRetry();
    popup.ClickRetry();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(widgets.Closes, 2);
}

TEST_F(BlockedMessageTest, TheCustomerCentreButtonFollowsTheConfiguration) {
    popup.UISet("gone", true, false, {});
    // No configuration is loaded yet, and the button stays hidden.
    EXPECT_FALSE(widgets.CustomerCenter);

    testsession::ConfigCatalog catalog;
    catalog.Load({testsession::ConfigRow("CustomerCenter_Enabled", "true"),
                  testsession::ConfigRow("CustomerCenter_Url", "https://help.example.com")});
    // The switch is read on each UISet, so the popup has to be set again after the rows are
    // loaded.
    popup.UISet("gone", true, false, {});
    EXPECT_TRUE(widgets.CustomerCenter);
    popup.ClickCustomerCenter();
    EXPECT_EQ(browser.Calls(), std::vector<std::string>{"OpenUrl(https://help.example.com)"});
}

}  // namespace
}  // namespace cb::session
