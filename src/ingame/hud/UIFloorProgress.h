#pragma once
// Two small widgets of the in-run screen during a battle. UIFloorProgress: the map row reached out
// of the map's rows ("3/12") with the run's dungeon icon, shown only while a battle is open and
// the map has rows. UIIntrusion: in a room with more than one enemy wave, one box per wave, the
// cleared ones marked "Clear" and the last graded by the room ("Boss", "Epic" or "Normal").

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Subscription.h"
#include "platform/engine/Component.h"

namespace cb::domain {
class MapNode;
}  // namespace cb::domain
namespace cb::platform::ui {
class Image;
class Label;
}  // namespace cb::platform::ui
namespace cb::run {
class GameProceduralMapHandler;
}  // namespace cb::run
namespace cb::ui {
class UIStateBinder;
}  // namespace cb::ui

namespace cb::ingame {

class UIFloorProgress final : public platform::engine::Component {
public:
    static constexpr std::string_view ICON_ATLAS = "UIIcon";
    static constexpr std::string_view CAMPAIGN_ICON = "Campaign";
    // The address of a name's sprite in the icon atlas; empty when the atlas has no such sprite.
    using IconLookup = std::function<std::string(std::string_view atlas, std::string_view name)>;

    // The icons of the atlases built into a content folder ("<atlas>.atlas.json"), each atlas
    // read once, at its first question: a name's address when its atlas has the sprite.
    static IconLookup BuiltAtlasIcons(std::string contentDir);

    // The largest row among the current map's nodes + 1; 0 without a map or nodes.
    static int32_t TotalRows(const run::GameProceduralMapHandler& handler);

    // Where the walker, the icon atlas and the run's lobby dungeon icon come from.
    void Configure(std::function<run::GameProceduralMapHandler*()> handler, IconLookup icons,
                   std::function<std::optional<std::string>()> lobbyDungeonIcon);
    void SetParts(platform::engine::GameObject* root, platform::ui::Label* text, platform::ui::Image* icon);

    void Open();
    void Close();
    void Refresh();
    std::optional<std::string> ResolveIconName() const;
    bool IsShown() const;
    const platform::ui::Label* Text() const { return _text; }
    const platform::ui::Image* Icon() const { return _icon; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void TrySubscribe();
    void SetIcon();

    platform::engine::GameObject* _root = nullptr;
    platform::ui::Label* _text = nullptr;
    platform::ui::Image* _icon = nullptr;
    run::GameProceduralMapHandler* _handler = nullptr;
    bool _inBattle = false;
    bool _iconSet = false;
    std::function<run::GameProceduralMapHandler*()> handlerSource_;
    IconLookup icons_;
    std::function<std::optional<std::string>()> lobbyIcon_;
    Subscription nodeChanged_;
};

class UIIntrusion final : public platform::engine::Component {
public:
    static constexpr const char* GRADE_NORMAL = "Normal";
    static constexpr const char* GRADE_EPIC = "Epic";
    static constexpr const char* GRADE_BOSS = "Boss";
    static constexpr const char* MARK_UNCLEAR = "Unclear";
    static constexpr const char* MARK_CLEAR = "Clear";

    struct WaveBox {
        platform::engine::GameObject* Root = nullptr;
        ui::UIStateBinder* Grade = nullptr;
        ui::UIStateBinder* Mark = nullptr;
    };

    static const char* LastBoxGrade(const domain::MapNode* node);

    void SetBoxes(std::vector<WaveBox> boxes) { _boxes = std::move(boxes); }
    const std::vector<WaveBox>& Boxes() const { return _boxes; }
    void SetHandlerSource(std::function<run::GameProceduralMapHandler*()> source) { handlerSource_ = std::move(source); }

    void Open();
    void Close();
    void Refresh();
    bool IsShown() const;

    void Awake() override;

private:
    void Hide();

    std::vector<WaveBox> _boxes;
    run::GameProceduralMapHandler* _handler = nullptr;
    std::function<run::GameProceduralMapHandler*()> handlerSource_;
    Subscription waveChanged_;
};

}  // namespace cb::ingame
