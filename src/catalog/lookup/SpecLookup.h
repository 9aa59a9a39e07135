#pragma once
// The one object through which rule code finds table content by code name: indexes of rows by
// code name, domain objects created from their rows on first request and cached until the
// next load, the deck definition, the game configuration as typed values and the formulas
// over it.
//
// Build replaces everything derived from earlier tables: after it, nothing handed out before
// is cached any more (an object or list obtained earlier stays usable, but the next request
// makes a new one from the new rows). The live views (AllEquipCodes, AllGachaCodes,
// AllSpirits, AllBooties) are members whose content follows each Build.
//
// Code names are exact (ordinal, case-sensitive). Of rows sharing a code the later row wins;
// walking an index visits codes in table order of each code's first row. Unknown, empty or
// none codes give none, an empty list, 0 or false, and nothing raises or logs.
//
// Main thread only; nothing is locked.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/card/CardTableLinks.h"
#include "profile/currency/CurrencyCache.h"
#include "profile/currency/ICurrencyRowSource.h"
#include "tables/schema/SpecTables.h"
#include "catalog/indexes/CodeIndex.h"
#include "catalog/indexes/SpecCampaignIndex.h"
#include "catalog/indexes/SpecLobbyIndex.h"
#include "catalog/indexes/SpecProgressIndex.h"
#include "catalog/indexes/SpecShopIndex.h"

// The objects the lookup hands out are only named here (held through shared pointers): a file
// that uses one includes its header, so the many includers of the lookup do not all read every
// domain and profile header.
namespace cb::domain {
class Booty;
class Buddy;
class Buff;
class Card;
struct CardLevelUnlock;
class CardOdds;
class DeckConfig;
class RandomReward;
class Relics;
class Spirit;
class StatDef;
}  // namespace cb::domain

namespace cb::profile {
class Gacha;
}  // namespace cb::profile
namespace cb::domain {
class Equip;
}  // namespace cb::domain

namespace cb::tables {
class SpecDataManager;
}  // namespace cb::tables
namespace cb::catalog {


class SpecLookup final : public cb::profile::ICurrencyRowSource {
public:
    template <class T>
    using Ptr = std::shared_ptr<const T>;
    template <class T>
    using List = std::vector<Ptr<T>>;

    // Empty: every lookup gives none, the configuration accessors their defaults.
    SpecLookup();
    ~SpecLookup() override;
    SpecLookup(const SpecLookup&) = delete;
    SpecLookup& operator=(const SpecLookup&) = delete;

    // ---- Life cycle ----
    // Rebuilds the lookup over the manager's current tables (an empty lookup when it has none).
    void Build(const tables::SpecDataManager& spec);
    // Rebuilds the lookup over these tables; null gives an empty lookup.
    void Build(std::shared_ptr<const tables::SpecTables> tables);
    // The same over the tables of another lookup (a worker thread's own lookup over the loaded
    // ones): that lookup's Build already read their behaviour cells and reported any bad one, so
    // they are not read again.
    void BuildOverCheckedTables(std::shared_ptr<const tables::SpecTables> tables);
    // The tables of the last Build, or null.
    const std::shared_ptr<const tables::SpecTables>& Tables() const { return tables_; }

    // ---- Rows by code name ----
    const ::cb::tables::ServerItemRow* Currency(std::string_view codeName) const { return currencies_.Get(codeName); }
    const ::cb::tables::RandomRewardRow* RandomReward(std::string_view codeName) const {
        return randomRewards_.Get(codeName);
    }
    const ::cb::tables::EnemyBehaviorInfoRow* EnemyBehaviorInfo(std::string_view codeName) const {
        return enemyBehaviorInfos_.Get(codeName);
    }
    const ::cb::tables::EquipRow* Equip(std::string_view codeName) const { return equips_.Get(codeName); }
    const ::cb::tables::BuddyRow* Buddy(std::string_view codeName) const { return buddies_.Get(codeName); }
    const ::cb::tables::GachaRow* Gacha(std::string_view codeName) const { return gachas_.Get(codeName); }
    const ::cb::tables::StatRow* Stat(std::string_view codeName) const { return stats_.Get(codeName); }
    const ::cb::tables::DailyMissionRow* DailyMission(std::string_view codeName) const {
        return dailyMissions_.Get(codeName);
    }

