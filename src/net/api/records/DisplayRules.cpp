#include "net/api/records/DisplayRules.h"

#include <algorithm>
#include <limits>

namespace cb::net::api {

namespace {

int64_t StartTicks(const AnnouncementResponse& notice) {
    if (!notice.StartedAt || notice.StartedAt->empty()) return std::numeric_limits<int64_t>::min();
    std::optional<DateTimeOffset> date = DateTimeOffset::ParseIso(*notice.StartedAt);
    if (!date) date = DateTimeOffset::ParseIso(*notice.StartedAt + "Z");
    return date ? date->UnixTicks : std::numeric_limits<int64_t>::min();
}

}  // namespace

void SortNoticesForDisplay(std::vector<AnnouncementResponse>& notices) {
    std::vector<std::pair<int64_t, AnnouncementResponse>> keyed;
    keyed.reserve(notices.size());
    for (auto& notice : notices) keyed.emplace_back(StartTicks(notice), std::move(notice));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second.Priority != b.second.Priority) return a.second.Priority < b.second.Priority;
        return a.first > b.first;
    });
    notices.clear();
    for (auto& [ticks, notice] : keyed) notices.push_back(std::move(notice));
}

}  // namespace cb::net::api
