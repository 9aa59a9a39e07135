#pragma once
// Every tunable of the procedural chapter map generator. A default-constructed config holds the
// built-in values; the authored asset "MapGenerationConfig" (content/config/MapGenerationConfig.json)
// is read with FromJson. Per-chapter settings are arrays indexed by the chapter's index within
// its campaign; a chapter past an array's end reads the first entry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/MapRoomType.h"

namespace cb::domain {

// Rows MinRow <= y <= rowCount - MaxRowFromBoss may hold the type; both 0 places no limit.
struct MapTypeRowRange {
    MapRoomType Type = MapRoomType::Monster;
    int32_t MinRow = 0;
    int32_t MaxRowFromBoss = 0;
    friend bool operator==(const MapTypeRowRange&, const MapTypeRowRange&) = default;
};

// A path personality: the room types its nodes prefer and its mystery quota bias.
struct RouteTemplate {
    std::string Name;
    int32_t Priority = 1;
    std::vector<MapRoomType> PreferredTypes;
    int32_t MysteryBias = 0;
    friend bool operator==(const RouteTemplate&, const RouteTemplate&) = default;
};

// One weight per route template index.
struct RouteWeightTable {
    std::vector<float> Weights;
    friend bool operator==(const RouteWeightTable&, const RouteWeightTable&) = default;
};

class MapGenerationConfig {
public:
    MapGenerationConfig();

    // Reads the authored asset: a JSON object whose members are the serialized field names
    // ("_gridWidth", "_rowCounts", ...; room types by member name). Absent members keep the
    // built-in value. Malformed JSON, a member of the wrong type, an unknown member or a value
    // outside its authoring range refuse the whole asset: none is returned and every mistake is
    // appended to errors as "[MapGenerationConfig] ..." text.
    static std::optional<MapGenerationConfig> FromJson(std::string_view text, std::vector<std::string>& errors);

    int32_t GridWidth() const { return gridWidth_; }
    const std::vector<int32_t>& RowCounts() const { return rowCounts_; }
    int32_t PathCount() const { return pathCount_; }
    int32_t MinDistinctStartPoints() const { return minDistinctStartPoints_; }
    bool PreventPathCrossing() const { return preventPathCrossing_; }
    const std::vector<float>& EliteRatios() const { return eliteRatios_; }
    const std::vector<float>& RestRatios() const { return restRatios_; }
    const std::vector<float>& ShopRatios() const { return shopRatios_; }
    int32_t MysteryBasePerRoute() const { return mysteryBasePerRoute_; }
    MapRoomType FirstRowRoomType() const { return firstRowRoomType_; }
    MapRoomType LastRowRoomType() const { return lastRowRoomType_; }
    int32_t MidAnchorRowOffset() const { return midAnchorRowOffset_; }
    int32_t MidAnchorMinRowCount() const { return midAnchorMinRowCount_; }
    bool MidAnchorFullRow() const { return midAnchorFullRow_; }
    MapRoomType MidAnchorRoomType() const { return midAnchorRoomType_; }
    float MysteryOddsMonster() const { return mysteryOddsMonster_; }
    float MysteryOddsElite() const { return mysteryOddsElite_; }
    // Carried by the asset; the mystery roll does not read it.
    float MysteryOddsTreasure() const { return mysteryOddsTreasure_; }
    float MysteryOddsShop() const { return mysteryOddsShop_; }
    bool EnableFirstRunFtue() const { return enableFirstRunFtue_; }
    int32_t EliteMinRowDistance() const { return eliteMinRowDistance_; }
    int32_t EliteMinColDistance() const { return eliteMinColDistance_; }
    int32_t ShopMinRowDistance() const { return shopMinRowDistance_; }
    int32_t ShopMinColDistance() const { return shopMinColDistance_; }
    int32_t RestMinRowDistance() const { return restMinRowDistance_; }
    int32_t RestMinColDistance() const { return restMinColDistance_; }
    int32_t MonsterMaxSiblingRun() const { return monsterMaxSiblingRun_; }
    int32_t MonsterMaxPathRun() const { return monsterMaxPathRun_; }
    int32_t MonsterMaxColumnRun() const { return monsterMaxColumnRun_; }
    int32_t MysteryMinRowDistance() const { return mysteryMinRowDistance_; }
    int32_t MonsterLimiterMaxReplacements() const { return monsterLimiterMaxReplacements_; }
    int32_t MysteryMaxRun() const { return mysteryMaxRun_; }
    // Carried by the asset; no generator step reads them.
    bool CheckParentChild() const { return checkParentChild_; }
    bool CheckSibling() const { return checkSibling_; }
    bool CheckZone() const { return checkZone_; }
    const std::vector<MapTypeRowRange>& TypeRowRanges() const { return typeRowRanges_; }
    const std::vector<RouteTemplate>& RouteTemplates() const { return routeTemplates_; }
    const std::vector<MapRoomType>& ParentChildTypes() const { return parentChildTypes_; }
    const std::vector<MapRoomType>& SiblingTypes() const { return siblingTypes_; }
    const std::vector<MapRoomType>& ZoneTypes() const { return zoneTypes_; }

