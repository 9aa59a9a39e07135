#pragma once
// The watched run's battle intro (run::IBattleIntro): the intro objects made from the scene's
// intro reference, held as their pool. Each battle hands out one that is not in use (made when
// none is free), activates it and starts it for the room's type; it stands down by itself once
// its clip has ended and is handed out again for a later battle.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Ref.h"
#include "run/controller/IBattleIntro.h"

namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine

namespace cb::ingame {

class Battle;

class BattleIntroSpawner final : public run::IBattleIntro {
public:
    // Makes one intro object from the intro reference (none: the reference is missing).
    using Maker = std::function<platform::engine::GameObject*()>;
    // The intro document the scene makes its intro objects from.
    static constexpr const char* IntroRef = "Common/Battle";

    explicit BattleIntroSpawner(Maker make) : make_(std::move(make)) {}

    void StartBattle(domain::MapRoomType roomType) override;

    // The intro handed out last (none before the first battle, or after it was destroyed).
    Battle* Last() const { return last_.Get(); }
    // How many intro objects were made.
    int32_t Made() const { return made_; }

private:
    Battle* TakeIdle();

    Maker make_;
    std::vector<platform::engine::Ref<Battle>> pool_;
    platform::engine::Ref<Battle> last_;
    int32_t made_ = 0;
};

}  // namespace cb::ingame
