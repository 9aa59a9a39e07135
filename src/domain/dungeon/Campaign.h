#pragma once
// A campaign: an ordered chain of chapter dungeons with the enemy scaling and the rewards of
// the whole run, made from its "Campaign" row. Read-only after FromSpec; it keeps the lookup
// that made it (not owned) for resolving its chapters.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/DungeonDifficulty.h"
#include "domain/dungeon/IDungeonSource.h"
#include "tables/schema/SheetRecords.h"

namespace cb::domain {

class Campaign {
public:
    static constexpr const char* SpecTableName = "Campaign";

    // Never fails. Milestone rewards: the non-blank MilestoneRewards cells, trimmed, in order.
    // Chapters: DungeonCodes split on ",", each part trimmed, empty parts dropped (a blank
    // cell gives no chapters).
    static Campaign FromSpec(const cb::tables::CampaignRow& row, IDungeonSource* lookup);

    int32_t Id() const { return id_; }
    const std::string& CodeName() const { return codeName_; }
    int32_t OrderIndex() const { return orderIndex_; }
    const std::vector<std::string>& ChapterCodes() const { return chapterCodes_; }
    const std::vector<std::string>& MilestoneRewards() const { return milestoneRewards_; }

    int32_t BasicHp() const { return basicHp_; }
    int32_t BasicAtk() const { return basicAtk_; }
    float StageHpMul() const { return stageHpMul_; }
    float StageAtkMul() const { return stageAtkMul_; }
    float BaseHpMul() const { return baseHpMul_; }
    float BaseAtkMul() const { return baseAtkMul_; }
    float EliteHpMul() const { return eliteHpMul_; }
    float EliteAtkMul() const { return eliteAtkMul_; }
    float BossHpMul() const { return bossHpMul_; }
    float BossAtkMul() const { return bossAtkMul_; }
    const std::string& CampaignBackground() const { return campaignBackground_; }
    const std::string& LobbyMapPrefab() const { return lobbyMapPrefab_; }
    int32_t RewardCoin() const { return rewardCoin_; }
    const std::vector<std::string>& RewardsSuccess() const { return rewardsSuccess_; }
    const std::vector<std::string>& RewardsFail() const { return rewardsFail_; }
    IDungeonSource* Lookup() const { return lookup_; }

    // The chapter definitions, one slot per chapter code in authored order. A code whose
    // dungeon is not registered (yet) keeps its slot with nullptr, so the chapters after it keep
    // their indices (a saved chapter index names the same chapter). The list is cached once
    // every code resolves, and resolved again on each call until then.
    const std::vector<std::shared_ptr<const DungeonData>>& Chapters() const;
    int32_t ChapterCount() const { return static_cast<int32_t>(chapterCodes_.size()); }
    // The chapter at the index; nullptr outside 0 .. ChapterCount-1 or for an unresolved code.
    std::shared_ptr<const DungeonData> GetChapter(int32_t index) const;
    // The index of the first chapter whose code is exactly this one and resolves, or -1.
    int32_t IndexOfChapter(std::string_view codeName) const;

    // The campaign's scaling numbers with StageOffset 0.
    DungeonDifficulty ToDifficulty() const;

private:
    Campaign() = default;

    int32_t id_ = 0;
    std::string codeName_;
    int32_t orderIndex_ = 0;
    std::vector<std::string> chapterCodes_;
    std::vector<std::string> milestoneRewards_;
    int32_t basicHp_ = 0;
    int32_t basicAtk_ = 0;
    float stageHpMul_ = 0.0f;
    float stageAtkMul_ = 0.0f;
    float baseHpMul_ = 0.0f;
    float baseAtkMul_ = 0.0f;
    float eliteHpMul_ = 0.0f;
    float eliteAtkMul_ = 0.0f;
    float bossHpMul_ = 0.0f;
    float bossAtkMul_ = 0.0f;
    std::string campaignBackground_;
    std::string lobbyMapPrefab_;
    int32_t rewardCoin_ = 0;
    std::vector<std::string> rewardsSuccess_;
    std::vector<std::string> rewardsFail_;
    IDungeonSource* lookup_ = nullptr;
    mutable std::vector<std::shared_ptr<const DungeonData>> chapters_;
    mutable bool chaptersCached_ = false;
};

}  // namespace cb::domain