    // ICurrencyRowSource: the ServerItem row of the code.
    const ::cb::tables::ServerItemRow* FindServerItem(std::string_view code) const override { return Currency(code); }

    // ---- Domain objects by code name (created on first request, then the same object) ----
    Ptr<cb::profile::Currency> CurrencyObject(std::string_view codeName);
    Ptr<cb::domain::RandomReward> RandomRewardObject(std::string_view codeName);
    Ptr<cb::domain::Buddy> BuddyObject(std::string_view codeName);
    Ptr<cb::domain::Equip> EquipObject(std::string_view codeName);
    Ptr<cb::domain::Relics> RelicsObject(std::string_view codeName);
    Ptr<cb::domain::Buff> BuffObject(std::string_view codeName);
    Ptr<cb::domain::Card> CardObject(std::string_view codeName);
    // What the cards this lookup makes read of the tables: card and buff templates, the relics,
    // stats and currencies their texts name, the category prices. They use this lookup, so a
    // card must not outlive it.
    cb::domain::CardTableLinks CardLinks();
    // The texts and icon of a relic, stat, item or currency (item: a currency row) of that code.
    std::optional<cb::domain::CardNounText> NounText(cb::domain::CardExtraInfoType kind, std::string_view code);
    Ptr<cb::profile::Gacha> GachaObject(std::string_view codeName);
    Ptr<cb::domain::StatDef> StatDef(std::string_view codeName);
    // Built for every row by Build.
    Ptr<cb::domain::Spirit> Spirit(std::string_view codeName) const;
    Ptr<cb::domain::Booty> BootyObject(std::string_view codeName) const;

    // ---- Lists ----
    // New lists of every code's object, in index order.
    List<cb::domain::Equip> AllEquips();
    List<cb::domain::Relics> AllRelics();
    List<cb::domain::Buff> AllBuffs();
    List<cb::domain::Card> AllCards();
    // Built once per Build, then the same list.
    Ptr<List<cb::domain::StatDef>> AllStatDefs();
    // Live views: the same member objects for the life of the lookup, refilled by Build.
    const std::vector<std::string_view>& AllEquipCodes() const { return equips_.Codes(); }
    const std::vector<std::string_view>& AllGachaCodes() const { return gachas_.Codes(); }
    const List<cb::domain::Spirit>& AllSpirits() const { return spirits_; }
    const List<cb::domain::Booty>& AllBooties() const { return booties_; }
    // The relics of the given codes in the given order; codes without a relic are left out.
    List<cb::domain::Relics> RelicsObjects(std::span<const std::string> codeNames);
    // The relics of every random-pool row in table order (a row per entry, so two rows of one
    // code give that code's object twice). Built once per Build.
    Ptr<List<cb::domain::Relics>> RandomPoolRelics();
    // The currency of the first currency row (in index order) with that item id, or none.
    Ptr<cb::profile::Currency> CurrencyByItemId(int64_t itemId);
    // The buddy whose pieces are that currency (the first such buddy in table order), or none.
    Ptr<cb::domain::Buddy> BuddyByPieceCurrency(std::string_view currencyCode);

    // ---- Deck and card rows ----
    // The deck definition, built on the first request after a Build.
    Ptr<cb::domain::DeckConfig> Deck();
    // From the first Card row (table order) with exactly that code: false / 0 / empty when none.
    bool IsCardLocked(std::string_view codeName) const;
    int32_t CardLockDia(std::string_view codeName) const;
    std::vector<cb::domain::CardLevelUnlock> CardLevelUnlocks(std::string_view codeName) const;
    // (atk, hp) at that level from the indexed (last) row of the code; (0, 0) when unknown.
    std::pair<int32_t, int32_t> CardLeveledStat(std::string_view codeName, int32_t level) const;

