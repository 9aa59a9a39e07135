#pragma once
// The intro a watched battle shows as it starts: the scene makes its intro object from its
// intro reference and starts it for the room's type. Nothing waits on it and nothing it does
// reaches the rules, so a battle plays the same whether an intro is bound or not (headless:
// none).

#include <cstdint>

namespace cb::domain {
enum class MapRoomType : int32_t;
}  // namespace cb::domain

namespace cb::run {

class IBattleIntro {
public:
    virtual ~IBattleIntro() = default;
    virtual void StartBattle(domain::MapRoomType roomType) = 0;
};

}  // namespace cb::run
