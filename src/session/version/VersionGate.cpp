/*
 * Asks the lobby for the app's version state, and runs the blocking popup that such an answer can
 * call for. The check stores the table versions and maintenance end from each successful answer
 * and turns the answer into one outcome. The popup part is static and works through ports bound
 * from outside: it opens the view, chooses buttons by kind, and waits until a button sets the
 * result. Bind the ports before showing the popup, since without a view it reports Unavailable at
 * once. Skipping an optional update is stored in the preferences as app version and time.
 */
#include "session/version/VersionGate.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>

#include "net/api/clients/ILobbyClient.h"
#include "net/api/records/RecordShape.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/device/IBrowser.h"
#include "session/gate/NetGate.h"
#include "text/language/DateText.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::session {

// --- the check ---

VersionCheckHandler::VersionCheckHandler(NetSessionClients clients, AnswerSink onAnswer)
    : clients_(std::move(clients)), onAnswer_(std::move(onAnswer)) {}

// Wraps RunCheckAsync so that each of its return paths is recorded in one place. Until it
// finishes, LastOutcome still gives the previous result, or Ok before the first check.
platform::async::Task<VersionCheckHandler::CheckOutcome> VersionCheckHandler::CheckAsync(platform::async::CancellationToken ct) {
    platform::async::Task<CheckOutcome> check = RunCheckAsync(std::move(ct));
    lastOutcome_ = co_await std::move(check);
    co_return lastOutcome_;
}

platform::async::Task<VersionCheckHandler::CheckOutcome> VersionCheckHandler::RunCheckAsync(platform::async::CancellationToken ct) {
    if (!clients_.IsStarted || !clients_.IsStarted()) {
        log::Warning("[VersionCheck] NetClientManager가 시작되지 않았습니다.");
        co_return CheckOutcome::Error;
    }
    try {
        const NetSessionClients& clients = clients_;
        NetGate::CallOf<net::api::CheckVersionResponse> call = [&clients, ct]() {
            net::api::ILobbyClient* lobby = clients.Lobby ? clients.Lobby() : nullptr;
            if (!lobby) {
                return platform::async::Task<net::ApiResultOf<net::api::CheckVersionResponse>>::FromException(
                    NotStartedFailure());
            }
            return lobby->CheckVersionAsync(ct);
        };
        platform::async::Task<NetCallResultOf<net::api::CheckVersionResponse>> gated =
            NetGate::RunAsync<net::api::CheckVersionResponse>(call, NetCallKind::Read, false, false, false, ct, "CheckAsync");
        const NetCallResultOf<net::api::CheckVersionResponse> result = co_await std::move(gated);
        if (!result.IsSuccess() || !result.Value) {
            log::Warning(fmt::format("[VersionCheck] 실패: {} {}", result.ErrorType.value_or(""), result.Message.value_or("")));
            // A failed check leaves the versions and maintenance end of the last successful answer
            // in place. The error type may be empty here, because a success without a value takes
            // this path too.
            lastErrorType_ = result.ErrorType;
            co_return CheckOutcome::Error;
        }
        const net::api::CheckVersionResponse& answer = *result.Value;
        lastErrorType_.reset();
        specVersion_ = answer.SpecVersion;
        languageVersion_ = answer.LanguageVersion;
        etcSpecVersion_ = answer.EtcSpecVersion;
        maintenanceEndAt_ = answer.MaintenanceEndAt;
        // The fields are set before the sink runs, so it can already read the new versions, while
        // LastOutcome is still the old one. An exception from the sink turns the check into Error.
        if (onAnswer_) onAnswer_(answer);
        // Maintenance wins over the update status: an answer with both maintenance and FORCE gives
        // UnderMaintenance.
        if (answer.IsUnderMaintenance) co_return CheckOutcome::UnderMaintenance;
        switch (answer.UpdateStatus) {
            case net::api::UpdateStatus::FORCE: co_return CheckOutcome::ForceUpdate;
            case net::api::UpdateStatus::OPTIONAL: co_return CheckOutcome::OptionalUpdate;
            // These two, and any value the switch does not name, end as Ok.
            case net::api::UpdateStatus::UNSPECIFIED:
            case net::api::UpdateStatus::NEEDLESS: break;
        }
        co_return CheckOutcome::Ok;
    } catch (const std::exception& e) {
        log::Warning(std::string("[VersionCheck] 예외: ") + e.what());
        co_return CheckOutcome::Error;
    }
}