    // ---- Game configuration ----
    const ::cb::tables::GameConfigRow* GameConfig(std::string_view key) const { return gameConfigs_.Get(key); }
    // The row's Value as stored, or none for an empty or unknown key. (Cells carry no none
    // text, so a known key always has a value; an empty cell gives the empty text.)
    std::optional<std::string_view> ConfigRawValue(std::string_view key) const;
    std::string ConfigString(std::string_view key, std::string_view defaultValue) const;
    // Optional white space around, one optional sign, decimal digits, within 32 bits.
    int32_t ConfigInt(std::string_view key, int32_t defaultValue) const;
    // Invariant: optional white space around, one optional sign, digits with "." as decimal
    // point, an optional exponent; no group separators, no infinities or NaN.
    float ConfigFloat(std::string_view key, float defaultValue) const;
    // "true"/"false" in any letter case (white space around ignored), else exactly "1" or "0".
    bool ConfigBool(std::string_view key, bool defaultValue) const;
    // The first GameBalance row, or none.
    const ::cb::tables::GameBalanceRow* GameBalance() const { return gameBalance_; }

    // ---- Formulas and configured constants ----
    int32_t CardLevelUpCount(std::string_view codeName, int32_t level) const;
    static float DefaultCardCoeff(tables::CardCategory cat);
    int32_t BuddyLevelUpCost(int32_t level) const;
    std::string CardGradeColorHex(tables::CardCategory category) const;
    int32_t CardGradeBasePrice(tables::CardCategory category) const;
    // Read from the configuration on the first request after a Build, then the same object.
    Ptr<cb::domain::CardOdds> CardOdds();

    // ---- Campaigns and dungeon map graphs (SpecCampaignIndex) ----
    template <class T>
    using ListPtr = std::shared_ptr<const std::vector<T>>;
    Ptr<cb::domain::Campaign> Campaign(std::string_view codeName) const;
    const ListPtr<Ptr<cb::domain::Campaign>>& AllCampaigns() const;
    // Keeps the graphs (the same map object, across Build) and drops what was converted.
    void PrimeGraphs(std::shared_ptr<const DungeonGraphMap> graphs);
    ListPtr<cb::domain::DeterministicMapRow> DeterministicMapsForScenario(std::string_view scenarioId);
    ListPtr<cb::domain::DeterministicCardDrawRow> CardDrawsForScenario(std::string_view scenarioId);
    Ptr<cb::domain::DungeonData> Dungeon(std::string_view codeName);
    std::string DungeonDisplayName(std::string_view dungeonCode);
    ListPtr<cb::domain::CampaignRewardEntry> CampaignRewards(std::string_view campaignCode);
    int32_t DungeonBossFloor(std::string_view dungeonCode);
    int32_t CampaignTotalHeight(const cb::domain::Campaign* campaign);
    int32_t CampaignReachedHeight(const cb::domain::Campaign* campaign, int32_t lastChapterIndex,
                                  int32_t clearedRoomsInChapter);

    // ---- Lobby dungeons, training and enemy behaviour texts (SpecLobbyIndex) ----
    const ::cb::tables::LobbyDungeonRow* LobbyDungeon(std::string_view codeName) const;
    const std::vector<const ::cb::tables::LobbyDungeonRow*>& AllLobbyDungeons() const;
    const ::cb::tables::LobbyDungeonFloorRow* LobbyDungeonFloor(std::string_view codeName, int32_t floor) const;
    int32_t LobbyDungeonMaxFloor(std::string_view codeName) const;
    cb::domain::DungeonDifficulty LobbyDungeonDifficulty(std::string_view codeName, int32_t floor) const;
    std::optional<std::string> LobbyDungeonGraphCode(std::string_view codeName, int32_t floor) const;
    const ::cb::tables::TrainingRow* Training(int32_t floor) const;
    const ::cb::tables::TrainingAdvanceRow* TrainingAdvance(int32_t id) const;
    const std::shared_ptr<const std::vector<const ::cb::tables::TrainingAdvanceRow*>>& TrainingAdvances() const;
    int32_t TrainingTierCount() const;
    static std::optional<std::string> DisplayNameOf(const ::cb::tables::LobbyDungeonRow* dungeon);
    static std::optional<std::string> DisplayNameOf(const ::cb::tables::TrainingAdvanceRow* row);
    static std::optional<std::string> DisplayNameOf(const ::cb::tables::EnemyBehaviorInfoRow* info);
    static std::optional<std::string> DescriptionOf(const ::cb::tables::EnemyBehaviorInfoRow* info);

