#pragma once
// The lobby dungeons with their floors, the training floors and advancement tiers, and the
// localized texts of these rows and of the enemy behaviour explanations. Rebuilt by every
// Build; unknown codes, floors and ids give none, 0 or an all-zero difficulty silently.
// Row pointers and lists stay valid until the next Build. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "domain/dungeon/DungeonDifficulty.h"
#include "tables/schema/SpecData.h"
#include "tables/schema/SpecTables.h"
#include "catalog/indexes/CodeIndex.h"

namespace cb::catalog {

class SpecLobbyIndex {
public:
    static constexpr std::string_view TrainingAdvanceTable = "TrainingAdvance";
    static constexpr std::string_view EnemyBehaviorInfoTable = "EnemyBehaviorInfo";
    static constexpr std::string_view DungeonNameKeyFormat = "Dungeon.{0}.DisplayName";

    SpecLobbyIndex();
    ~SpecLobbyIndex();
    SpecLobbyIndex(const SpecLobbyIndex&) = delete;
    SpecLobbyIndex& operator=(const SpecLobbyIndex&) = delete;

    void Build(std::shared_ptr<const tables::SpecTables> tables);

    // ---- Lobby dungeons ----
    const ::cb::tables::LobbyDungeonRow* LobbyDungeon(std::string_view codeName) const { return lobbyDungeons_.Get(codeName); }
    // Live: the same list object for the life of the index, one row per code in table order of
    // each code's first row, refilled by Build.
    const std::vector<const ::cb::tables::LobbyDungeonRow*>& AllLobbyDungeons() const { return lobbyDungeons_.Rows(); }
    const ::cb::tables::LobbyDungeonFloorRow* LobbyDungeonFloor(std::string_view codeName, int32_t floor) const;
    int32_t LobbyDungeonMaxFloor(std::string_view codeName) const;
    // Copied from the floor row with StageOffset 0; every field 0 without a floor row.
    cb::domain::DungeonDifficulty LobbyDungeonDifficulty(std::string_view codeName, int32_t floor) const;
    // The floor row's DungeonCode (the map graph played there), or none without a floor row.
    std::optional<std::string> LobbyDungeonGraphCode(std::string_view codeName, int32_t floor) const;

    // ---- Training ----
    const ::cb::tables::TrainingRow* Training(int32_t floor) const;
    const ::cb::tables::TrainingAdvanceRow* TrainingAdvance(int32_t id) const;
    // Every row sorted by id (rows sharing an id all stay, in table order); a new list object
    // per Build, empty before the first.
    const std::shared_ptr<const std::vector<const ::cb::tables::TrainingAdvanceRow*>>& TrainingAdvances() const {
        return trainingAdvancesSorted_;
    }
    int32_t TrainingTierCount() const { return static_cast<int32_t>(trainingAdvancesSorted_->size()); }

    // ---- Localized texts (none for a none row; they follow the current language) ----
    static std::optional<std::string> DisplayNameOf(const ::cb::tables::LobbyDungeonRow* dungeon);
    static std::optional<std::string> DisplayNameOf(const ::cb::tables::TrainingAdvanceRow* row);
    static std::optional<std::string> DisplayNameOf(const ::cb::tables::EnemyBehaviorInfoRow* info);
    static std::optional<std::string> DescriptionOf(const ::cb::tables::EnemyBehaviorInfoRow* info);

private:
    struct FloorKeyHash {
        size_t operator()(const std::pair<std::string_view, int32_t>& key) const {
            return tables::SpecKeyHash{}(key.first) * 31u + tables::SpecKeyHash{}(key.second);
        }
    };

    std::shared_ptr<const tables::SpecTables> tables_;
    CodeIndex<::cb::tables::LobbyDungeonRow> lobbyDungeons_;
    // (LobbyCode, Floor) -> row; the codes are views into the rows.
    std::unordered_map<std::pair<std::string_view, int32_t>, const ::cb::tables::LobbyDungeonFloorRow*, FloorKeyHash>
        lobbyFloors_;
    std::unordered_map<std::string_view, int32_t, tables::SpecKeyHash, tables::SpecKeyEqual> lobbyMaxFloors_;
    std::unordered_map<int32_t, const ::cb::tables::TrainingRow*, tables::SpecKeyHash> trainings_;
    std::unordered_map<int32_t, const ::cb::tables::TrainingAdvanceRow*, tables::SpecKeyHash> trainingAdvances_;
    std::shared_ptr<const std::vector<const ::cb::tables::TrainingAdvanceRow*>> trainingAdvancesSorted_;
};

}  // namespace cb::catalog
