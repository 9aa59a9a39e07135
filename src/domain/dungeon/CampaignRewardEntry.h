#pragma once
// One milestone reward of a campaign placed on the campaign's floors: the reward at Index of
// the campaign's milestone list is earned when the campaign-wide Floor is cleared, which is
// LocalClearFloor of chapter ChapterIndex. Built by the table lookup; empty until filled.

#include <cstdint>
#include <string>

namespace cb::domain {

struct CampaignRewardEntry {
    std::string CampaignCode;
    int32_t Index = 0;            // from 0
    int32_t Floor = 0;            // from 1, counted over all chapters
    int32_t ChapterIndex = 0;     // from 0
    int32_t LocalClearFloor = 0;  // from 1, at most the chapter's height
    bool IsChapterBoss = false;   // LocalClearFloor is the chapter's last floor
    std::string RewardToken;      // one "reward" token

    friend bool operator==(const CampaignRewardEntry&, const CampaignRewardEntry&) = default;
};

}  // namespace cb::domain