    // ---- Shop products and funds (SpecShopIndex) ----
    SpecShopIndex::ItemList ShopProdItems(cb::profile::ShopProdKind kind);
    SpecShopIndex::ItemPtr ShopProdObject(cb::profile::ShopProdKind kind, int32_t id);
    SpecShopIndex::ItemPtr ShopProdObject(std::string_view key);
    SpecShopIndex::ItemPtr ShopProdByServerShopId(std::string_view serverShopId);
    std::vector<SpecShopIndex::ItemPtr> ShopProdsByGroup(std::string_view group);
    std::vector<cb::text::ObtainableItem> ServerShopCurrencies(std::string_view shopProdKey);
    const ::cb::tables::ShopProd_FundRow* Fund(int32_t fundId) const;
    std::vector<std::string> FundGroups() const;
    std::vector<const ::cb::tables::ShopProd_FundRow*> FundsByGroup(std::string_view group) const;
    std::vector<const ::cb::tables::FundRewardRow*> FundRewardsByFundId(int32_t fundId) const;
    std::vector<const ::cb::tables::FundRewardRow*> AllFundRewards() const;

    // ---- Missions, quests, attendance and equipment rows (SpecProgressIndex) ----
    const ::cb::tables::Equip_GradeUpRow* EquipGradeUp(::cb::tables::Grade fromGrade, int32_t fromGradeLevel) const;
    const ::cb::tables::EquipLevelRow* EquipLevel(int32_t level) const;
    int32_t EquipMaxLevel() const;
    const std::vector<const ::cb::tables::DailyMissionRow*>& DailyMissionsByEventKey(std::string_view eventKey) const;
    const std::vector<const ::cb::tables::DailyMission_MilestoneRow*>& AllDailyMilestones() const;
    const std::vector<const ::cb::tables::Card_Special_EncyRow*>& AllSpecialEncyMilestones() const;
    const ::cb::tables::GuideQuestRow* GuideQuest(int32_t step) const;
    const std::vector<const ::cb::tables::GuideQuest_TaskRow*>& GuideQuestTasks(int32_t step) const;
    const ::cb::tables::GuideQuest_TaskRow* GuideQuestTask(std::string_view codeName) const;
    const std::vector<const ::cb::tables::GuideQuest_TaskRow*>& GuideQuestTasksByEventKey(std::string_view eventKey) const;
    int32_t GuideQuestMaxStep() const;
    const ::cb::tables::AttendanceRow* Attendance(int32_t day) const;

private:
    template <class Object, class Row>
    Ptr<Object> ObjectOf(CodeIndex<Row>& index, ObjectSlots<Object>& slots, std::string_view codeName);
    // The object at a position of the index, made on first use.
    template <class Object, class Row>
    Ptr<Object> ObjectAt(CodeIndex<Row>& index, ObjectSlots<Object>& slots, size_t position);
    template <class Object, class Row>
    List<Object> AllOf(CodeIndex<Row>& index, ObjectSlots<Object>& slots);
    template <class Row>
    const std::vector<Row>* RowsOf() const;
    const ::cb::tables::CardRow* FirstCardRow(std::string_view codeName) const;

    void BuildBuddyPieceIndex();
    void Rebuild(std::shared_ptr<const tables::SpecTables> tables, bool readBehaviorCells);
    void BuildSpiritsAndBooties(bool readBehaviorCells);
    void BuildDeck();

    std::shared_ptr<const tables::SpecTables> tables_;

