/*
 * Loads the server's notices, joins them with this device's seen marks and tells subscribers when
 * the list or a mark changes. Concurrent loads share one run, which sorts, converts and prunes
 * before it publishes the new list.
 */
#include "services/economy/NotificationService.h"

#include <string>
#include <vector>

#include "net/api/clients/IAnnouncementClient.h"
#include "net/api/records/DisplayRules.h"
#include "services/economy/ServerAnswers.h"
#include "session/gate/NetGate.h"

namespace cb::services {

NotificationService::NotificationService(net::api::IAnnouncementClient& client, IPreferences& prefs,
                                         std::function<bool()> online)
    : client_(client), online_(std::move(online)), seen_(prefs) {}

Notification NotificationService::Convert(const net::api::AnnouncementResponse& item) const {
    Notification notice;
    notice.Id = item.AnnouncementId.value_or("");
    auto text = net::api::ChooseLocalizedContent(item.LocalizedContent, "ko");
    notice.Title = std::move(text.Title);
    notice.Message = std::move(text.Message);
    // A start that is missing or can't be read becomes the earliest time point, so Date always
    // holds a value.
    notice.Date = ParseServerTime(item.StartedAt).value_or(Notification::TimePoint::min());
    notice.Priority = item.Priority;
    notice.IsSeen = seen_.Contains(notice.Id);
    return notice;
}

bool NotificationService::HasUnread() const {
    for (const auto& notice : notices_) {
        if (!notice.IsSeen) return true;
    }
    return false;
}

void NotificationService::MarkSeen(std::string_view id) {
    // An id already seen returns here, so a repeated call neither writes nor raises the event.
    if (id.empty() || seen_.Contains(id)) return;
    seen_.Add(id);
    for (auto& notice : notices_) {
        if (notice.Id == id) notice.IsSeen = true;
    }
    // Raised after both the store and the list are updated, so a handler that calls HasUnread gets
    // the new answer.
    changed_.Raise();
}

Task<void> NotificationService::LoadAsync() {
    co_await load_.GetOrStart([this] { return RunLoadAsync(); });
}

Task<bool> NotificationService::RunLoadAsync() {
    // The list reads as empty while the request runs. Offline or after a failed call it stays
    // empty, and the event is raised all the same.
    notices_.clear();
    std::vector<Notification> loaded;
    if (online_ && online_()) {
        net::api::AnnouncementListRequest request;
        request.Page = 0;
        request.Limit = PageLimit;
        // The call holds a reference to request, which lives in this coroutine's frame and so must
        // stay in scope until the result is awaited.
        session::NetGate::CallOf<net::api::AnnouncementListResponse> call = [this, &request] {
            return client_.ListAsync(&request);
        };
        auto result = co_await session::NetGate::RunAsync<net::api::AnnouncementListResponse>(
            call, session::NetCallKind::Read, false, true, true, platform::async::CancellationToken{}, "LoadAsync");
        if (result.IsSuccess()) {
            std::vector<net::api::AnnouncementResponse> items;
            if (result.Value && result.Value->Items) items = std::move(*result.Value->Items);
            net::api::SortNoticesForDisplay(items);
            for (const auto& item : items) loaded.push_back(Convert(item));
            // Stands inside the success branch on purpose: loaded is also empty after a failure,
            // and pruning against an empty list drops every mark.
            seen_.Prune(loaded);
        }
    }
    notices_ = std::move(loaded);
    changed_.Raise();
    // The value only gives the shared run a result type; it is true after a failed load too, and
    // LoadAsync ignores it.
    co_return true;
}

}  // namespace cb::services
