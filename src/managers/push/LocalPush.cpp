/*
 * Keeps one lazily created State behind a static access point and routes its calls to the
 * notification centre through it. Available() initialises the centre once and remembers the
 * answer, and the scheduling and permission operations ask it first. ScheduleAll cancels the fixed
 * ids of both slots, gets fresh fire times from Occurrences and hands each to Schedule; Init, a
 * granted permission, a return from the settings and the host's move to the background all end
 * there. Ports have to be bound before Init, which otherwise finds no centre and does nothing.
 */
#include "managers/push/LocalPush.h"

#include <exception>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "core/clock/GameClock.h"
#include "platform/async/Awaitables.h"
#include "platform/base/IPreferences.h"
#include "platform/base/Log.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/device/INotificationCenter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "text/language/DateText.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::managers {
namespace {

using platform::device::NotificationPermission;

// Enabled and Available are caches in which empty means not asked yet, as distinct from a
// remembered false.
struct State {
    LocalPush::Ports Ports;
    std::optional<bool> Enabled;
    std::optional<bool> Available;
    bool Initialized = false;
    std::optional<std::string> LaunchSource;
    bool AwaitingOsReturn = false;
};

using StatePoint = StaticAccessPoint<"LocalPush", std::unique_ptr<State>>;
using HostPoint = StaticAccessPoint<"LocalPushHost", LocalPushHost*>;

// Creates the state on first use, so BindPorts, ResetStatics and the queries may come in any
// order.
State& S() {
    if (!StatePoint::IsBound()) StatePoint::Bind(std::make_unique<State>());
    return *StatePoint::Get();
}

platform::device::INotificationCenter* Center() { return S().Ports.Center; }

std::string Localized(std::string_view key, std::string_view fallback) {
    return text::ExtensionLocalization::LocalizeOrValue(key, fallback);
}

// Each slot owns Days consecutive ids from its base, so lunch uses 100 to 106 and dinner 200 to
// 206, clear of TestId 999. The ranges must stay disjoint, because cancelling and listing go by id
// alone.
const std::array<LocalPush::Slot, 2> kSlots{{
    {LocalPush::LunchIdBase, LocalPush::SourceLunch, std::chrono::hours(12), "Code.LocalPush.LunchTitle", "보상 메일 도착",
     "Code.LocalPush.LunchBody", "점심 보상 메일이 도착했어요. 지금 받아 가세요!"},
    {LocalPush::DinnerIdBase, LocalPush::SourceDinner, std::chrono::hours(19), "Code.LocalPush.DinnerTitle", "보상 메일 도착",
     "Code.LocalPush.DinnerBody", "저녁 보상 메일이 도착했어요. 지금 받아 가세요!"},
}};

}  // namespace

const std::array<LocalPush::Slot, 2>& LocalPush::Slots() { return kSlots; }

void LocalPush::BindPorts(Ports ports) { S().Ports = std::move(ports); }

void LocalPush::ResetStatics() {
    State& s = S();
    s.Enabled.reset();
    // With this cache empty, the next Available() runs the centre's Initialize again.
    s.Available.reset();
    s.Initialized = false;
    s.LaunchSource.reset();
    s.AwaitingOsReturn = false;
}

bool LocalPush::Enabled() {
    State& s = S();
    // The preference is read once and then served from the cache. A player who never touched the
    // switch gets the default 1, so reminders start switched on; a stored value other than 1 reads
    // as off.
    if (!s.Enabled) s.Enabled = s.Ports.Preferences ? s.Ports.Preferences->GetInt(PrefEnabled, 1) == 1 : true;
    return *s.Enabled;
}

void LocalPush::SetEnabled(bool enabled) {
    State& s = S();
    s.Enabled = enabled;
    if (s.Ports.Preferences) {
        s.Ports.Preferences->SetInt(PrefEnabled, enabled ? 1 : 0);
        s.Ports.Preferences->Save();
    }
}

bool LocalPush::HasPrompted() {
    IPreferences* preferences = S().Ports.Preferences;
    return preferences && preferences->GetInt(PrefPrompted, 0) == 1;
}

