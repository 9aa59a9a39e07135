#include "services/economy/NotificationSeenStore.h"

#include "platform/base/IPreferences.h"

namespace cb::services {

NotificationSeenStore::NotificationSeenStore(IPreferences& prefs) : prefs_(prefs) {
    const std::string text = prefs_.GetString(PrefsKey, "");
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(Separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) seen_.insert(text.substr(start, end - start));
        start = end + 1;
    }
}

bool NotificationSeenStore::Contains(std::string_view id) const { return seen_.find(id) != seen_.end(); }

void NotificationSeenStore::Add(std::string_view id) {
    if (id.empty()) return;
    if (seen_.emplace(id).second) Persist();
}

void NotificationSeenStore::Prune(const std::vector<Notification>& active) {
    std::set<std::string_view> keep;
    for (const auto& notice : active) keep.insert(notice.Id);
    bool removed = false;
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (keep.contains(*it)) {
            ++it;
        } else {
            it = seen_.erase(it);
            removed = true;
        }
    }
    if (removed) Persist();
}

void NotificationSeenStore::Persist() {
    std::string text;
    for (const auto& id : seen_) {
        if (!text.empty()) text += Separator;
        text += id;
    }
    prefs_.SetString(PrefsKey, text);
    prefs_.Save();
}

}  // namespace cb::services
