#pragma once
// The run map: the chapter's rooms, one point per map node placed by its grid row and its rank
// within the row, a line along every connection (the path walked so far light, the ways open from
// the room the run stands in gold, the rest dim), each room's icon for its state (passed, open
// for choice, ahead, highlighted through the legend), the room the run stands in ringed in gold,
// a vertical scroll view placed on the rooms open for choice, and the legend.
//
// In Select mode it is the run's path chooser for a person: ChooseAsync shows the map and ends
// when a tap chooses one of the offered rooms, after the chosen point's ring has filled and the
// map has faded out. A tap on a room that is not offered is refused: the map says why (passed
// already, or not linked to the room the run stands in) and nothing else changes. View mode
// shows the same map with its close button; taps on rooms are ignored there.
//
// A Select showing opens with what the run hands it (PrepareOpening): the chapter intro over the
// map while it scrolls from its top to the rooms open for choice, then the reveal of each special
// room pinned since the map was last shown; only then does it take taps.
//
// The map draws only what the session and the offered rooms say; it decides nothing about the
// run, so a run chosen through it plays as the headless run making the same choices.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "domain/dungeon/RoomIconConfig.h"
#include "domain/dungeon/RoomType.h"
#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "run/controller/IPathChooser.h"

namespace cb::domain {
class MapNode;
class ProceduralMapSession;
}  // namespace cb::domain
namespace cb::platform::engine {
class World;
}  // namespace cb::platform::engine
namespace cb::run {
class RunController;
}  // namespace cb::run
namespace cb::platform::ui {
class CanvasGroup;
class Label;
class RectTransform;
class ScrollRect;
}  // namespace cb::platform::ui

namespace cb::ingame {

class PathFindGuide;
class PathFindLine;
class PathFindPoint;

enum class PathFindMode : int32_t { Select = 0, View = 1 };

class UIProceduralMap final : public platform::engine::Component, public run::IPathChooser {
public:
    // Layout (reference pixels of the 1080 x 2160 screen).
    static constexpr float CellWidth = 200.0f;
    static constexpr float CellHeight = 220.0f;
    // The row height of a map of fewer than four rows.
    static constexpr float CellHeightSparse = 700.0f;
    static constexpr float PaddingTop = 100.0f;
    static constexpr float PaddingBottom = 100.0f;
    // The map leaves the scene's top bar (its back button) free and keeps the legend below.
    static constexpr float TopBar = 200.0f;
    static constexpr float LegendHeight = 240.0f;
    // The sorting order of the map's canvas: over the HUD, under the scene's popups.
    static constexpr int32_t SortingOrder = 50;
    // How far beyond the viewport's edges rooms and lines are still drawn.
    static constexpr float CullMargin = 150.0f;
    // Seconds of unscaled time the map takes to fade out after a choice.
    static constexpr float FadeOutSeconds = 0.35f;
    // The start node's icon, also every room's when its sprite is missing.
    static constexpr const char* StartIcon = "Map/Icon_Start";

    static constexpr const char* PassedKey = "Code.Map.RoomPassed";
    static constexpr const char* NotLinkedKey = "Code.Map.RoomNotLinked";
    static constexpr const char* CloseKey = "Code.Map.Close";

    // The chapter intro: the overlay fades in, holds and fades out (unscaled seconds) while the
    // map scrolls from its top to the rooms open for choice.
    static constexpr float IntroFadeIn = 0.4f;
    static constexpr float IntroHold = 1.0f;
    static constexpr float IntroFadeOut = 0.4f;
    static constexpr float IntroScrollDuration = 1.8f;
    // A pinned special room's reveal (scaled seconds): the map scrolls to it, waits, the room's
    // reveal plays, and the map holds on it.
    static constexpr float RevealDelay = 0.3f;
    static constexpr float RevealHold = 1.0f;
    static constexpr float RevealScrollDuration = 0.55f;

    // A map in a new root object of the world, with its canvas (screen size 1080 x 2160), hidden.
    static UIProceduralMap& Create(platform::engine::World& world, const domain::RoomIconConfig* icons);

    // ---- the path chooser
    platform::async::Task<domain::MapNode*> ChooseAsync(const domain::ProceduralMapSession& session,
                                                        const std::vector<domain::MapNode*>& offered,
                                                        platform::async::CancellationToken ct) override;
    // Whether a choice is awaited now (the map is up in Select mode and no room was tapped yet).
    // The opening (intro, reveals) plays first: the map takes no tap until it has ended.
    bool AwaitingChoice() const { return awaiting_; }
    void PrepareOpening(run::MapOpening opening) override { nextOpening_ = std::move(opening); }
    // Whether the opening presentation is playing (taps are ignored).
    bool Presenting() const { return presenting_; }
    // The intro overlay and its texts (the act caption is hidden for a single-chapter run).
    platform::engine::GameObject* IntroOverlay() const { return introBox_; }
    float IntroAlpha() const;
    const std::string& IntroActText() const;
    const std::string& IntroNameText() const;
    bool IntroActShown() const;
    // The rooms revealed in this showing's opening, in order.
    const std::vector<int32_t>& Revealed() const { return revealed_; }
    // The in-run screen's map button: the run's map in View mode until it is closed (or a choice
    // takes the map over). While the run waits for a choice the map is up already: nothing
    // changes. False when the run has no map.
    platform::async::Task<bool> ShowViewAsync(run::RunController& run, platform::async::CancellationToken ct);