    // The chapter's entry (the first for a chapter outside the array); an empty array logs
    // "[MapGenerationConfig] RowCounts is empty." (and alike) and gives 0.
    int32_t GetRowCount(int32_t chapter) const;
    float GetEliteRatio(int32_t chapter) const;
    float GetRestRatio(int32_t chapter) const;
    float GetShopRatio(int32_t chapter) const;
    int32_t GetProtectedRowCount(int32_t chapter) const;
    const std::vector<int32_t>& ProtectedRowCounts() const { return protectedRowCounts_; }
    // The chapter's table (the first outside the range); none, with an error line, when there
    // are no tables.
    const std::vector<float>* GetRouteWeights(int32_t chapter) const;
    // The chapter's elite minimum row within that array, else the MinRow of the first Elite row
    // range, else 0.
    int32_t GetEliteMinRow(int32_t chapter) const;
    // No authored seed pairs exist: false with both seeds 0.
    bool TryPickSeedPair(int32_t chapter, int32_t& mapSeed, int32_t& encounterSeed) const;

    friend bool operator==(const MapGenerationConfig&, const MapGenerationConfig&) = default;

private:
    int32_t gridWidth_ = 5;
    std::vector<int32_t> rowCounts_{8, 9, 10, 11, 12};
    int32_t pathCount_ = 5;
    int32_t minDistinctStartPoints_ = 2;
    bool preventPathCrossing_ = true;
    std::vector<float> eliteRatios_{0.10f, 0.12f, 0.15f, 0.18f, 0.22f};
    std::vector<float> restRatios_{0.15f, 0.13f, 0.10f, 0.09f, 0.07f};
    std::vector<float> shopRatios_{0.12f, 0.10f, 0.08f, 0.07f, 0.06f};
    int32_t mysteryBasePerRoute_ = 2;
    MapRoomType firstRowRoomType_ = MapRoomType::Monster;
    MapRoomType lastRowRoomType_ = MapRoomType::Rest;
    int32_t midAnchorRowOffset_ = 8;
    int32_t midAnchorMinRowCount_ = 10;
    bool midAnchorFullRow_ = true;
    MapRoomType midAnchorRoomType_ = MapRoomType::Treasure;
    float mysteryOddsMonster_ = 0.1f;
    float mysteryOddsElite_ = -1.0f;
    float mysteryOddsTreasure_ = 0.02f;
    float mysteryOddsShop_ = 0.03f;
    bool enableFirstRunFtue_ = true;
    std::vector<int32_t> protectedRowCounts_{3, 3, 3, 3, 3};
    int32_t eliteMinRowDistance_ = 2;
    int32_t eliteMinColDistance_ = 1;
    int32_t shopMinRowDistance_ = 3;
    int32_t shopMinColDistance_ = 1;
    int32_t restMinRowDistance_ = 0;
    int32_t restMinColDistance_ = 0;
    int32_t monsterMaxSiblingRun_ = 2;
    int32_t monsterMaxPathRun_ = 2;
    int32_t monsterMaxColumnRun_ = 2;
    int32_t mysteryMinRowDistance_ = 2;
    int32_t monsterLimiterMaxReplacements_ = 3;
    int32_t mysteryMaxRun_ = 2;
    bool checkParentChild_ = true;
    bool checkSibling_ = true;
    bool checkZone_ = true;
    std::vector<MapTypeRowRange> typeRowRanges_;
    std::vector<int32_t> eliteMinRowByChapter_{8, 4, 4, 4, 4};
    std::vector<RouteTemplate> routeTemplates_;
    std::vector<RouteWeightTable> routeWeightsByChapter_;
    std::vector<MapRoomType> parentChildTypes_{MapRoomType::Rest, MapRoomType::Elite, MapRoomType::Shop};
    std::vector<MapRoomType> siblingTypes_{MapRoomType::Rest, MapRoomType::Elite, MapRoomType::Shop};
    std::vector<MapRoomType> zoneTypes_{MapRoomType::Rest, MapRoomType::Elite};
};

}  // namespace cb::domain