// --- the gate ---

namespace {

using GatePorts = PortsAccessPoint<"VersionGate.Ports", VersionGate::Ports>;

const VersionGate::Ports& PortSlot() { return GatePorts::BoundOrEmpty(); }

// Without a source the version is an empty string, which the skip note then stores and compares
// like any other.
std::string AppVersion() {
    const auto& source = PortSlot().AppVersion;
    return source ? source() : std::string();
}

int64_t UtcNow() {
    const auto& source = PortSlot().UtcNowSeconds;
    if (source) return source();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The ISO text as UTC; a text without a zone counts as UTC.
std::optional<net::api::DateTimeOffset> ParseUtc(const std::string& text) {
    // The text is tried as it stands first, so a zone it carries is respected; Z is added only
    // after that fails. If both attempts fail, the result is empty.
    if (auto parsed = net::api::DateTimeOffset::ParseIso(text)) return parsed;
    return net::api::DateTimeOffset::ParseIso(text + "Z");
}

}  // namespace

void VersionGate::BindPorts(Ports ports) { GatePorts::Bind(std::move(ports)); }

std::string VersionGate::StoreUrl() { return PortSlot().StoreUrl; }

// Later outranks retry, so true for both gives "user_choice". With neither, as for a forced update
// with a store page, the result is "forced_quit".
std::string_view VersionGate::GateAction(bool hasRetry, bool hasLater) {
    if (hasLater) return "user_choice";
    return hasRetry ? "retry_or_quit" : "forced_quit";
}

std::string VersionGate::Message(Kind kind) {
    switch (kind) {
        case Kind::Maintenance:
            return text::LocalizeOrValue("Code.NetGate.Maintenance", "서버 점검 중입니다.\n잠시 후 다시 접속해 주세요.");
        case Kind::ForceUpdate:
            return text::LocalizeOrValue("Code.NetGate.UpdateRequired",
                                         "새로운 버전이 출시되었습니다.\n스토어에서 업데이트 후 이용해 주세요.");
        case Kind::SpecFailed:
            return text::LocalizeOrValue("Code.VersionGate.DataLoadFailed",
                                         "게임 데이터를 불러오지 못했습니다.\n다시 시도하거나 스토어에서 업데이트해 주세요.");
        // The optional text stands after the switch, so it also serves any kind value that the
        // switch does not name.
        case Kind::OptionalUpdate: break;
    }
    return text::LocalizeOrValue("Code.VersionGate.OptionalUpdate", "새로운 버전이 출시되었습니다.\n지금 업데이트하시겠습니까?");
}

// A missing or empty time gives no line silently; a text that cannot be parsed gives none either,
// but is logged.
std::optional<std::string> VersionGate::ScheduleText(const std::optional<std::string>& isoText) {
    if (!isoText || isoText->empty()) return std::nullopt;
    const auto parsed = ParseUtc(*isoText);
    if (!parsed) {
        log::Warning("[VersionGate] 점검 종료 시각 파싱 실패: '" + *isoText + "'");
        return std::nullopt;
    }
    // A tick is 100 ns, so one second is 10,000,000 ticks and becomes 1,000,000,000 ns. The cast
    // then brings it to the system clock's own resolution.
    const std::chrono::system_clock::time_point utc{std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(parsed->UnixTicks * 100))};
    const std::string when = text::DateText::FormatDateTime(text::DateTimeValue::FromUtc(utc));
    std::string line = text::LocalizeOrValue("Code.VersionGate.MaintenanceUntil", "{0} 종료 예정");
    // Only the first {0} is replaced. A localized text without it is shown unchanged, with no
    // time.
    if (const auto at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, when);
    return line;
}

