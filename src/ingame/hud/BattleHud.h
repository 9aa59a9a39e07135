#pragma once
// The battle's HUD on the in-game scene: the creatures' buff bars and the relic bar. It makes
// the bars the battle context asks for (its IBuffBarFactory), keeps them in "UIRoot/HUD/BuffBars"
// and stands each under its creature's card on the scene; the relic bar ("UIRoot/HUD/Relics",
// below the back button) mirrors the run's relics and re-reads their counters when the hero's
// buffs or the battle's dynamic counts change; the turn banner shows the battle's turn while a
// battle runs; the shield panel follows the hero's shield. It only reads the battle: it decides nothing.

#include <memory>
#include <vector>

#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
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
class PlayerShieldView;
class TurnBanner;
class UIRelics;

class BattleHud final : public platform::engine::Component {
public:
    // How far below its card's lower edge a bar's centre stands.
    static constexpr float BarGap = 44.0f;
    // The relic bar's top-left corner from the canvas's top-left, below the back button.
    static constexpr Vector2 RelicsAt{40.0f, -190.0f};
    // The turn banner's centre from the canvas's centre, between the two rows of cards.
    static constexpr Vector2 BannerAt{0.0f, 25.0f};
    // The shield panel's centre from the canvas's centre, left of the hero's row.
    static constexpr Vector2 ShieldAt{-440.0f, -330.0f};

    BattleHud();
    ~BattleHud() override;

    // Makes the context's bars from now on and gives a bar to each creature that already stands
    // (the hero, the buddies, the enemies).
    void Serve(run::HeadlessBattleContext& context);
    // A new unbound bar under the HUD; none before Awake.
    domain::IBuffBar* CreateBuffBar();
    // The bars standing now, in the order they were made.
    std::vector<BuffBar*> Bars() const;
    // The relic bar; none before Awake or without "UIRoot/HUD".
    UIRelics* Relics() const { return relics_; }
    // The turn banner; none before Awake or without "UIRoot/HUD".
    TurnBanner* Banner() const { return banner_; }
    // The hero's shield panel; none before Awake or without "UIRoot/HUD".
    PlayerShieldView* Shield() const { return shield_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    class Maker;
    std::shared_ptr<Maker> maker_;
    platform::engine::GameObject* container_ = nullptr;
    InGameSceneView* view_ = nullptr;
    std::vector<platform::engine::Ref<BuffBar>> bars_;
    UIRelics* relics_ = nullptr;
    TurnBanner* banner_ = nullptr;
    PlayerShieldView* shield_ = nullptr;
    run::HeadlessBattleContext* context_ = nullptr;
    std::vector<Subscription> counterSources_;
};

}  // namespace cb::ingame
