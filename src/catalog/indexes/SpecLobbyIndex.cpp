/*
 * Turns the loaded tables into lookups for lobby dungeons, their floors and the training rows, and
 * picks the display texts of such rows. Build fills the maps with pointers into the tables it
 * keeps alive through tables_, so the queries copy no row until difficulty or graph code is asked
 * for. Those two go through LobbyDungeonFloor and share its answer for an unknown floor. The text
 * functions are static, need no Build and work from the row passed in.
 */
#include "catalog/indexes/SpecLobbyIndex.h"

#include <algorithm>

#include "text/language/ExtensionLocalization.h"
#include "text/language/LocalizationKey.h"

namespace cb::catalog {

// Starts with an empty list, not a null pointer, because TrainingTierCount dereferences it even
// before the first Build.
SpecLobbyIndex::SpecLobbyIndex()
    : trainingAdvancesSorted_(std::make_shared<const std::vector<const ::cb::tables::TrainingAdvanceRow*>>()) {}
SpecLobbyIndex::~SpecLobbyIndex() = default;

void SpecLobbyIndex::Build(std::shared_ptr<const tables::SpecTables> tables) {
    // The new tables are held before the indexes into the old ones are replaced.
    std::shared_ptr<const tables::SpecTables> previous = std::move(tables_);
    tables_ = std::move(tables);

    lobbyDungeons_.Rebuild(tables_ ? &tables_->LobbyDungeon.All() : nullptr,
                           [](const auto& r) -> std::string_view { return r.CodeName; });
    // The floor maps are keyed by views into the old rows, so they are emptied while previous
    // still holds those tables.
    lobbyFloors_.clear();
    lobbyMaxFloors_.clear();
    trainings_.clear();
    trainingAdvances_.clear();
    std::vector<const ::cb::tables::TrainingAdvanceRow*> sorted;
    if (tables_) {
        for (const auto& row : tables_->LobbyDungeonFloor.All()) {
            if (row.LobbyCode.empty()) continue;
            // When a code and floor repeat, the later row wins. The key may still view the earlier
            // row's text, which lives in the same tables.
            lobbyFloors_.insert_or_assign(std::pair<std::string_view, int32_t>(row.LobbyCode, row.Floor), &row);
            // A code's entry starts at 0 and only rises: floors 2, 5, 3 leave 5. Gaps don't
            // matter, and a code with only negative floors stays at 0.
            auto& highest = lobbyMaxFloors_.try_emplace(row.LobbyCode, 0).first->second;
            if (row.Floor > highest) highest = row.Floor;
        }
        for (const auto& row : tables_->Training.All()) trainings_.insert_or_assign(row.floor, &row);
        for (const auto& row : tables_->TrainingAdvance.All()) {
            trainingAdvances_.insert_or_assign(row.id, &row);
            sorted.push_back(&row);
        }
        // Ids 2, 1, 2 become 1, 2, 2 here, while the map above keeps just the last row with id 2.
        // The tier count can therefore exceed the number of distinct ids.
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    }
    // A caller still holding the former list keeps the vector alive, but not the rows it points
    // to.
    trainingAdvancesSorted_ = std::make_shared<const std::vector<const ::cb::tables::TrainingAdvanceRow*>>(std::move(sorted));
    // Released last, once no index refers to the old rows.
    previous.reset();
}

const ::cb::tables::LobbyDungeonFloorRow* SpecLobbyIndex::LobbyDungeonFloor(std::string_view codeName,
                                                                         int32_t floor) const {
    if (codeName.empty()) return nullptr;
    const auto it = lobbyFloors_.find({codeName, floor});
    return it == lobbyFloors_.end() ? nullptr : it->second;
}

int32_t SpecLobbyIndex::LobbyDungeonMaxFloor(std::string_view codeName) const {
    if (codeName.empty()) return 0;
    const auto it = lobbyMaxFloors_.find(codeName);
    return it == lobbyMaxFloors_.end() ? 0 : it->second;
}

cb::domain::DungeonDifficulty SpecLobbyIndex::LobbyDungeonDifficulty(std::string_view codeName, int32_t floor) const {
    cb::domain::DungeonDifficulty d;
    const auto* row = LobbyDungeonFloor(codeName, floor);
    if (row == nullptr) return d;
    d.BasicHp = row->BasicHp;
    d.BasicAtk = row->BasicAtk;
    d.StageHpMul = row->StageHpMul;
    d.StageAtkMul = row->StageAtkMul;
    d.StageOffset = 0.0f;
    d.BaseHpMul = row->BaseHpMul;
    d.BaseAtkMul = row->BaseAtkMul;
    d.EliteHpMul = row->EliteHpMul;
    d.EliteAtkMul = row->EliteAtkMul;
    d.BossHpMul = row->BossHpMul;
    d.BossAtkMul = row->BossAtkMul;
    return d;
}

// An existing row with an empty DungeonCode gives an empty string, which differs from the none of
// a missing row.
std::optional<std::string> SpecLobbyIndex::LobbyDungeonGraphCode(std::string_view codeName, int32_t floor) const {
    const auto* row = LobbyDungeonFloor(codeName, floor);
    if (row == nullptr) return std::nullopt;
    return row->DungeonCode;
}

const ::cb::tables::TrainingRow* SpecLobbyIndex::Training(int32_t floor) const {
    const auto it = trainings_.find(floor);
    return it == trainings_.end() ? nullptr : it->second;
}

const ::cb::tables::TrainingAdvanceRow* SpecLobbyIndex::TrainingAdvance(int32_t id) const {
    const auto it = trainingAdvances_.find(id);
    return it == trainingAdvances_.end() ? nullptr : it->second;
}

// ---- Localized texts ----

std::optional<std::string> SpecLobbyIndex::DisplayNameOf(const ::cb::tables::LobbyDungeonRow* dungeon) {
    if (dungeon == nullptr) return std::nullopt;
    // The key's table word is "Dungeon", not the sheet's name.
    const std::string key = "Dungeon." + dungeon->CodeName + ".DisplayName";
    // The row's own DisplayName goes along as the fallback text.
    return cb::text::LocalizeOrValue(key, dungeon->DisplayName);
}

std::optional<std::string> SpecLobbyIndex::DisplayNameOf(const ::cb::tables::TrainingAdvanceRow* row) {
    if (row == nullptr) return std::nullopt;
    // The id is the only key part, so rows sharing an id share a key.
    const auto key = cb::text::LocalizationKey::For(TrainingAdvanceTable, "advancement", {std::to_string(row->id)});
    return cb::text::LocalizeOrValue(key.value_or(""), row->advancement);
}

std::optional<std::string> SpecLobbyIndex::DisplayNameOf(const ::cb::tables::EnemyBehaviorInfoRow* info) {
    if (info == nullptr) return std::nullopt;
    const auto key = cb::text::LocalizationKey::For(EnemyBehaviorInfoTable, "DisplayName", {info->CodeName});
    return cb::text::LocalizeOrValue(key.value_or(""), info->DisplayName);
}

std::optional<std::string> SpecLobbyIndex::DescriptionOf(const ::cb::tables::EnemyBehaviorInfoRow* info) {
    if (info == nullptr) return std::nullopt;
    const auto key = cb::text::LocalizationKey::For(EnemyBehaviorInfoTable, "Description", {info->CodeName});
    return cb::text::LocalizeOrValue(key.value_or(""), info->Description);
}

}  // namespace cb::catalog
