/*
 * Reuses battle intro objects through a pool of weak references: TakeIdle finds a free one or
 * makes it, and StartBattle restarts it and marks it as in use.
 */
#include "ingame/hud/BattleIntroSpawner.h"

#include <algorithm>

#include "ingame/hud/Battle.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace cb::ingame {

Battle* BattleIntroSpawner::TakeIdle() {
    // Intros destroyed elsewhere leave empty references, dropped before the search.
    std::erase_if(pool_, [](const platform::engine::Ref<Battle>& held) { return !held; });
    for (const auto& held : pool_)
        if (Battle* battle = held.Get(); battle && !battle->IsUsing()) return battle;
    if (!make_) return nullptr;
    platform::engine::GameObject* made = make_();
    if (!made) {
        log::Error("[BattleIntro] the intro reference made no object");
        return nullptr;
    }
    // Counts each object made, even one destroyed just below for lacking the component.
    ++made_;
    Battle* battle = made->GetComponent<Battle>();
    if (!battle) {
        log::Error("[BattleIntro] \"" + made->Name() + "\" has no Battle component; it is destroyed");
        made->GetWorld().Destroy(*made);
        return nullptr;
    }
    pool_.emplace_back(battle);
    return battle;
}

void BattleIntroSpawner::StartBattle(domain::MapRoomType roomType) {
    Battle* battle = TakeIdle();
    // No intro could be had, so none is played and last_ keeps its earlier value.
    if (!battle) return;
    platform::engine::GameObject& go = battle->GetGameObject();
    // Deactivated first, so that a hand-out always starts the object afresh.
    go.SetActive(false);
    go.SetActive(true);
    // Marked before it starts, so TakeIdle passes over it from here on.
    battle->SetIsUsing(true);
    battle->StartBattle(roomType);
    last_ = battle;
}

}  // namespace cb::ingame
