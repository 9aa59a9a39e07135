/*
 * Narrows the graph database down to the event codes one room may draw. The node overload works
 * out the room type, the context overload fetches the database and the switches for gold and
 * expansion, and the last overload does the choosing through Collect and Sorted without needing a
 * context. No result and an empty list differ: the first means no node, no database or a room type
 * without a pool, the second a pool in which no graph qualified.
 */
#include "domain/graph/mystery/MysteryModePool.h"

#include <algorithm>
#include <memory>

#include "domain/context/IEnemyField.h"
#include "domain/context/IIODatabaseService.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/Campaign.h"
#include "domain/dungeon/RoomType.h"
#include "domain/graph/mystery/DungeonGold.h"
#include "domain/graph/mystery/MysteryGraphDatabase.h"

namespace cb::domain {

MysteryModePool::CodeList MysteryModePool::Candidates(const MapNode* node, const Campaign* campaign, int32_t chapterIndex,
                                                      const IBattleContext* context) {
    if (!node) return std::nullopt;
    return CandidatesFor(MapRoomTypeMapper::ToEffectiveMapRoomType(node), campaign, chapterIndex, context);
}

MysteryModePool::CodeList MysteryModePool::CandidatesFor(MapRoomType roomType, const Campaign* campaign, int32_t chapterIndex,
                                                         const IBattleContext* context) {
    const IEnemyField* walker = context ? context->GameProceduralMapHandler() : nullptr;
    const bool allowGold = walker ? walker->RunUsesGold() : true;
    const IIODatabaseService* configs = context ? context->IODatabase() : nullptr;
    // The shared pointer is held for the whole call because the overload below works on the raw
    // pointer.
    const std::shared_ptr<const MysteryGraphDatabase> database = configs ? configs->MysteryGraphDatabase() : nullptr;
    if (!database) return std::nullopt;
    return CandidatesFor(roomType, database.get(), AllowExpand(campaign, chapterIndex), allowGold);
}

MysteryModePool::CodeList MysteryModePool::CandidatesFor(MapRoomType roomType, const MysteryGraphDatabase* database, bool allowExpand,
                                                         bool allowGold) {
    if (!database) return std::nullopt;
    std::vector<std::string> codes;
    switch (roomType) {
        case MapRoomType::Rest: codes = Collect(*database, MysteryRoomMode::Rest, allowGold); break;
        case MapRoomType::Treasure: codes = Collect(*database, MysteryRoomMode::Treasure, allowGold); break;
        case MapRoomType::Mystery: {
            codes = Collect(*database, MysteryRoomMode::Default, allowGold);
            if (allowExpand) {
                std::vector<std::string> expand = Collect(*database, MysteryRoomMode::Expand, allowGold);
                codes.insert(codes.end(), expand.begin(), expand.end());
            }
            break;
        }
        default: return std::nullopt;
    }
    // Sorted returns a reference to the local list, so the returned optional holds its own copy.
    return Sorted(codes);
}

bool MysteryModePool::AllowExpand(const Campaign* campaign, int32_t chapterIndex) {
    if (!campaign || chapterIndex < 0) return false;
    // Signed 64-bit arithmetic keeps an empty campaign right: size 0 gives -1 and no index passes,
    // where an unsigned size would wrap to a huge bound. With 3 chapters, indexes 0 and 1 pass and
    // 2 does not.
    return static_cast<int64_t>(chapterIndex) < static_cast<int64_t>(campaign->ChapterCodes().size()) - 1;
}

std::vector<std::string> MysteryModePool::Collect(const MysteryGraphDatabase& database, MysteryRoomMode mode, bool allowGold) {
    std::vector<std::string> codes;
    for (const auto& graph : database.Graphs()) {
        // An unnamed graph is dropped as well, since its name is the code that the pool hands out.
        if (!graph || graph->Name.empty() || graph->Settings().RoomMode != mode) continue;
        if (!allowGold && DungeonGold::TouchesGold(&database, graph->Name)) continue;
        codes.push_back(graph->Name);
    }
    return codes;
}

std::vector<std::string>& MysteryModePool::Sorted(std::vector<std::string>& codes) {
    // Ordinal order: std::string compares code unit by code unit (the codes are ASCII).
    std::sort(codes.begin(), codes.end());
    return codes;
}

}  // namespace cb::domain
