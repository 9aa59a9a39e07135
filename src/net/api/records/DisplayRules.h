#pragma once
// The two display rules that the mail and notice services apply to these records: which
// localized entry a player sees, and the order of the notice board.

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/api/records/CouponRecords.h"

namespace cb::net::api {

struct DisplayText {
    std::string Title;
    std::string Message;
};

// The first entry whose language begins with the first two letters of `language` (letters
// compared without regard to case), else the first entry; a missing title or message is the
// empty text, and no entries give empty texts. Entries are PostContentText or
// AnnouncementContentResponse.
template <class Entry>
DisplayText ChooseLocalizedContent(const std::optional<std::vector<Entry>>& entries, std::string_view language) {
    if (!entries || entries->empty()) return {};
    const std::string_view prefix = language.substr(0, 2);
    const Entry* chosen = &entries->front();
    for (const Entry& entry : *entries) {
        const std::string& code = entry.Language ? *entry.Language : std::string();
        bool match = !prefix.empty() && code.size() >= prefix.size();
        for (std::size_t i = 0; match && i < prefix.size(); ++i) {
            match = std::tolower(static_cast<unsigned char>(code[i])) == std::tolower(static_cast<unsigned char>(prefix[i]));
        }
        if (match) {
            chosen = &entry;
            break;
        }
    }
    return DisplayText{chosen->Title.value_or(std::string()), chosen->Message.value_or(std::string())};
}

// Priority ascending, then the start newest first; a start that is missing or unreadable counts
// as the earliest date, and a start without an offset as UTC. Equal notices keep their order.
void SortNoticesForDisplay(std::vector<AnnouncementResponse>& notices);

}  // namespace cb::net::api
