/*
 * Turns a failed boot's result into a conversation with the player and carries out the answer
 * through ports. ShowAsync picks the branch: a version gate popup, a blocked popup, the restore
 * offer, or nothing. The offer may itself end in a blocked popup, when the account turns out to be
 * gone or the restore fails. Missing ports are tolerated: a popup without one is skipped, and a
 * question without one counts as a no. Defaults binds the ports to the real session, reboot and
 * popup services.
 */
#include "app/TitleFailurePopups.h"

#include <chrono>
#include <memory>
#include <utility>

#include "app/AppReboot.h"
#include "app/GameBootstrap.h"
#include "platform/base/Log.h"
#include "session/gate/NetGate.h"
#include "text/language/DateText.h"
#include "text/language/ExtensionLocalization.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIYesNoMessage.h"

namespace cb::app {
namespace {

using platform::async::Task;
using RestoreResult = session::AccountLink::RestoreResult;

std::string Text(std::string_view key, std::string_view fallback) { return text::ExtensionLocalization::LocalizeOrValue(key, fallback); }

// The plain text, or the one with the date when the purge time is known.
std::string Dated(int64_t purgeAt, std::string_view key, std::string_view fallback, std::string_view untilKey, std::string_view untilFallback) {
    // Zero or a negative time means that no purge date is known, so the text without a date is
    // used.
    if (purgeAt < 1) return Text(key, fallback);
    std::string text = Text(untilKey, untilFallback);
    const std::string date = TitleFailurePopups::PurgeDate(purgeAt);
    // Replaces every "{0}", and resumes after the inserted date so that the inserted text is not
    // searched again.
    for (size_t at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at + date.size())) text.replace(at, 3, date);
    return text;
}

// Shared by both paths of the restore offer, so starting a new account is confirmed with the same
// words in each.
std::string StartNewConfirm(int64_t purgeAt) {
    return Dated(purgeAt, "Code.Account.StartNewConfirm", "새 계정으로 시작합니다.\n기존 계정은 계정 연동으로 복구할 수 있습니다.",
                 "Code.Account.StartNewConfirmUntil", "새 계정으로 시작합니다.\n기존 계정은 {0}까지 계정 연동으로 복구할 수 있습니다.");
}

Task<bool> Ask(const TitleFailurePopups::Ports& ports, std::string message, std::optional<std::string> yes, std::optional<std::string> no) {
    if (!ports.Ask) co_return false;
    Task<bool> asked = ports.Ask(std::move(message), std::move(yes), std::move(no));
    co_return co_await std::move(asked);
}

// Derives the reason name, the text and both switches from the block alone; only the error code
// comes from the caller. The retry action is passed along even when the block does not offer the
// button.
Task<void> ShowBlocked(const TitleFailurePopups::Ports& ports, session::NetBlock block, const std::optional<std::string>& errorCode) {
    if (!ports.ShowBlocked) co_return;
    Task<void> shown = ports.ShowBlocked(std::string(session::NetBlockName(block)), session::NetGate::BlockMessage(block),
                                         session::NetGate::ShowsUserId(block), session::NetGate::AllowsRetry(block), ports.Retry,
                                         errorCode.value_or(""));
    co_await std::move(shown);
}

Task<void> RestoreOfferAsync(const TitleFailurePopups::Ports& ports, int64_t purgeAt, std::optional<std::string> errorCode) {
    const std::string startNew = Text("Code.Account.StartNewBtn", "새로 시작");
    // Asked before anything else: a player who has just withdrawn gets a notice that it is done,
    // with start new or close, instead of the restore offer.
    if (ports.ConsumeJustUnregistered && ports.ConsumeJustUnregistered()) {
        if (ports.ReportSystemPopup) ports.ReportSystemPopup("unregistered", "user_choice", errorCode);
        const std::string message = Dated(purgeAt, "Code.Account.Unregistered", "탈퇴가 완료되었습니다.\n유예 기간 안에 다시 로그인하면 복구할 수 있습니다.",
                                          "Code.Account.UnregisteredUntil", "탈퇴가 완료되었습니다.\n{0}까지 다시 로그인하면 복구할 수 있습니다.");
        Task<bool> offered = Ask(ports, message, startNew, Text("Code.Account.CloseBtn", "닫기"));
        // A no here closes the conversation without another question, unlike the offer below,
        // which comes back after a declined confirmation.
        if (!co_await std::move(offered)) co_return;
        // Passing no labels keeps the popup's own yes and no captions.
        Task<bool> confirmed = Ask(ports, StartNewConfirm(purgeAt), std::nullopt, std::nullopt);
        if (!co_await std::move(confirmed)) co_return;
        if (ports.StartNewGuest) co_await ports.StartNewGuest();
        co_return;
    }
    if (ports.ReportSystemPopup) ports.ReportSystemPopup("restore_offer", "user_choice", errorCode);
    const std::string offer = Dated(purgeAt, "Code.Account.RestoreOffer", "탈퇴가 진행 중인 계정입니다.", "Code.Account.RestoreOfferUntil",
                                    "탈퇴가 진행 중인 계정입니다.\n{0}까지 복구할 수 있습니다.");
    const std::string restore = Text("Code.Account.RestoreBtn", "계정 복구");
    // Only a chosen restore, whatever its result, or a confirmed new start leaves this loop. For
    // example, start new, then no, then restore shows the offer twice and then restores.
    while (true) {
        Task<bool> offered = Ask(ports, offer, restore, startNew);
        if (co_await std::move(offered)) {
            // Starts as Failed, so a missing Restore port is reported to the player like a restore
            // that did not work.
            RestoreResult restored = RestoreResult::Failed;
            if (ports.Restore) {
                Task<RestoreResult> restoring = ports.Restore(purgeAt);
                restored = co_await std::move(restoring);
            }
            switch (restored) {
                case RestoreResult::Ok:
                // An account that turns out not to be withdrawn needs no restore, so it goes on
                // exactly like a successful one: by rebooting to the title.
                case RestoreResult::NotUnregistered:
                    if (ports.Retry) ports.Retry();
                    break;
                // Past the purge there is nothing left to restore, so the player sees the same
                // popup as for a boot that ended in AccountGone, with the boot's error code.
                case RestoreResult::Purged: co_await ShowBlocked(ports, session::NetBlock::AccountGone, errorCode); break;
                case RestoreResult::Failed:
                    if (ports.ShowBlocked) {
                        std::string code;
                        // The code shown is that of the failed restore, not the one the boot ended
                        // with; it stays empty when there is none.
                        if (ports.LastRestoreErrorCode) code = ports.LastRestoreErrorCode().value_or("");
                        std::string message = Text("Code.Account.RestoreFailed", "계정 복구에 실패했습니다.\n고객센터로 문의해 주세요.");
                        // The two switches show the user id, which the player can give to support,
                        // and offer no retry, hence the empty action.
                        Task<void> shown = ports.ShowBlocked("restore_failed", std::move(message), true, false, {}, std::move(code));
                        co_await std::move(shown);
                    }
                    break;
            }
            co_return;
        }
        // Start new: a no to its confirmation asks the offer again.
        Task<bool> confirmed = Ask(ports, StartNewConfirm(purgeAt), std::nullopt, std::nullopt);
        if (co_await std::move(confirmed)) {
            if (ports.StartNewGuest) co_await ports.StartNewGuest();
            co_return;
        }
    }
}

}  // namespace

