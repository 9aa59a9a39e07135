#pragma once
// The battle's HUD on the in-game scene: today the creatures' buff bars. It makes the bars the
// battle context asks for (its IBuffBarFactory), keeps them in "UIRoot/HUD/BuffBars" and stands
// each under its creature's card on the scene. It only reads the battle: the bars follow the
// creatures' events and decide nothing.

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class Creature;
class IBuffBar;
class IBuffBarFactory;
}  // namespace cb::domain
namespace cb::run {
class HeadlessBattleContext;
}  // namespace cb::run

namespace cb::ingame {

class BuffBar;
class InGameSceneView;

class BattleHud final : public platform::engine::Component {
public:
    // How far below its card's lower edge a bar's centre stands.
    static constexpr float BarGap = 44.0f;

    BattleHud();
    ~BattleHud() override;

    // Makes the context's bars from now on and gives a bar to each creature that already stands
    // (the hero, the buddies, the enemies).
    void Serve(run::HeadlessBattleContext& context);
    // A new unbound bar under the HUD; none before Awake.
    domain::IBuffBar* CreateBuffBar();
    // The bars standing now, in the order they were made.
    std::vector<BuffBar*> Bars() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    class Maker;
    std::shared_ptr<Maker> maker_;
    platform::engine::GameObject* container_ = nullptr;
    InGameSceneView* view_ = nullptr;
    std::vector<platform::engine::Ref<BuffBar>> bars_;
};

}  // namespace cb::ingame
