/*
 * Settles which event a room plays and works out the seed for playing it. ResolveAsync tries the
 * pinned code first, then draws from a source list, loads the drawn code through MysteryLookup and
 * only then records it in the session. The session carries the pins, the enter-once codes and the
 * last mystery code from room to room, so earlier rooms can influence later draws.
 */
#include "domain/graph/mystery/MysteryRoomEvent.h"

#include <optional>
#include <string>
#include <vector>

#include "domain/context/IEnemyField.h"
#include "domain/creature/IBattleContext.h"
#include "domain/dungeon/DungeonRandom.h"
#include "domain/dungeon/MysteryRoomPicker.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "domain/dungeon/RoomType.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "domain/graph/mystery/MysteryModePool.h"
#include "domain/graph/mystery/MysteryRoomSeed.h"

namespace cb::domain {

// The node, session and context are raw pointers used across the awaits, so the caller must keep
// them alive until the task ends.
platform::async::Task<std::shared_ptr<MysteryDefinition>> MysteryRoomEvent::ResolveAsync(const MapNode* node, ProceduralMapSession* session,
                                                                                const Campaign* campaign, int32_t chapterIndex,
                                                                                IBattleContext* context, platform::async::CancellationToken ct) {
    if (!node || !session || !session->Map()) co_return nullptr;
    const bool mysteryRoom = MapRoomTypeMapper::ToEffectiveMapRoomType(node) == MapRoomType::Mystery;
    if (const std::optional<std::string> pinned = session->GetPinnedMysteryCodeName(node->Id())) {
        auto looking = MysteryLookup::MysteryAsync(*pinned, context, ct);
        std::shared_ptr<MysteryDefinition> definition = co_await std::move(looking);
        // A pinned code that does not load falls through to a fresh draw, and a drawn event that
        // loads is then pinned for the same node.
        if (definition) {
            if (mysteryRoom) session->SetLastMysteryCode(*pinned);
            co_return definition;
        }
    }
    const bool authored = !node->RoomCodes.empty();
    // Authored codes bypass Candidates, so its gold filter and chapter rule do not apply to them.
    const std::optional<std::vector<std::string>> source =
        authored ? std::optional<std::vector<std::string>>(node->RoomCodes) : MysteryModePool::Candidates(node, campaign, chapterIndex, context);
    if (!source) co_return nullptr;
    const std::string exclude = !authored && mysteryRoom ? session->LastMysteryCode().value_or("") : "";
    const std::optional<std::string> code =
        MysteryRoomPicker::Pick(&*source, &session->CreatedEnterOnceCodes(), exclude, session->Map()->EncounterSeed(), node->Id());
    if (!code) co_return nullptr;
    auto looking = MysteryLookup::MysteryAsync(*code, context, ct);
    std::shared_ptr<MysteryDefinition> definition = co_await std::move(looking);
    // Leaving before the writes below means a failed load neither pins the node nor uses up an
    // enter-once event.
    if (!definition) co_return nullptr;
    session->PinMysteryRoom(node->Id(), *code);
    if (definition->EnterOnce) session->MarkCreatedEnterOnce(*code);
    if (mysteryRoom) session->SetLastMysteryCode(*code);
    co_return definition;
}

int32_t MysteryRoomEvent::RoomSeed(const IBattleContext* context, const MysteryDefinition* definition) {
    const IEnemyField* walker = context ? context->GameProceduralMapHandler() : nullptr;
    const ProceduralMapSession* session = walker ? walker->Session() : nullptr;
    const DungeonRandom* random = context ? context->DungeonRandom() : nullptr;
    const int32_t visited = session ? static_cast<int32_t>(session->VisitedNodeIds().size()) : 0;
    const int32_t master = random ? random->MasterSeed() : 0;
    if (definition && !definition->CodeName.empty()) return MysteryRoomSeed::Compute(visited, master, definition->CodeName);
    // Unsigned multiplication wraps, where signed overflow would be undefined. With 3 visited
    // nodes and master seed 10, 23757 ^ 10 gives 23751.
    return static_cast<int32_t>((static_cast<uint32_t>(visited) * 7919u) ^ static_cast<uint32_t>(master));
}

}  // namespace cb::domain