// Takes whole seconds since the epoch: 86400 is 2 January 1970 in UTC. Dated filters out values
// below 1 before calling this.
std::string TitleFailurePopups::PurgeDate(int64_t purgeAt) {
    return text::DateText::FormatDate(text::DateTimeValue::FromUtc(std::chrono::system_clock::time_point(std::chrono::seconds(purgeAt))));
}

// The ports are taken by value because the helpers hold references to them across their awaits;
// the copy in this coroutine's frame outlives those calls.
Task<void> TitleFailurePopups::ShowAsync(BootstrapResult result, const IGameBootstrap& boot, Ports ports) {
    switch (result) {
        case BootstrapResult::VersionMaintenance:
        case BootstrapResult::SpecSyncFailed: {
            if (!ports.ShowVersionGate) co_return;
            // Both results share one popup flow and differ only in the kind they pass.
            const auto kind = result == BootstrapResult::VersionMaintenance ? session::VersionGateKind::Maintenance : session::VersionGateKind::SpecFailed;
            Task<session::VersionGate::PopupOutcome> showing = ports.ShowVersionGate(kind, std::nullopt, boot.LastErrorCode());
            const session::VersionGate::PopupOutcome answer = co_await std::move(showing);
            // Any other outcome just ends here, leaving the title as it is.
            if (answer == session::VersionGate::PopupOutcome::Retry && ports.Retry) ports.Retry();
            co_return;
        }
        case BootstrapResult::Banned:
        case BootstrapResult::Superseded:
        case BootstrapResult::AccountGone:
        case BootstrapResult::ClockSkew:
            // A result of this group without a recorded block opens no popup, as there would be no
            // reason or text to show.
            if (boot.LastBlock() != session::NetBlock::None) co_await ShowBlocked(ports, boot.LastBlock(), boot.LastErrorCode());
            co_return;
        // The purge time and error code are read from the boot once, so each repeat of the offer
        // shows the same date.
        case BootstrapResult::InactivePending: co_await RestoreOfferAsync(ports, boot.LastPurgeAt(), boot.LastErrorCode()); co_return;
        default:
            // The bar keeps the failure's text.
            co_return;
    }
}

