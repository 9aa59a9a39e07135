/*
 * Copies a campaign's table row into an object and resolves its chapter codes to dungeon
 * definitions on demand. FromSpec stores the trimmed codes and the lookup pointer without asking
 * the lookup anything, so the lookup must stay alive as long as chapters may still be resolved.
 * GetChapter and IndexOfChapter both go through Chapters, which refills a mutable list from a
 * const method, so calls from several threads need outside locking.
 */
#include "domain/dungeon/Campaign.h"

#include <string_view>

namespace cb::domain {

namespace {

// White space as the table texts use it (ASCII blanks, tabs and line breaks).
std::string_view Trim(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = s.find_first_not_of(blanks);
    // A blank text has to leave here, since substr throws on a start of npos.
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

}  // namespace

Campaign Campaign::FromSpec(const cb::tables::CampaignRow& row, IDungeonSource* lookup) {
    Campaign c;
    c.id_ = row.Id;
    c.codeName_ = row.CampaignCodeName;
    c.orderIndex_ = row.Order;
    c.basicHp_ = row.BasicHp;
    c.basicAtk_ = row.BasicAtk;
    c.stageHpMul_ = row.StageHpMul;
    c.stageAtkMul_ = row.StageAtkMul;
    c.baseHpMul_ = row.BaseHpMul;
    c.baseAtkMul_ = row.BaseAtkMul;
    c.eliteHpMul_ = row.EliteHpMul;
    c.eliteAtkMul_ = row.EliteAtkMul;
    c.bossHpMul_ = row.BossHpMul;
    c.bossAtkMul_ = row.BossAtkMul;
    c.campaignBackground_ = row.CampaignBackground;
    c.lobbyMapPrefab_ = row.LobbyMapPrefab;
    c.rewardCoin_ = row.RewardCoin;
    c.rewardsSuccess_ = row.RewardsSuccess;
    c.rewardsFail_ = row.RewardsFail;
    c.lookup_ = lookup;

    for (const auto& cell : row.MilestoneRewards) {
        const auto token = Trim(cell);
        if (!token.empty()) c.milestoneRewards_.emplace_back(token);
    }
    std::string_view codes = row.DungeonCodes;
    // "A, ,B," gives "A", drops the blank part, gives "B", and stops because nothing is left after
    // the last comma.
    while (!Trim(codes).empty()) {
        const auto comma = codes.find(',');
        const auto part = Trim(codes.substr(0, comma));
        if (!part.empty()) c.chapterCodes_.emplace_back(part);
        // This must come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and
        // repeat the last part forever.
        if (comma == std::string_view::npos) break;
        codes.remove_prefix(comma + 1);
    }
    return c;
}

DungeonDifficulty Campaign::ToDifficulty() const {
    DungeonDifficulty d;
    d.BasicHp = basicHp_;
    d.BasicAtk = basicAtk_;
    d.StageHpMul = stageHpMul_;
    d.StageAtkMul = stageAtkMul_;
    d.StageOffset = 0.0f;
    d.BaseHpMul = baseHpMul_;
    d.BaseAtkMul = baseAtkMul_;
    d.EliteHpMul = eliteHpMul_;
    d.EliteAtkMul = eliteAtkMul_;
    d.BossHpMul = bossHpMul_;
    d.BossAtkMul = bossAtkMul_;
    return d;
}

const std::vector<std::shared_ptr<const DungeonData>>& Campaign::Chapters() const {
    if (chaptersCached_) return chapters_;
    // An unfinished list is rebuilt in place, so element references taken from an earlier call do
    // not survive this one.
    chapters_.clear();
    bool complete = !chapterCodes_.empty();
    for (const auto& code : chapterCodes_) {
        std::shared_ptr<const DungeonData> dungeon = lookup_ != nullptr ? lookup_->Dungeon(code) : nullptr;
        complete = complete && dungeon != nullptr;
        chapters_.push_back(std::move(dungeon));
    }
    chaptersCached_ = complete;
    return chapters_;
}

std::shared_ptr<const DungeonData> Campaign::GetChapter(int32_t index) const {
    // Chapters holds one slot per code, so an index below ChapterCount always fits the list.
    if (index < 0 || index >= ChapterCount()) return nullptr;
    return Chapters()[static_cast<size_t>(index)];
}

int32_t Campaign::IndexOfChapter(std::string_view codeName) const {
    const auto& chapters = Chapters();
    for (size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i] != nullptr && chapters[i]->CodeName == codeName) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace cb::domain