// The check also writes the mark, so call it once per lobby entry: a second call for the same
// entry would already answer true. Without preferences nothing can be remembered and the answer
// stays false.
bool LocalPush::MarkLobbyEntryAndCheckRepeat() {
    IPreferences* preferences = S().Ports.Preferences;
    if (!preferences) return false;
    const bool repeat = preferences->GetInt(PrefLobbyEntered, 0) == 1;
    if (!repeat) {
        preferences->SetInt(PrefLobbyEntered, 1);
        preferences->Save();
    }
    return repeat;
}

bool LocalPush::Available() {
    State& s = S();
    if (s.Available) return *s.Available;
    // Not cached, so a centre bound later still gets its chance.
    if (!s.Ports.Center) return false;
    try {
        s.Available = s.Ports.Center->Initialize();
    } catch (const std::exception& e) {
        // A throw is remembered like a plain refusal, so initialisation is not tried again until
        // ResetStatics.
        s.Available = false;
        log::Warning(std::string("[LocalPush] unavailable ") + e.what());
    }
    return *s.Available;
}

bool LocalPush::IsAuthorized() {
    if (!Available()) return false;
    try {
        return Center()->Permission() == NotificationPermission::Allowed;
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] permission ") + e.what());
        return false;
    }
}

// IsAuthorized folds every undecided case into false; this keeps "not decided yet" apart from
// "refused".
std::optional<bool> LocalPush::PermissionState() {
    if (!Available()) return std::nullopt;
    NotificationPermission permission = NotificationPermission::NotRequested;
    try {
        permission = Center()->Permission();
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] permission ") + e.what());
        return std::nullopt;
    }
    if (permission == NotificationPermission::NotRequested || permission == NotificationPermission::Pending) return std::nullopt;
    return permission == NotificationPermission::Allowed;
}

const std::optional<std::string>& LocalPush::LaunchSource() { return S().LaunchSource; }

bool LocalPush::IsInitialized() { return S().Initialized; }

void LocalPush::Init() {
    State& s = S();
    if (s.Initialized || !Available()) return;
    // Set before the guarded calls, so a failure while registering the channel is not repeated by
    // a later Init; the host and the scheduling below still get their turn.
    s.Initialized = true;
    try {
        platform::device::NotificationChannel channel;
        channel.Id = std::string(ChannelId);
        channel.Name = Localized("Code.LocalPush.ChannelName", "보상 알림");
        Center()->RegisterChannel(channel);
        s.LaunchSource = Center()->LaunchIntentData();
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] init ") + e.what());
    }
    if (s.Ports.World) LocalPushHost::Spawn(*s.Ports.World);
    if (Enabled() && IsAuthorized()) ScheduleAll();
}

// Shifts the instant by nine hours to do the calendar arithmetic on the UTC+9 wall clock, then
// shifts each result back before converting it. At 04:00 UTC it is 13:00 there: lunch at 12:00 has
// passed, so days 1 to 7 are used, while dinner at 19:00 is still ahead and uses days 0 to 6. That
// first dinner is 10:00 UTC, which a device at UTC+1 gets as 11:00.
std::array<std::chrono::sys_seconds, LocalPush::Days> LocalPush::Occurrences(const Slot& slot, std::chrono::sys_seconds nowUtc) {
    std::array<std::chrono::sys_seconds, Days> times{};
    const std::chrono::sys_seconds nowKst = nowUtc + KstOffset;
    const std::chrono::sys_days today = std::chrono::floor<std::chrono::days>(nowKst);
    int32_t count = 0;
    // Eight candidate days are enough for seven results, since only today's occurrence can already
    // be over.
    for (int32_t day = 0; day <= Days && count < Days; ++day) {
        const std::chrono::sys_seconds occurrence = today + std::chrono::days(day) + slot.TimeOfDayKst;
        // An occurrence equal to now counts as over: at exactly 12:00:00 the first lunch is
        // tomorrow's.
        if (occurrence <= nowKst) continue;
        const std::chrono::sys_seconds utc = occurrence - KstOffset;
        const text::DateTimeValue local = text::DateText::ToLocal(text::DateTimeValue::FromUtc(utc));
        // The value is device wall time merely carried in a sys_seconds, so it must not be
        // compared with UTC instants such as nowUtc.
        times[static_cast<size_t>(count++)] = std::chrono::floor<std::chrono::seconds>(local.Wall);
    }
    return times;
}

