#pragma once
// The notices the player has opened on this device: one preference holding the ids joined with
// ';'. A ';' or a backslash inside an id is written with a backslash before it, so every id reads
// back whole; a backslash before any other character (or at the end) reads as itself, so text
// written before ids were escaped still reads the same. Every change is written and flushed at once; ids are
// forgotten only by Prune against the notices the server still publishes.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "services/contracts/MailRecords.h"

namespace cb {
class IPreferences;
}

namespace cb::services {

class NotificationSeenStore {
public:
    static constexpr std::string_view PrefsKey = "notification.seen.ids";
    static constexpr char Separator = ';';
    static constexpr char Escape = '\\';

    // Reads the stored ids; empty parts are skipped.
    explicit NotificationSeenStore(IPreferences& prefs);

    bool Contains(std::string_view id) const;
    // An empty id is ignored; a new one is written at once.
    void Add(std::string_view id);
    // Drops every id not among the notices; writes only when one was dropped.
    void Prune(const std::vector<Notification>& active);
    void Persist();

private:
    IPreferences& prefs_;
    std::set<std::string, std::less<>> seen_;
};

}  // namespace cb::services