bool VersionGate::IsOptionalSkipped() {
    IPreferences* preferences = PortSlot().Preferences;
    if (!preferences) return false;
    const std::string stored = preferences->GetString(OptionalSkipKey, "");
    const auto bar = stored.find('|');
    // The stored form is version|seconds, for example 1.4.0|1700000000. A note without a bar, or
    // one written by another app version, does not count, so the popup returns after an app
    // update.
    if (bar == std::string::npos || stored.substr(0, bar) != AppVersion()) return false;
    int64_t at = 0;
    const char* begin = stored.data() + bar + 1;
    const char* end = stored.data() + stored.size();
    const auto [last, error] = std::from_chars(begin, end, at);
    // The digits must fill the whole rest of the text; an empty, partly numeric or overflowing
    // rest counts as not skipped.
    if (error != std::errc() || last != end || begin == end) return false;
    // The window is 24 * 3600 = 86400 seconds. A note from 1700000000 holds at 1700086399 and has
    // expired at 1700086400.
    return UtcNow() - at < OptionalSkipHours * 3600;
}

void VersionGate::SkipOptional() {
    IPreferences* preferences = PortSlot().Preferences;
    if (!preferences) return;
    // Writes the format that IsOptionalSkipped reads, under a single key, so a new note replaces
    // the one before it.
    preferences->SetString(OptionalSkipKey, fmt::format("{}|{}", AppVersion(), UtcNow()));
    preferences->Save();
}

// No view, a failed open and a null popup all give Unavailable, so the caller can tell that nobody
// was asked.
platform::async::Task<VersionGate::PopupOutcome> VersionGate::ShowAsync(Kind kind, std::optional<std::string> maintenanceEndAt,
                                                        std::optional<std::string> errorCode) {
    IVersionGateView* view = PortSlot().View;
    if (!view) co_return PopupOutcome::Unavailable;
    IVersionGatePopup* popup = nullptr;
    try {
        platform::async::Task<IVersionGatePopup*> open = view->OpenAsync();
        popup = co_await std::move(open);
    } catch (const std::exception& e) {
        log::Error(fmt::format("[VersionGate] 팝업 로드 실패: {}", e.what()));
        co_return PopupOutcome::Unavailable;
    }
    if (!popup) co_return PopupOutcome::Unavailable;

    const std::string store = StoreUrl();
    const bool hasStoreUrl = !store.empty();
    const bool storeButton = kind != Kind::Maintenance && hasStoreUrl;
    // Maintenance offers retry only. A failed load offers retry, plus the store if there is a URL.
    // A forced update offers the store, or retry when there is no URL, so its popup always has a
    // button. An optional update offers later, plus the store if there is a URL.
    const bool retryButton = kind == Kind::Maintenance || kind == Kind::SpecFailed || (kind == Kind::ForceUpdate && !hasStoreUrl);
    const bool laterButton = kind == Kind::OptionalUpdate;

    auto completion = std::make_shared<platform::async::CompletionSource<PopupOutcome>>();
    VersionGatePopup fill;
    fill.Message = Message(kind);
    if (kind == Kind::Maintenance) fill.ScheduleText = ScheduleText(maintenanceEndAt);
    if (storeButton) {
        // Holds the answer too: a forced update's popup answers nothing and waits as long as it lives.
        fill.Store = [store, completion] {
            // The browser port is read when the button is pressed, not when the popup opens.
            // Nothing is completed here, so the wait goes on after the store page opens.
            if (platform::device::IBrowser* browser = PortSlot().Browser) browser->OpenUrl(store);
        };
    }
    if (retryButton) fill.Retry = [completion] { completion->TrySetResult(PopupOutcome::Retry); };
    if (laterButton) fill.Later = [completion] { completion->TrySetResult(PopupOutcome::Later); };
    if (IGateAnalytics* analytics = NetGate::Ports().Analytics) {
        analytics->SendSystemPopup(VersionGateKindName(kind), GateAction(retryButton, laterButton), errorCode.value_or(""),
                                   retryButton);
    }
    popup->UISet(std::move(fill));
    // The task must be taken before the reset below, which leaves the pointer null.
    platform::async::Task<PopupOutcome> choice = completion->Task();
    // Only the popup's buttons keep the answer alive, so a popup dropped unanswered ends the wait
    // and leaves no cycle between this frame and its answer behind.
    completion.reset();
    co_return co_await std::move(choice);
}

}  // namespace cb::session
