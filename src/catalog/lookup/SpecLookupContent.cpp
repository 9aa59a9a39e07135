// The members of SpecLookup that answer from its campaign, lobby, shop and progress indexes.

#include "catalog/lookup/SpecLookup.h"

namespace cb::catalog {

// ---- Campaigns and dungeon map graphs ----

SpecLookup::Ptr<cb::domain::Campaign> SpecLookup::Campaign(std::string_view codeName) const {
    return campaigns_.Campaign(codeName);
}
// This returns a reference to the list's pointer, not a copy of it. A caller that needs the list
// beyond the next rebuild should copy the pointer, because the reference alone keeps nothing
// alive.
const SpecLookup::ListPtr<SpecLookup::Ptr<cb::domain::Campaign>>& SpecLookup::AllCampaigns() const {
    return campaigns_.AllCampaigns();
}
// The pointer is taken by value and moved on, so a caller may keep its own share while the index
// receives this one without a further count change. The map is const, so the index can read the
// graphs but not alter them through it.
void SpecLookup::PrimeGraphs(std::shared_ptr<const DungeonGraphMap> graphs) { campaigns_.PrimeGraphs(std::move(graphs)); }
// Not const, unlike Campaign and AllCampaigns, so it cannot be called through a const SpecLookup.
// The same holds for the campaign queries below, down to CampaignReachedHeight.
SpecLookup::ListPtr<cb::domain::DeterministicMapRow> SpecLookup::DeterministicMapsForScenario(
    std::string_view scenarioId) {
    return campaigns_.DeterministicMapsForScenario(scenarioId);
}
SpecLookup::ListPtr<cb::domain::DeterministicCardDrawRow> SpecLookup::CardDrawsForScenario(
    std::string_view scenarioId) {
    return campaigns_.CardDrawsForScenario(scenarioId);
}
SpecLookup::Ptr<cb::domain::DungeonData> SpecLookup::Dungeon(std::string_view codeName) {
    return campaigns_.Dungeon(codeName);
}
std::string SpecLookup::DungeonDisplayName(std::string_view dungeonCode) {
    return campaigns_.DungeonDisplayName(dungeonCode);
}
SpecLookup::ListPtr<cb::domain::CampaignRewardEntry> SpecLookup::CampaignRewards(std::string_view campaignCode) {
    return campaigns_.CampaignRewards(campaignCode);
}
int32_t SpecLookup::DungeonBossFloor(std::string_view dungeonCode) { return campaigns_.DungeonBossFloor(dungeonCode); }
int32_t SpecLookup::CampaignTotalHeight(const cb::domain::Campaign* campaign) {
    return campaigns_.CampaignTotalHeight(campaign);
}
// Both numbers are int32_t, so swapped arguments would compile without complaint: the chapter
// index comes first, then the rooms cleared in that chapter. For chapter index 2 with 3 rooms
// cleared the call is (campaign, 2, 3).
int32_t SpecLookup::CampaignReachedHeight(const cb::domain::Campaign* campaign, int32_t lastChapterIndex,
                                          int32_t clearedRoomsInChapter) {
    return campaigns_.CampaignReachedHeight(campaign, lastChapterIndex, clearedRoomsInChapter);
}

// ---- Lobby dungeons, training and enemy behaviour texts ----

const ::cb::tables::LobbyDungeonRow* SpecLookup::LobbyDungeon(std::string_view codeName) const {
    // Null stands for an unknown code: SpecGuideQuestTables::LobbyDungeonExists relies on this to
    // tell whether a dungeon exists. The row is not the caller's to delete.
    return lobby_.LobbyDungeon(codeName);
}
const std::vector<const ::cb::tables::LobbyDungeonRow*>& SpecLookup::AllLobbyDungeons() const {
    return lobby_.AllLobbyDungeons();
}
const ::cb::tables::LobbyDungeonFloorRow* SpecLookup::LobbyDungeonFloor(std::string_view codeName, int32_t floor) const {
    return lobby_.LobbyDungeonFloor(codeName, floor);
}
int32_t SpecLookup::LobbyDungeonMaxFloor(std::string_view codeName) const { return lobby_.LobbyDungeonMaxFloor(codeName); }
cb::domain::DungeonDifficulty SpecLookup::LobbyDungeonDifficulty(std::string_view codeName, int32_t floor) const {
    return lobby_.LobbyDungeonDifficulty(codeName, floor);
}
// The optional keeps "no graph code" apart from an empty string, so callers must test it before
// use.
std::optional<std::string> SpecLookup::LobbyDungeonGraphCode(std::string_view codeName, int32_t floor) const {
    return lobby_.LobbyDungeonGraphCode(codeName, floor);
}
const ::cb::tables::TrainingRow* SpecLookup::Training(int32_t floor) const { return lobby_.Training(floor); }
const ::cb::tables::TrainingAdvanceRow* SpecLookup::TrainingAdvance(int32_t id) const { return lobby_.TrainingAdvance(id); }
// SpecGuideQuestTables takes the bare vector pointer out of this shared one, so its result lives
// only as long as some shared owner does. Building a fresh list here and returning it by value
// could leave that pointer dangling.
const std::shared_ptr<const std::vector<const ::cb::tables::TrainingAdvanceRow*>>& SpecLookup::TrainingAdvances() const {
    return lobby_.TrainingAdvances();
}
int32_t SpecLookup::TrainingTierCount() const { return lobby_.TrainingTierCount(); }
// Asked of the SpecLobbyIndex class and not of lobby_, so the text does not depend on what this
// object's index holds. The row type picks the overload, and the optional may come back without a
// value.
std::optional<std::string> SpecLookup::DisplayNameOf(const ::cb::tables::LobbyDungeonRow* dungeon) {
    return SpecLobbyIndex::DisplayNameOf(dungeon);
}
std::optional<std::string> SpecLookup::DisplayNameOf(const ::cb::tables::TrainingAdvanceRow* row) {
    return SpecLobbyIndex::DisplayNameOf(row);
}
std::optional<std::string> SpecLookup::DisplayNameOf(const ::cb::tables::EnemyBehaviorInfoRow* info) {
    return SpecLobbyIndex::DisplayNameOf(info);
}
std::optional<std::string> SpecLookup::DescriptionOf(const ::cb::tables::EnemyBehaviorInfoRow* info) {
    return SpecLobbyIndex::DescriptionOf(info);
}

// ---- Shop products and funds ----

SpecShopIndex::ItemList SpecLookup::ShopProdItems(cb::profile::ShopProdKind kind) { return shop_.ShopProdItems(kind); }
// Kind and id together name the product here; the overload below takes a single string key
// instead, and ShopProdByServerShopId a server shop id.
SpecShopIndex::ItemPtr SpecLookup::ShopProdObject(cb::profile::ShopProdKind kind, int32_t id) {
    return shop_.ShopProdObject(kind, id);
}
SpecShopIndex::ItemPtr SpecLookup::ShopProdObject(std::string_view key) { return shop_.ShopProdObject(key); }
SpecShopIndex::ItemPtr SpecLookup::ShopProdByServerShopId(std::string_view serverShopId) {
    return shop_.ShopProdByServerShopId(serverShopId);
}
std::vector<SpecShopIndex::ItemPtr> SpecLookup::ShopProdsByGroup(std::string_view group) {
    return shop_.ShopProdsByGroup(group);
}
std::vector<cb::text::ObtainableItem> SpecLookup::ServerShopCurrencies(std::string_view shopProdKey) {
    return shop_.ServerShopCurrencies(shopProdKey);
}
const ::cb::tables::ShopProd_FundRow* SpecLookup::Fund(int32_t fundId) const { return shop_.Fund(fundId); }
std::vector<std::string> SpecLookup::FundGroups() const { return shop_.FundGroups(); }
// The vector is a new one that the caller may sort or trim, but the rows it points to are const
// and not owned by it.
std::vector<const ::cb::tables::ShopProd_FundRow*> SpecLookup::FundsByGroup(std::string_view group) const {
    return shop_.FundsByGroup(group);
}
std::vector<const ::cb::tables::FundRewardRow*> SpecLookup::FundRewardsByFundId(int32_t fundId) const {
    return shop_.FundRewardsByFundId(fundId);
}
std::vector<const ::cb::tables::FundRewardRow*> SpecLookup::AllFundRewards() const { return shop_.AllFundRewards(); }

// ---- Missions, quests, attendance and equipment rows ----

const ::cb::tables::Equip_GradeUpRow* SpecLookup::EquipGradeUp(::cb::tables::Grade fromGrade,
                                                            int32_t fromGradeLevel) const {
    // The row is looked up by the grade and level an upgrade starts from, not by those it reaches.
    return progress_.EquipGradeUp(fromGrade, fromGradeLevel);
}
const ::cb::tables::EquipLevelRow* SpecLookup::EquipLevel(int32_t level) const { return progress_.EquipLevel(level); }
int32_t SpecLookup::EquipMaxLevel() const { return progress_.EquipMaxLevel(); }
// A reference cannot say "none", so even a key without missions has to be answered with some list,
// and callers test for emptiness rather than null.
const std::vector<const ::cb::tables::DailyMissionRow*>& SpecLookup::DailyMissionsByEventKey(
    std::string_view eventKey) const {
    return progress_.DailyMissionsByEventKey(eventKey);
}
const std::vector<const ::cb::tables::DailyMission_MilestoneRow*>& SpecLookup::AllDailyMilestones() const {
    return progress_.AllDailyMilestones();
}
const std::vector<const ::cb::tables::Card_Special_EncyRow*>& SpecLookup::AllSpecialEncyMilestones() const {
    return progress_.AllSpecialEncyMilestones();
}
const ::cb::tables::GuideQuestRow* SpecLookup::GuideQuest(int32_t step) const { return progress_.GuideQuest(step); }
// Returned by reference, so iterating costs no copy; SpecGuideQuestTables::TasksOf copies the list
// for its own callers.
const std::vector<const ::cb::tables::GuideQuest_TaskRow*>& SpecLookup::GuideQuestTasks(int32_t step) const {
    return progress_.GuideQuestTasks(step);
}
const ::cb::tables::GuideQuest_TaskRow* SpecLookup::GuideQuestTask(std::string_view codeName) const {
    return progress_.GuideQuestTask(codeName);
}
const std::vector<const ::cb::tables::GuideQuest_TaskRow*>& SpecLookup::GuideQuestTasksByEventKey(
    std::string_view eventKey) const {
    return progress_.GuideQuestTasksByEventKey(eventKey);
}
int32_t SpecLookup::GuideQuestMaxStep() const { return progress_.GuideQuestMaxStep(); }
const ::cb::tables::AttendanceRow* SpecLookup::Attendance(int32_t day) const { return progress_.Attendance(day); }

}  // namespace cb::catalog
