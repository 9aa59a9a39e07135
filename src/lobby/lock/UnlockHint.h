#pragma once
// The answer to a tap on a locked screen part: a toast that names the chapter whose clear opens
// it. The chapter is the order index of the campaign whose claimed rewards start the tutorial
// that unlocks the tag; a tag no tutorial unlocks, or a campaign the tables do not know, gives
// the generic locked text.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::lobby {

// What the hint needs of one authored tutorial, in the tutorials' authored order: the tags its
// graph's unlock nodes open, and the campaign codes of its "campaign rewards claimed" start
// conditions in the order of its conditions (other kinds of condition are left out).
struct TutorialUnlockInfo {
    std::vector<std::string> UnlockTags;
    std::vector<std::string> CampaignRewardsClaimedCodes;
};

class UnlockHint {
public:
    static constexpr std::string_view LockedKey = "Code.Unlock.Locked";
    static constexpr std::string_view AtChapterKey = "Code.Unlock.AtChapter";

    // Opens "UIToast" on the Top layer through the bound popup service and shows Message. An
    // empty tag shows nothing; so does a toast that cannot be opened. A cancelled token ends the
    // task cancelled.
    static platform::async::Task<void> ShowToastAsync(std::string tag, std::vector<TutorialUnlockInfo> tutorials,
                                                      platform::async::CancellationToken ct);
    static std::string Message(std::string_view tag, std::span<const TutorialUnlockInfo> tutorials);
    // The order index of the campaign at which the tag opens, 0 when none is known.
    static int32_t ChapterOf(std::string_view tag, std::span<const TutorialUnlockInfo> tutorials);
    // The campaign code of the first tutorial unlocking the tag that starts on a campaign's
    // claimed rewards; a matching tutorial without such a condition does not end the search.
    static std::string CampaignCodeOf(std::string_view tag, std::span<const TutorialUnlockInfo> tutorials);
};

}  // namespace cb::lobby