    // ---- the screen
    // Fills the map from the session and shows it; `offered` are the rooms open for choice (in
    // View mode too, where they only look open). The session must outlive the showing.
    void UISet(const domain::ProceduralMapSession& session, const std::vector<domain::MapNode*>& offered, PathFindMode mode);
    void Hide();
    bool Shown() const;
    PathFindMode Mode() const { return mode_; }

    // The legend's highlight: a second call with the highlighted type clears it.
    void HighlightByRoomType(domain::RoomType type);
    void ClearHighlight();
    std::optional<domain::RoomType> HighlightedRoomType() const { return highlighted_; }

    // A tap on a point (what the points' tap handler calls).
    void OnClickPoint(PathFindPoint& point, domain::MapNode& node);
    // The room chosen in this showing, or none.
    domain::MapNode* SelectedNode() const { return selectedNode_; }
    // The rooms open for choice in this showing.
    const std::vector<domain::MapNode*>& Offered() const { return offered_; }
    // The last refusal's text (empty after a choice or a new showing).
    const std::string& Refusal() const;

    // ---- what the layout placed
    PathFindPoint* PointOf(int32_t nodeId) const;
    const std::vector<PathFindLine*>& Lines() const { return lines_; }
    size_t PointCount() const { return points_.size(); }
    float ContentHeight() const;
    float RowCellHeight() const { return rowCellHeight_; }
    float ViewportHeight() const;
    platform::ui::ScrollRect* ScrollView() const { return scroll_; }
    PathFindGuide* Guide() const { return guide_; }
    platform::engine::GameObject* CloseButton() const { return close_; }
    // The position within the content (its centre the origin) of a node at rank `index` of a
    // row of `rowSize` nodes.
    static float RowX(int32_t index, int32_t rowSize) { return CellWidth * (static_cast<float>(index) - (rowSize - 1) * 0.5f); }
    // Where the scroll view's vertical position (0 bottom, 1 top) puts the point's row in the
    // middle of the viewport; none when the content fits the viewport or there is no target.
    std::optional<float> TargetNormalized() const;

    void Update() override;

private:
    void Build(const domain::RoomIconConfig* icons);
    void Clear();
    void SetContentsSize();
    void SpawnPoints();
    void DrawLines();
    void ScrollToTarget();
    // Rooms and lines wholly outside the viewport are switched off while they are, so that the
    // frame draws only what can be seen.
    void Cull();
    void Refuse(const PathFindPoint& point);
    platform::async::Task<void> PlayOpeningAsync(run::MapOpening opening, platform::async::CancellationToken ct);
    platform::async::Task<void> PlayIntroAsync(const run::MapIntroInfo& intro, platform::async::CancellationToken ct);
    platform::async::Task<void> PlayRevealsAsync(const std::vector<int32_t>& ids, platform::async::CancellationToken ct);
    platform::async::Task<void> ScrollToPointAnimatedAsync(PathFindPoint* point, platform::async::CancellationToken ct);
    platform::async::Task<void> WaitScaledAsync(float seconds, platform::async::CancellationToken ct);
    std::optional<float> NormalizedFor(const PathFindPoint* point) const;
    void BuildIntro();
    static domain::PathIconState DetermineIconState(bool isCurrent, bool isVisited, bool isAvailable);

    const domain::RoomIconConfig* icons_ = nullptr;
    const domain::ProceduralMapSession* session_ = nullptr;
    std::vector<domain::MapNode*> offered_;
    PathFindMode mode_ = PathFindMode::Select;
    std::unordered_map<int32_t, PathFindPoint*> points_;
    std::vector<PathFindLine*> lines_;
    PathFindPoint* selectedPoint_ = nullptr;
    domain::MapNode* selectedNode_ = nullptr;
    // The answer of the choice awaited, kept apart from the screen's selection (a View showing
    // during the fade-out starts the screen afresh).
    domain::MapNode* chosen_ = nullptr;
    std::optional<domain::RoomType> highlighted_;
    float rowCellHeight_ = CellHeight;
    bool awaiting_ = false;
    bool presenting_ = false;
    run::MapOpening nextOpening_;
    std::vector<int32_t> revealed_;
    bool closing_ = false;
    float fadeElapsed_ = 0.0f;

    platform::ui::CanvasGroup* group_ = nullptr;
    platform::ui::ScrollRect* scroll_ = nullptr;
    platform::ui::RectTransform* viewport_ = nullptr;
    platform::ui::RectTransform* contents_ = nullptr;
    platform::engine::GameObject* lineParent_ = nullptr;
    platform::engine::GameObject* pointParent_ = nullptr;
    PathFindGuide* guide_ = nullptr;
    platform::engine::GameObject* close_ = nullptr;
    platform::engine::GameObject* reasonBox_ = nullptr;
    platform::ui::Label* reason_ = nullptr;
    platform::engine::GameObject* introBox_ = nullptr;
    platform::ui::CanvasGroup* introGroup_ = nullptr;
    platform::ui::Label* introAct_ = nullptr;
    platform::ui::Label* introName_ = nullptr;
    platform::ui::Sprite startSprite_;
};

}  // namespace cb::ingame
