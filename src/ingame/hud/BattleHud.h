#pragma once
// The battle's HUD on the in-game scene: the creatures' buff bars and the relic bar. It makes
// the bars the battle context asks for (its IBuffBarFactory), keeps them in "UIRoot/HUD/BuffBars"
// and stands each under its creature's card on the scene; the relic bar ("UIRoot/HUD/Relics",
// below the back button) mirrors the run's relics and re-reads their counters when the hero's
// buffs or the battle's dynamic counts change; the turn banner shows the battle's turn while a
// battle runs; the shield and stat panels follow the hero's numbers; the special-card stacks
// follow the run's special cards and the card table's actor; the log's toasts follow the
// battle log. It only reads the battle: it decides nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/base/Subscription.h"
#include "platform/base/Vector.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cb::domain {
class Creature;
class IBuffBar;
class IBuffBarFactory;
}  // namespace cb::domain
namespace cb::platform::engine {
class World;
}  // namespace cb::platform::engine
namespace cb::run {
class HeadlessBattleContext;
}  // namespace cb::run

namespace cb::ingame {

class BattleLogButton;
class BuffBar;
class InGameSceneView;
class LogToastSpawner;
class PlayerShieldView;
class PlayerStatView;
class UIFloorProgress;
class UIIntrusion;
class UISpecialStack;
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
    // The stat panel's top-right corner from the canvas's top-right, below the map button.
    static constexpr Vector2 StatsAt{-40.0f, -190.0f};
    // The floor widget's centre and the wave boxes' from the canvas's top centre.
    static constexpr Vector2 FloorAt{0.0f, -170.0f};
    static constexpr Vector2 WavesAt{0.0f, -240.0f};
    static constexpr int WaveBoxes = 5;
    static constexpr float WaveStep = 56.0f;
    // The log button's top-left corner from the canvas's top-left, below the relic bar.
    static constexpr Vector2 LogButtonAt{40.0f, -320.0f};
    // The special-card stacks' right edge from the canvas's bottom-right corner.
    static constexpr Vector2 StacksAt{-40.0f, 190.0f};
    // Where the log's toasts start from the canvas's bottom centre, over the hand area.
    static constexpr Vector2 ToastsAt{0.0f, 150.0f};
    // The stats the panel lists, each with its caption's text key.
    static constexpr const char* StatCodes[] = {"Atk", "CriPercent", "Evas"};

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
    // The hero's stat panel; none before Awake or without "UIRoot/HUD".
    PlayerStatView* StatPanel() const { return stats_; }
    // The special-card stacks, which the battle's card table shows and hides; none before Awake
    // or without "UIRoot/HUD".
    UISpecialStack* SpecialStacks() const { return stacks_; }
    // The battle log's toasts; none before Awake or without "UIRoot/HUD".
    LogToastSpawner* Toasts() const { return toasts_; }
    // The map row reached and the room's waves, open while a battle runs; none before Awake or
    // without "UIRoot/HUD".
    UIFloorProgress* Floor() const { return floor_; }
    UIIntrusion* Waves() const { return waves_; }
    // Where the floor widget finds its dungeon icon: the address of a name's sprite in an icon
    // atlas (empty when the atlas has none), and the run's lobby dungeon icon name. Taken at the
    // next Serve; without them the widget shows no icon.
    using FloorIconLookup = std::function<std::string(std::string_view atlas, std::string_view name)>;
    void SetFloorIcons(FloorIconLookup icons, std::function<std::optional<std::string>()> lobbyDungeonIcon = {}) {
        floorIcons_ = std::move(icons);
        lobbyDungeonIcon_ = std::move(lobbyDungeonIcon);
    }
    // The button that opens the battle log; none before Awake or without "UIRoot/HUD".
    BattleLogButton* LogButton() const { return logButton_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    class Maker;
    void BuildStatPanel(platform::engine::World& world, platform::engine::GameObject& hud);
    void BuildFloorAndWaves(platform::engine::World& world, platform::engine::GameObject& hud);
    void CentreWaves();
    std::shared_ptr<Maker> maker_;
    platform::engine::GameObject* container_ = nullptr;
    InGameSceneView* view_ = nullptr;
    std::vector<platform::engine::Ref<BuffBar>> bars_;
    UIRelics* relics_ = nullptr;
    TurnBanner* banner_ = nullptr;
    PlayerShieldView* shield_ = nullptr;
    PlayerStatView* stats_ = nullptr;
    UISpecialStack* stacks_ = nullptr;
    LogToastSpawner* toasts_ = nullptr;
    BattleLogButton* logButton_ = nullptr;
    UIFloorProgress* floor_ = nullptr;
    UIIntrusion* waves_ = nullptr;
    FloorIconLookup floorIcons_;
    std::function<std::optional<std::string>()> lobbyDungeonIcon_;
    bool battleShown_ = false;
    run::HeadlessBattleContext* context_ = nullptr;
    // Cancelled when the context goes: from then on the HUD no longer reaches it.
    platform::async::CancellationToken contextLifetime_;
    std::vector<Subscription> counterSources_;
};

}  // namespace cb::ingame