void LocalPush::ScheduleAll() {
    if (!Available()) return;
    // Cancelling comes before the switch and permission checks, so a call made after switching off
    // also removes what was scheduled earlier.
    CancelScheduled();
    if (!Enabled() || !IsAuthorized()) return;
    const std::chrono::sys_seconds now = std::chrono::floor<std::chrono::seconds>(core::GameClock::Now());
    for (const Slot& slot : Slots()) {
        try {
            // The texts are fixed now, in the language of the moment.
            const std::string title = Localized(slot.TitleKey, slot.TitleFallback);
            const std::string body = Localized(slot.BodyKey, slot.BodyFallback);
            const auto times = Occurrences(slot, now);
            for (int32_t n = 0; n < Days; ++n) Schedule(slot.IdBase + n, slot.Source, title, body, times[static_cast<size_t>(n)], false);
        } catch (const std::exception& e) {
            log::Warning(std::string("[LocalPush] schedule ") + e.what());
            // One failure ends the whole pass: the rest of this slot and any later slot wait for
            // the next ScheduleAll.
            return;
        }
    }
}

// Goes through the slots' own ids only, so a pending test notification is left alone; CancelAll is
// the wider call.
void LocalPush::CancelScheduled() {
    if (!Available()) return;
    try {
        for (const Slot& slot : Slots())
            for (int32_t n = 0; n < Days; ++n) Center()->CancelScheduled(slot.IdBase + n);
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] schedule ") + e.what());
    }
}

// Does not catch what the centre throws; ScheduleAll and ScheduleTest wrap it in their own try.
// The source travels as intent data, the field Init reads back to learn which reminder launched
// the app.
void LocalPush::Schedule(int32_t id, std::string_view source, const std::string& title, const std::string& body,
                         std::chrono::sys_seconds localFireTime, bool showInForeground) {
    platform::device::INotificationCenter* center = Center();
    if (!center) return;
    platform::device::LocalNotification notification;
    notification.Title = title;
    notification.Text = body;
    notification.FireTime = localFireTime;
    notification.ShowInForeground = showInForeground;
    notification.IntentData = std::string(source);
    center->Send(notification, id, ChannelId);
}

void LocalPush::CancelAll() {
    if (!Available()) return;
    try {
        Center()->CancelAllScheduled();
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] schedule ") + e.what());
    }
    // Outside the try, so delivered notifications are cleared even when cancelling the scheduled
    // ones failed.
    ClearDelivered();
}

void LocalPush::ClearDelivered() {
    if (!Available()) return;
    try {
        Center()->CancelAllDisplayed();
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] schedule ") + e.what());
    }
}

void LocalPush::OpenOsSettings() {
    if (!Available()) return;
    // Raised before the settings open, so the flag is already in place whenever the host reports
    // the app's return.
    S().AwaitingOsReturn = true;
    try {
        Center()->OpenSettings();
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] permission ") + e.what());
    }
}

void LocalPush::ReportOsReturnIfAwaiting() {
    State& s = S();
    if (!s.AwaitingOsReturn) return;
    // Lowered first, so one trip to the settings gives one report however often the app returns
    // afterwards.
    s.AwaitingOsReturn = false;
    const bool authorized = IsAuthorized();
    if (s.Ports.ReportSetNotification) s.Ports.ReportSetNotification(authorized, "os_return");
    // Going to the background without permission left nothing scheduled, so a permission granted
    // in the settings needs a fresh pass here.
    if (Enabled() && authorized) ScheduleAll();
}

