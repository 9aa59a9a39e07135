#pragma once
// The battle intro: a pooled object whose animator plays one clip chosen by the room's type as
// a battle starts ("Basic" for a monster room, "Elite", "Boss"; any other room plays nothing).
// The intro only shows: nothing waits on it, so a watched battle runs as the headless one. It
// stands down by itself (inactive, out of use) once its animator is back in its resting state,
// so its holder can hand it out again for the next battle.

#include <cstdint>
#include <string>

#include "core/pool/Poolable.h"

namespace cb::core {
class AniController;
}  // namespace cb::core
namespace cb::domain {
enum class MapRoomType : int32_t;
}  // namespace cb::domain
namespace cb::platform::anim {
class Animator;
}  // namespace cb::platform::anim

namespace cb::ingame {

class Battle final : public platform::engine::CloneableComponent<Battle, core::Poolable> {
public:
    static constexpr const char* Key = "Battle";
    // The animator's resting state, which every intro clip goes back to.
    static constexpr const char* RestState = "Idle";

    Battle() = default;
    // A copy keeps the trigger names; it finds its own animator when it wakes.
    Battle(const Battle& other);

    // Sets the trigger of the room's type; nothing for a room that is not a battle of one of
    // the three kinds.
    void StartBattle(domain::MapRoomType roomType);
    // The trigger StartBattle sets for the type; empty for the others.
    const std::string* TriggerFor(domain::MapRoomType roomType) const;
    // The trigger set last (empty before any or after a room that plays nothing).
    const std::string& LastTrigger() const { return lastTrigger_; }
    // An intro set going and not yet back in its resting state.
    bool IsPlaying() const { return playing_; }

    platform::anim::Animator* battleAnimator = nullptr;
    std::string _baseAnimation = "Basic";
    std::string _eliteAnimation = "Elite";
    std::string _bossAnimation = "Boss";

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    core::AniController* _battleAniController = nullptr;
    std::string lastTrigger_;
    bool playing_ = false;
    // Frames seen since the trigger: the animator takes it at its next update.
    int framesSinceTrigger_ = 0;
};

}  // namespace cb::ingame
