#pragma once
// The ranking score of campaign progress: order x 10000 + chapter index x 100 + row.
//
// Chapter index and row have two decimal digits each; a larger value would spill into the next
// field and decode as another campaign's progress, so Encode holds each at 99 (and at 0 below),
// which keeps scores ordered and decodable.

#include <algorithm>
#include <cstdint>

namespace cb::domain {

struct CampaignRankScore {
    int32_t Order = 0;
    int32_t ChapterIndex = 0;
    int32_t Row = 0;

    friend bool operator==(const CampaignRankScore&, const CampaignRankScore&) = default;

    static constexpr int32_t Encode(int32_t order, int32_t chapterIndex, int32_t row) {
        return order * 10000 + std::clamp(chapterIndex, 0, 99) * 100 + std::clamp(row, 0, 99);
    }
    static constexpr CampaignRankScore Decode(int32_t score) {
        return {score / 10000, (score / 100) % 100, score % 100};
    }
};

}  // namespace cb::domain