    CodeIndex<::cb::tables::GameConfigRow> gameConfigs_;
    // Each configuration value read once as a number and a flag when the lookup is built, in
    // the order of gameConfigs_, so a typed read costs one index probe.
    struct ParsedConfig {
        std::optional<int32_t> Int;
        std::optional<float> Float;
        std::optional<bool> Bool;
    };
    std::vector<ParsedConfig> parsedConfigs_;
    const ParsedConfig* ParsedConfigOf(std::string_view key) const;
    CodeIndex<::cb::tables::ServerItemRow> currencies_;
    cb::profile::CurrencyCache currencyObjects_;
    CodeIndex<::cb::tables::RandomRewardRow> randomRewards_;
    ObjectSlots<cb::domain::RandomReward> randomRewardObjects_;
    CodeIndex<::cb::tables::EnemyBehaviorInfoRow> enemyBehaviorInfos_;
    CodeIndex<::cb::tables::EquipRow> equips_;
    ObjectSlots<cb::domain::Equip> equipObjects_;
    CodeIndex<::cb::tables::RelicsRow> relics_;
    ObjectSlots<cb::domain::Relics> relicsObjects_;
    Ptr<List<cb::domain::Relics>> randomPoolRelics_;
    CodeIndex<::cb::tables::BuffRow> buffs_;
    ObjectSlots<cb::domain::Buff> buffObjects_;
    // The codes found last, by the address they were asked with: a behaviour asks for the buff
    // it names by the code it keeps, at every use, and a battle's deck asks for its cards by the
    // codes the deck keeps, so a code asked again from the same place is compared with the one
    // found there instead of hashed and probed. The code is the index's own (empty: none found
    // in the slot); emptied when the index is rebuilt.
    struct FoundCode {
        std::string_view Code;
        size_t At = 0;
    };
    static constexpr unsigned kFoundSlotBits = 4;
    using FoundCodes = std::array<FoundCode, size_t{1} << kFoundSlotBits>;
    // The position of the code in the index (through the found codes), or NotFound.
    template <class Row>
    static int32_t FoundPosition(const CodeIndex<Row>& index, FoundCodes& found, std::string_view codeName);
    FoundCodes foundBuffs_{};
    CodeIndex<::cb::tables::CardRow> cards_;
    // The ability rows of each card code, in table order.
    std::unordered_map<std::string_view, std::vector<const ::cb::tables::Card_AbilityRow*>> cardAbilityRows_;
    ObjectSlots<cb::domain::Card> cardObjects_;
    FoundCodes foundCards_{};
    CodeIndex<::cb::tables::BuddyRow> buddies_;
    ObjectSlots<cb::domain::Buddy> buddyObjects_;
    // Piece currency code -> buddy code (views into the rows).
    std::unordered_map<std::string_view, std::string_view, tables::SpecKeyHash, tables::SpecKeyEqual> buddyByPieceCurrency_;
    CodeIndex<::cb::tables::GachaRow> gachas_;
    ObjectSlots<cb::profile::Gacha> gachaObjects_;
    CodeIndex<::cb::tables::StatRow> stats_;
    ObjectSlots<cb::domain::StatDef> statDefs_;
    Ptr<List<cb::domain::StatDef>> allStatDefsCache_;
    CodeIndex<::cb::tables::DailyMissionRow> dailyMissions_;
    const ::cb::tables::GameBalanceRow* gameBalance_ = nullptr;
    // Built for every row; map code -> position in the list, the list in first-stored order.
    std::unordered_map<std::string, size_t, tables::SpecKeyHash, tables::SpecKeyEqual> spiritIndex_;
    List<cb::domain::Spirit> spirits_;
    std::unordered_map<std::string, size_t, tables::SpecKeyHash, tables::SpecKeyEqual> bootyIndex_;
    List<cb::domain::Booty> booties_;
    Ptr<cb::domain::DeckConfig> deckConfig_;
    bool deckBuilt_ = false;
    Ptr<cb::domain::CardOdds> cardOdds_;
    // The indexes of campaigns and graphs, lobby dungeons and training, shop products and
    // funds, missions, quests, attendance and equipment rows; Build refills them.
    SpecCampaignIndex campaigns_;
    SpecLobbyIndex lobby_;
    SpecShopIndex shop_;
    SpecProgressIndex progress_;
};

}  // namespace cb::catalog
