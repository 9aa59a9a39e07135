/*
 * Keeps a set of seen ids in memory and mirrors it to one preference string. The constructor
 * parses that string, and Add and Prune rewrite it whole through Persist when the set has changed.
 * Parsing and writing must agree on the escape rule, or ids would split or merge on the next
 * start.
 */
#include "services/economy/NotificationSeenStore.h"

#include "platform/base/IPreferences.h"

namespace cb::services {

NotificationSeenStore::NotificationSeenStore(IPreferences& prefs) : prefs_(prefs) {
    const std::string text = prefs_.GetString(PrefsKey, "");
    std::string id;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The stored text a\;b;c reads back as the two ids a;b and c.
        if (c == Escape && i + 1 < text.size() && (text[i + 1] == Separator || text[i + 1] == Escape)) {
            id += text[++i];
        } else if (c == Separator) {
            if (!id.empty()) seen_.insert(std::move(id));
            id.clear();
        } else {
            id += c;
        }
    }
    // The last id has no separator after it, so the loop leaves it to be stored here.
    if (!id.empty()) seen_.insert(std::move(id));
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
        // Empty ids never enter the set, so the text is empty only before the first id.
        if (!text.empty()) text += Separator;
        for (const char c : id) {
            if (c == Separator || c == Escape) text += Escape;
            text += c;
        }
    }
    prefs_.SetString(PrefsKey, text);
    prefs_.Save();
}

}  // namespace cb::services
