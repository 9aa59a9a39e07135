/*
 * Finds the hint cards of a dungeon and hands them out as a shared read-only map. The overloads
 * taking a battle context look up its current chapter dungeon and defer to the one taking a
 * dungeon, which returns this thread's single cached map or builds a new one through
 * AppendHintCards.
 */
#include "battle/stage/DungeonHintCardIndex.h"

#include "catalog/lookup/SpecLookup.h"
#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonData.h"

namespace cb::battle {
namespace {

struct HintCache {
    const catalog::SpecLookup* Lookup = nullptr;
    std::string ScenarioId;
    std::shared_ptr<const HintCardMap> Cached;
};

HintCache& Cache() {
    thread_local HintCache state;
    return state;
}

const std::shared_ptr<const HintCardMap>& EmptyHints() {
    static const std::shared_ptr<const HintCardMap> empty = std::make_shared<const HintCardMap>();
    return empty;
}

}  // namespace

std::string_view HintCardMap::BehaviorOf(std::string_view card) const {
    // The map's transparent comparison finds the view without making a string; the returned view
    // points into this map and lasts no longer than it.
    const auto found = BehaviorByCard.find(card);
    return found == BehaviorByCard.end() ? std::string_view{} : std::string_view(found->second);
}

std::shared_ptr<const HintCardMap> DungeonHintCardIndex::Get(const domain::DungeonData* dungeon, const catalog::SpecLookup* lookup) {
    if (!dungeon || dungeon->DeterministicId.empty() || !lookup) return EmptyHints();
    HintCache& cache = Cache();
    // Tables are compared by address and the dungeon by id alone, so a change of content behind
    // the same two keys shows only after ResetStatics.
    if (cache.Cached && cache.Lookup == lookup && cache.ScenarioId == dungeon->DeterministicId) return cache.Cached;
    // Filled apart from the cache, so a throw while rows are read leaves the former entry as it
    // was.
    auto built = std::make_shared<HintCardMap>();
    AppendHintCards(*lookup, dungeon->BehaviorInfoCodes, *built);
    cache.Lookup = lookup;
    cache.ScenarioId = dungeon->DeterministicId;
    // Callers still holding the former map keep it alive through their own pointer.
    cache.Cached = std::move(built);
    return cache.Cached;
}

std::shared_ptr<const HintCardMap> DungeonHintCardIndex::Get(const domain::IBattleContext* context, const catalog::SpecLookup* lookup) {
    const domain::IEnemyField* field = context ? context->GameProceduralMapHandler() : nullptr;
    return Get(field ? field->CurrentChapterDungeon() : nullptr, lookup);
}

std::vector<std::string> DungeonHintCardIndex::Codes(const domain::IBattleContext* context, const catalog::SpecLookup* lookup) {
    return Get(context, lookup)->Codes;
}

void DungeonHintCardIndex::AppendHintCards(const catalog::SpecLookup& lookup, const std::vector<std::string>& behaviorInfoCodes,
                                           HintCardMap& map) {
    for (const std::string& code : behaviorInfoCodes) {
        const tables::EnemyBehaviorInfoRow* row = lookup.EnemyBehaviorInfo(code);
        if (!row) continue;
        for (const auto& card : row->HintCard) {
            const std::string_view cardCode(card);
            // If behaviour A lists X and Y, and B lists Y and Z, Codes becomes X, Y, Z and Y stays
            // with A; the test also keeps Codes free of duplicates and in step with the map.
            if (cardCode.empty() || map.Contains(cardCode)) continue;
            map.BehaviorByCard.emplace(std::string(cardCode), std::string(row->CodeName));
            map.Codes.emplace_back(cardCode);
        }
    }
}

void DungeonHintCardIndex::ResetStatics() { Cache() = HintCache{}; }

}  // namespace cb::battle
