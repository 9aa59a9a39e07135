/*
 * Checks that a campaign turns its text cell of dungeon codes into chapter slots with stable
 * indexes, resolving them through a lookup that counts its calls so that caching can be seen. The
 * remaining tests are independent of that lookup and pin down arithmetic: how stage, offset and
 * room type scale hit points and attack, how a rank packs into one sortable number, and when the
 * scales for several enemies apply.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/CampaignRankScore.h"
#include "domain/dungeon/MultiEnemyBalance.h"

namespace cb::domain {
namespace {

class Dungeons : public IDungeonSource {
public:
    // The transparent comparator lets find take the string_view directly, without building a
    // string for each lookup.
    std::map<std::string, std::shared_ptr<const DungeonData>, std::less<>> Known;
    int Calls = 0;
    std::shared_ptr<const DungeonData> Dungeon(std::string_view code) override {
        // Counted before the search, so failed lookups count as well.
        ++Calls;
        const auto it = Known.find(code);
        return it == Known.end() ? nullptr : it->second;
    }
    void Add(const std::string& code) {
        auto d = std::make_shared<DungeonData>();
        d->CodeName = code;
        Known[code] = d;
    }
};

cb::tables::CampaignRow ChapterRow(std::string codes) {
    cb::tables::CampaignRow row;
    row.CampaignCodeName = "C";
    row.DungeonCodes = std::move(codes);
    return row;
}

TEST(CampaignChapters, AnUnresolvedCodeKeepsItsSlotSoLaterChaptersKeepTheirIndex) {
    Dungeons lookup;
    lookup.Add("D1");
    lookup.Add("D3");
    // The cell is split into three codes: the blank part between the double commas is dropped and
    // takes no slot, whereas D2 is a real code with no dungeon yet and keeps slot 1 as null.
    const Campaign c = Campaign::FromSpec(ChapterRow(" D1 , D2 ,, D3"), &lookup);
    EXPECT_EQ(c.ChapterCount(), 3);
    EXPECT_EQ(c.GetChapter(0)->CodeName, "D1");
    EXPECT_EQ(c.GetChapter(1), nullptr);
    EXPECT_EQ(c.GetChapter(2)->CodeName, "D3");  // still index 2
    EXPECT_EQ(c.IndexOfChapter("D3"), 2);
    EXPECT_EQ(c.IndexOfChapter("D2"), -1);
    EXPECT_EQ(c.GetChapter(-1), nullptr);
    EXPECT_EQ(c.GetChapter(3), nullptr);
    // Registering the missing dungeon later completes the list, which is then cached.
    lookup.Add("D2");
    EXPECT_EQ(c.GetChapter(1)->CodeName, "D2");
    // Taken after the call that found D2, when all three slots are resolved. From here on, reading
    // the list or searching it must not reach the lookup again.
    const int calls = lookup.Calls;
    EXPECT_EQ(c.Chapters().size(), 3u);
    EXPECT_EQ(c.IndexOfChapter("D2"), 1);
    EXPECT_EQ(lookup.Calls, calls);
    const Campaign none = Campaign::FromSpec(ChapterRow("A,B"), nullptr);
    EXPECT_EQ(none.ChapterCount(), 2);
    EXPECT_EQ(none.GetChapter(0), nullptr);
}

// The expected values follow base * (n * stageMul + 1) * roomMul, where n is the stage minus 1,
// held at 0 or above, plus the offset. Only the boss and elite cases here have a room factor other
// than 1.
TEST(DungeonDifficulty, FinalMultipliersInSinglePrecision) {
    DungeonDifficulty d;
    d.BaseHpMul = 1.5f;
    d.BaseAtkMul = 1.25f;
    d.StageHpMul = 0.1f;
    d.StageAtkMul = 0.2f;
    d.BossHpMul = 3.0f;
    d.BossAtkMul = 2.0f;
    d.EliteHpMul = 1.7f;
    d.EliteAtkMul = 1.3f;
    // Boss at stage 3: n = 2, so hit points are 1.5 * 1.2 * 3 = 5.4 and attack 1.25 * 1.4 * 2 =
    // 3.5. Elite at stage 2 with offset 0.5: n = 1.5, so hit points are 1.5 * 1.15 * 1.7 = 2.9325.
    struct Case {
        int32_t Stage;
        RoomType Room;
        float Offset;
        float Hp, Atk;
    } cases[] = {
        {1, RoomType::Normal, 0.0f, 1.5f, 1.25f},
        {0, RoomType::Normal, 0.0f, 1.5f, 1.25f},
        {-4, RoomType::Mystery, 0.0f, 1.5f, 1.25f},
        {3, RoomType::Boss, 0.0f, 1.5f * (2.0f * 0.1f + 1.0f) * 3.0f, 1.25f * (2.0f * 0.2f + 1.0f) * 2.0f},
        {2, RoomType::Elite, 0.5f, 1.5f * (1.5f * 0.1f + 1.0f) * 1.7f, 1.25f * (1.5f * 0.2f + 1.0f) * 1.3f},
    };
    for (const Case& c : cases) {
        d.StageOffset = c.Offset;
        const auto [hp, atk] = d.GetFinalMultiplier(c.Stage, c.Room);
        EXPECT_FLOAT_EQ(hp, c.Hp) << c.Stage;
        EXPECT_FLOAT_EQ(atk, c.Atk) << c.Stage;
    }
}

TEST(CampaignRankScore, EncodesAndDecodesWithinTwoDigitsAndHoldsLargerValues) {
    // The fields are weighted 10000, 100 and 1: 3 * 10000 + 2 * 100 + 15 = 30215.
    EXPECT_EQ(CampaignRankScore::Encode(3, 2, 15), 30215);
    EXPECT_EQ(CampaignRankScore::Decode(30215), (CampaignRankScore{3, 2, 15}));
    // 100 chapters or rows would spill into the next field; they are held at 99.
    EXPECT_EQ(CampaignRankScore::Decode(CampaignRankScore::Encode(3, 100, 5)), (CampaignRankScore{3, 99, 5}));
    EXPECT_EQ(CampaignRankScore::Decode(CampaignRankScore::Encode(3, 1, 250)), (CampaignRankScore{3, 1, 99}));
    // Holding the middle field at 99 keeps the order between first fields: 39900 is below 40000,
    // whereas an unheld 120 would give 42000 and outrank it.
    EXPECT_LT(CampaignRankScore::Encode(3, 120, 0), CampaignRankScore::Encode(4, 0, 0));
}

TEST(MultiEnemyBalance, PairsScaleAndNormalTierReinforcements) {
    // The reduced scale belongs to exactly two enemies with the flag set; three enemies, or two
    // without the flag, stay at 1.
    EXPECT_FLOAT_EQ(MultiEnemyBalance::SlotScale(true, 2), 0.65f);
    EXPECT_FLOAT_EQ(MultiEnemyBalance::SlotScale(true, 3), 1.0f);
    EXPECT_FLOAT_EQ(MultiEnemyBalance::SlotScale(false, 2), 1.0f);
    EXPECT_TRUE(MultiEnemyBalance::IsNormalTier("Basic_Normal_Slime"));
    // The tier is read from the code name with case taken into account.
    EXPECT_FALSE(MultiEnemyBalance::IsNormalTier("basic_normal_Slime"));
    EXPECT_FALSE(MultiEnemyBalance::IsNormalTier(""));
    EXPECT_TRUE(MultiEnemyBalance::UseNormalRoomScale(true, true, "Basic_Normal_Bat"));
    // Either flag being false is enough to turn the scale off, even for a normal-tier name.
    EXPECT_FALSE(MultiEnemyBalance::UseNormalRoomScale(true, false, "Basic_Normal_Bat"));
    EXPECT_FALSE(MultiEnemyBalance::UseNormalRoomScale(false, true, "Basic_Normal_Bat"));
    EXPECT_FLOAT_EQ(DungeonData::BerserkMultiplier, 1.5f);
}

}  // namespace
}  // namespace cb::domain