TitleFailurePopups::Ports TitleFailurePopups::Defaults(ui::IUIService* popups) {
    Ports ports;
    ports.ShowVersionGate = [](session::VersionGateKind kind, std::optional<std::string> end, std::optional<std::string> code) {
        return session::VersionGate::ShowAsync(kind, std::move(end), std::move(code));
    };
    ports.ShowBlocked = [](std::string reason, std::string message, bool showUserId, bool showRetry, std::function<void()> retry, std::string code) {
        return session::NetGate::ShowBlockedAsync(std::move(reason), std::move(message), showUserId, showRetry, std::move(retry), std::move(code));
    };
    ports.Ask = [popups](std::string message, std::optional<std::string> yes, std::optional<std::string> no) -> Task<bool> {
        if (!popups) co_return false;
        ui::UIPopup* popup = co_await popups->ShowPopupAsync(ui::UIYesNoMessage::Key, ui::CanvasOrderType::Top, nullptr, {});
        // The cast gives null both when no popup opened and when it is of another type, so one
        // check covers the two cases.
        auto* question = dynamic_cast<ui::UIYesNoMessage*>(popup);
        if (!question) {
            log::Error("[TitleController] the question popup cannot open: " + message);
            co_return false;
        }
        // The answer is shared between the button's handler and this coroutine. It starts as
        // false, so closing the popup in any way other than yes counts as a no.
        auto yesPressed = std::make_shared<bool>(false);
        question->UISet(message, yes, no, [yesPressed] { *yesPressed = true; });
        // The answer is read only after the popup has closed; until then the player may still be
        // choosing.
        co_await ui::WaitForClose(question);
        co_return *yesPressed;
    };
    ports.ConsumeJustUnregistered = [] { return session::AccountLink::ConsumeJustUnregistered(); };
    ports.Restore = [](int64_t purgeAt) { return session::AccountLink::RestoreAsync(purgeAt, {}); };
    ports.LastRestoreErrorCode = [] { return session::AccountLink::LastRestoreErrorCode(); };
    ports.StartNewGuest = [] { return session::AccountLink::StartNewGuestAsync(); };
    // The reboot is not awaited, since it replaces the very title whose flow is waiting for these
    // popups.
    ports.Retry = [] { AppReboot::ToTitleAsync().Forget(); };
    ports.ReportSystemPopup = [](std::string_view reason, std::string_view action, const std::optional<std::string>& code) {
        // Analytics is looked up at each report, so one registered after Defaults ran is still
        // used; with none, the report is dropped.
        if (session::IGateAnalytics* analytics = session::NetGate::Ports().Analytics) analytics->SendSystemPopup(reason, action, code.value_or(""), false);
    };
    return ports;
}

}  // namespace cb::app