platform::async::Task<bool> LocalPush::RequestPermissionAsync() {
    if (!Available()) co_return false;
    if (IPreferences* preferences = S().Ports.Preferences) {
        // Stored before asking, so the prompt counts as used even if the request throws or the app
        // ends while it is open.
        preferences->SetInt(PrefPrompted, 1);
        preferences->Save();
    }
    bool granted = false;
    try {
        Center()->RequestPermission();
        NotificationPermission status = Center()->Permission();
        // Checks once per frame while the player decides, giving the main thread back between
        // checks.
        while (status == NotificationPermission::Pending) {
            co_await platform::async::NextFrame();
            status = Center()->Permission();
        }
        granted = status == NotificationPermission::Allowed;
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] permission ") + e.what());
        granted = false;
    }
    if (granted && Enabled()) ScheduleAll();
    co_return granted;
}

// Asks only if no prompt was recorded before; after that an unauthorised answer is simply false,
// though calling RequestPermissionAsync directly still asks. Without preferences nothing is
// recorded, so each unauthorised call asks.
platform::async::Task<bool> LocalPush::EnsureAuthorizedAsync() {
    if (IsAuthorized()) co_return true;
    if (HasPrompted()) co_return false;
    co_return co_await RequestPermissionAsync();
}

void LocalPush::ScheduleTest(int32_t seconds) {
    if (!Available()) return;
    // Uses the device's own clock rather than GameClock, so the delay is counted in real seconds
    // from now.
    const auto utc = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + std::chrono::seconds(seconds);
    const text::DateTimeValue local = text::DateText::ToLocal(text::DateTimeValue::FromUtc(utc));
    try {
        // Shown in the foreground too, unlike the daily reminders, so a tester need not leave the
        // app. The fixed id is the one DescribePending looks up.
        Schedule(TestId, SourceLunch, "[TEST] 보상 메일 도착", fmt::format("{}초 뒤 테스트 알림", seconds),
                 std::chrono::floor<std::chrono::seconds>(local.Wall), true);
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] schedule ") + e.what());
    }
}

std::string LocalPush::DescribePending() {
    if (!Available()) return "알림 사용 불가(에디터·초기화 실패)";
    std::string list;
    try {
        // Days run outside and slots inside, so ids are listed as 100 200 101 201 and so on, with
        // the test id last. If the centre throws, the ids found so far are still reported.
        for (int32_t n = 0; n < Days; ++n)
            for (const Slot& slot : Slots())
                if (Center()->IsScheduled(slot.IdBase + n)) list += std::to_string(slot.IdBase + n) + " ";
        if (Center()->IsScheduled(TestId)) list += std::to_string(TestId) + " ";
    } catch (const std::exception& e) {
        log::Warning(std::string("[LocalPush] schedule ") + e.what());
    }
    return list.empty() ? "대기 0건" : "대기: " + list;
}

// ---- the host ----

void LocalPushHost::Spawn(platform::engine::World& world) {
    if (HostPoint::IsBound()) return;
    platform::engine::GameObject& object = world.CreateGameObject(ObjectName);
    world.DontDestroyOnLoad(object);
    // The access point holds a plain pointer and does not own the host; OnDestroy has to clear it
    // before the object goes.
    HostPoint::Bind(&object.AddComponent<LocalPushHost>());
}

LocalPushHost* LocalPushHost::Instance() { return HostPoint::Get(); }

void LocalPushHost::SetBackground(bool background) {
    // Pause and focus callbacks can both announce the same change; only the first one acts, which
    // avoids scheduling or clearing twice.
    if (background == background_) return;
    background_ = background;
    if (background) {
        LocalPush::ScheduleAll();
    } else {
        LocalPush::ClearDelivered();
        LocalPush::ReportOsReturnIfAwaiting();
    }
}

void LocalPushHost::OnDestroy() {
    // Only the bound host clears the point, so destroying another instance leaves the live one
    // reachable. It may run twice, as the destructor calls it as well.
    if (HostPoint::Get() == this) HostPoint::Reset();
}

LocalPushHost::~LocalPushHost() { OnDestroy(); }

}  // namespace cb::managers
