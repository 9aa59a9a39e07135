/*
 * Shows a run's dungeon map as a full-screen canvas, built once and then refilled for each
 * showing. UISet is the single way in: it resets the state of the last showing, sizes the content,
 * spawns points and lines, and scrolls to the target. On top of it sit two coroutines, ChooseAsync
 * for picking a room and ShowViewAsync for looking only, which wait frame by frame on flags that
 * taps, Hide and Update change. A tap sets closing_, Update fades the map once the ring is done,
 * and Hide clears closing_, which lets ChooseAsync return. The scrolling steps move the same
 * scroll view and then call Cull, so that objects outside the viewport are switched off.
 */
#include "ingame/map/UIProceduralMap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>

#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapNode.h"
#include "domain/dungeon/ProceduralMapSession.h"
#include "ingame/map/PathFindGuide.h"
#include "ingame/map/PathFindLine.h"
#include "ingame/map/PathFindPoint.h"
#include "platform/async/Awaitables.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "run/controller/RunController.h"
#include "run/field/GameProceduralMapHandler.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::ingame {
namespace {

using domain::PathIconState;
using platform::ui::Color;

constexpr float kScreenWidth = 1080.0f;
constexpr float kScreenHeight = 2160.0f;
// Opaque: the software frame fills an opaque rectangle instead of blending it.
constexpr Color kBackdrop{0.06f, 0.07f, 0.10f, 1.0f};
// DrawLines tests the three line colours in this order, so a connection that is both walked and
// open is drawn as walked.
constexpr Color kLineWalked{0.78f, 0.81f, 0.88f, 0.95f};
constexpr Color kLineOpen{1.0f, 0.82f, 0.36f, 1.0f};
constexpr Color kLineAhead{0.34f, 0.37f, 0.46f, 0.75f};
constexpr Color kMapPlate{0.12f, 0.13f, 0.18f, 1.0f};
constexpr Color kReasonText{1.0f, 0.86f, 0.62f, 1.0f};
constexpr Color kIntroPlate{0.03f, 0.035f, 0.05f, 1.0f};
constexpr Color kIntroAct{1.0f, 0.82f, 0.36f, 1.0f};
constexpr Color kIntroName{0.95f, 0.96f, 1.0f, 1.0f};

// Eases in and out over 0 to 1: 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives 0.9375. The clamp
// matters because callers pass elapsed time over duration, which goes past 1 on the last frame;
// the movement then lands exactly on its target.
float InOutCubic(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u * 0.5f;
}

platform::engine::GameObject& Child(platform::engine::World& world, platform::engine::GameObject& parent, const char* name) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    platform::ui::RectTransform::Of(go);
    return go;
}

// Fills the parent's rectangle with the insets (left, bottom, right, top).
void Stretch(platform::engine::GameObject& go, float left, float bottom, float right, float top) {
    auto& rt = platform::ui::RectTransform::Of(go);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({left, bottom});
    // The maximum offset is measured from the parent's upper right corner, so insets are negated:
    // a top inset of 200 becomes -200.
    rt.SetOffsetMax({-right, -top});
}

platform::ui::Label& MakeLabel(platform::engine::World& world, platform::engine::GameObject& parent, Vector2 size, float fontSize) {
    platform::engine::GameObject& go = Child(world, parent, "Label");
    platform::ui::RectTransform::Of(go).SetSizeDelta(size);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    return label;
}

// The close button of View mode: a tap hides the map.
class MapCloseButton final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    explicit MapCloseButton(UIProceduralMap& map) : map_(map) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { map_.Hide(); }

private:
    // A plain reference is enough because the button sits on a child of the map's own object.
    UIProceduralMap& map_;
};

}  // namespace

// Build runs here, before the map is handed out, and sets the widget pointers that the other
// methods use without a null check. The object is switched off only after that, and UISet switches
// it on again.
UIProceduralMap& UIProceduralMap::Create(platform::engine::World& world, const domain::RoomIconConfig* icons) {
    platform::engine::GameObject& go = world.CreateGameObject("UIProceduralMap");
    platform::ui::RectTransform::Of(go);
    auto& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetScreenSize({kScreenWidth, kScreenHeight});
    canvas.SetSortingOrder(SortingOrder);
    auto& map = go.AddComponent<UIProceduralMap>();
    map.Build(icons);
    go.SetActive(false);
    return map;
}

// Children are created from back to front: backdrop, scroll view, legend, refusal plate, close
// button and finally the intro, which has to cover the rest. Keep that order when adding one.
void UIProceduralMap::Build(const domain::RoomIconConfig* icons) {
    icons_ = icons;
    startSprite_ = platform::ui::Sprite{StartIcon, {PathFindPoint::IconSize, PathFindPoint::IconSize}};
    platform::engine::World& world = GetWorld();
    platform::engine::GameObject& self = GetGameObject();
    group_ = &self.AddComponent<platform::ui::CanvasGroup>();

    // Below the top bar everything is the map's: taps there never reach the scene.
    platform::engine::GameObject& backdrop = Child(world, self, "Backdrop");
    Stretch(backdrop, 0, 0, 0, TopBar);
    backdrop.AddComponent<platform::ui::Image>().SetColor(kBackdrop);

    platform::engine::GameObject& scroll = Child(world, self, "Scroll");
    Stretch(scroll, 0, LegendHeight, 0, TopBar);
    viewport_ = &platform::ui::RectTransform::Of(scroll);
    scroll.AddComponent<platform::ui::Image>().SetColor(kBackdrop);  // takes the drags
    scroll.AddComponent<platform::ui::RectMask2D>();
    scroll_ = &scroll.AddComponent<platform::ui::ScrollRect>();
    scroll_->horizontal = false;
    scroll_->vertical = true;

    platform::engine::GameObject& contents = Child(world, scroll, "Contents");
    contents_ = &platform::ui::RectTransform::Of(contents);
    // Anchor and pivot are both at the top centre, so an anchored y of 0 means scrolled to the top
    // and y grows as the view moves down. Cull depends on this.
    contents_->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    contents_->SetPivot({0.5f, 1.0f});
    // The starting height equals the viewport's, 2160 - 200 - 240 = 1720. SetContentsSize replaces
    // it as soon as a map with nodes is shown.
    contents_->SetSizeDelta({kScreenWidth, kScreenHeight - TopBar - LegendHeight});
    scroll_->SetContent(contents_);
    scroll_->SetViewport(viewport_);
    // Covers movement by drag. The code that scrolls by itself also calls Cull directly.
    scroll_->onValueChanged = [this](Vector2) { Cull(); };
    // Both containers sit at the content's centre: positions are measured from there.
    lineParent_ = &Child(world, contents, "Lines");
    // Created after the lines' container so that the rooms lie over the ends of their lines.
    pointParent_ = &Child(world, contents, "Points");

    platform::engine::GameObject& guide = Child(world, self, "Guide");
    auto& guideRect = platform::ui::RectTransform::Of(guide);
    guideRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    guideRect.SetAnchoredPosition({0, LegendHeight * 0.5f});
    guide_ = &guide.AddComponent<PathFindGuide>();
    guide_->Build(icons_);
    guide_->Initialize([this](domain::RoomType type) { HighlightByRoomType(type); });

    platform::engine::GameObject& reason = Child(world, self, "Reason");
    auto& reasonRect = platform::ui::RectTransform::Of(reason);
    reasonRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    reasonRect.SetSizeDelta({1000, 90});
    reasonRect.SetAnchoredPosition({0, -(TopBar + 60)});
    auto& reasonPlate = reason.AddComponent<platform::ui::Image>();
    reasonPlate.SetColor(kMapPlate);
    // The plate hangs over the top of the scroll view, so it must let taps through to the rooms
    // beneath it.
    reasonPlate.SetRaycastTarget(false);
    reason_ = &MakeLabel(world, reason, {980, 80}, 30);
    reason_->SetColor(kReasonText);
    reasonBox_ = &reason;
    reason.SetActive(false);

    platform::engine::GameObject& close = Child(world, self, "Close");
    auto& closeRect = platform::ui::RectTransform::Of(close);
    closeRect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    closeRect.SetSizeDelta({180, 90});
    // The button shares this strip with the refusal plate. The two are not up together: a refusal
    // needs Select mode, the button is shown in View mode, and UISet hides the plate at each
    // showing.
    closeRect.SetAnchoredPosition({-130, -(TopBar + 60)});
    close.AddComponent<platform::ui::Image>().SetColor(kMapPlate);
    close.AddComponent<MapCloseButton>(*this);
    MakeLabel(world, close, {170, 80}, 34).SetText(text::Localize(CloseKey));
    close_ = &close;
    close.SetActive(false);
    BuildIntro();
}

void UIProceduralMap::BuildIntro() {
    platform::engine::World& world = GetWorld();
    // Over everything of the map, and taking every tap while it is shown.
    platform::engine::GameObject& intro = Child(world, GetGameObject(), "Intro");
    Stretch(intro, 0, 0, 0, TopBar);
    // The overlay has a canvas group of its own, so it can fade while the map's group keeps its
    // alpha.
    introGroup_ = &intro.AddComponent<platform::ui::CanvasGroup>();
    platform::engine::GameObject& band = Child(world, intro, "Band");
    auto& bandRect = platform::ui::RectTransform::Of(band);
    // Anchored across the full width at mid height, so a width delta of 0 means as wide as the
    // overlay, and 420 is the band's real height.
    bandRect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    bandRect.SetSizeDelta({0, 420});
    band.AddComponent<platform::ui::Image>().SetColor(kIntroPlate);
    introAct_ = &MakeLabel(world, band, {1000, 90}, 46);
    introAct_->SetColor(kIntroAct);
    platform::ui::RectTransform::Of(introAct_->GetGameObject()).SetAnchoredPosition({0, 80});
    introName_ = &MakeLabel(world, band, {1000, 130}, 68);
    introName_->SetColor(kIntroName);
    platform::ui::RectTransform::Of(introName_->GetGameObject()).SetAnchoredPosition({0, -50});
    introBox_ = &intro;
    intro.SetActive(false);
}

// The group keeps its last alpha after the overlay is switched off, so the active flag is checked
// first.
float UIProceduralMap::IntroAlpha() const { return introBox_->ActiveSelf() ? introGroup_->Alpha() : 0.0f; }
const std::string& UIProceduralMap::IntroActText() const { return introAct_->Text(); }
const std::string& UIProceduralMap::IntroNameText() const { return introName_->Text(); }
bool UIProceduralMap::IntroActShown() const { return introAct_->GetGameObject().ActiveSelf(); }

platform::async::Task<domain::MapNode*> UIProceduralMap::ChooseAsync(const domain::ProceduralMapSession& session,
                                                                    const std::vector<domain::MapNode*>& offered,
                                                                    platform::async::CancellationToken ct) {
    // UISet comes first because it clears the previous selection and shows the map. The lines
    // after it reset only what belongs to the wait itself.
    UISet(session, offered, PathFindMode::Select);
    chosen_ = nullptr;
    awaiting_ = false;
    // Taking the opening out and leaving an empty one behind makes it play once; a later choice
    // without a new PrepareOpening starts straight away.
    run::MapOpening opening = std::exchange(nextOpening_, {});
    // A cancelled wait (the run ends) leaves the map hidden and waiting for nothing.
    struct Settle {
        UIProceduralMap& map;
        // Runs on every way out of the coroutine. After a normal choice Update has already hidden
        // the map and nothing is left to do. Cancelled during the opening, the wait or the fade,
        // it hides the map, but only in Select mode, so a View showing that took over the screen
        // stays up.
        ~Settle() {
            // Must be read before the two flags are cleared below, or a cancelled wait could not
            // be told from a finished one.
            const bool cancelled = map.awaiting_ || map.presenting_;
            map.awaiting_ = false;
            map.presenting_ = false;
            map.introBox_->SetActive(false);
            if (map.mode_ == PathFindMode::Select && (cancelled || map.closing_)) map.Hide();
        }
    } settle{*this};
    if (opening.Intro || !opening.Reveals.empty()) {
        auto play = PlayOpeningAsync(std::move(opening), ct);
        co_await play;
    }
    // Set only after the opening has ended; from here OnClickPoint stores its room in chosen_.
    awaiting_ = true;
    // The choice is made by the tap; the answer waits for the ring and the fade.
    while (!chosen_ || closing_) {
        auto frame = platform::async::NextFrame(ct);
        co_await frame;
    }
    co_return chosen_;
}

platform::async::Task<bool> UIProceduralMap::ShowViewAsync(run::RunController& run, platform::async::CancellationToken ct) {
    // A choice, its opening or its fade already has the map on screen. Filling it again would drop
    // that state, so the call reports success and leaves it alone.
    if (awaiting_ || presenting_ || closing_) co_return true;
    const domain::ProceduralMapSession* session = run.Field().Session();
    if (!session || !session->Map()) co_return false;
    UISet(*session, run.GetAvailableNextNodes(), PathFindMode::View);
    // A cancelled wait (the scene goes) closes the view.
    struct Close {
        UIProceduralMap& map;
        // Hides the map only if it is still in View mode. When a choice takes over, UISet has set
        // the mode to Select, the loop below ends, and the choice's map must stay visible.
        ~Close() {
            if (map.mode_ == PathFindMode::View) map.Hide();
        }
    } close{*this};
    while (Shown() && mode_ == PathFindMode::View) {
        auto frame = platform::async::NextFrame(ct);
        co_await frame;
    }
    co_return true;
}

// May be called while the map is already shown; everything from the last showing is dropped. The
// session is kept as a pointer, while the offered list is copied.
void UIProceduralMap::UISet(const domain::ProceduralMapSession& session, const std::vector<domain::MapNode*>& offered, PathFindMode mode) {
    session_ = &session;
    offered_ = offered;
    mode_ = mode;
    // SpawnPoints destroys the old points further down, so a pointer to one of them must not
    // survive. The highlight is simply reset for the same reason: the points that carried it are
    // going away.
    selectedPoint_ = nullptr;
    selectedNode_ = nullptr;
    highlighted_.reset();
    closing_ = false;
    fadeElapsed_ = 0.0f;
    // The last fade left the alpha at 0 and the tap switched interaction off, so both have to be
    // restored here.
    group_->SetAlpha(1.0f);
    group_->SetInteractable(true);
    group_->SetBlocksRaycasts(true);
    reasonBox_->SetActive(false);
    reason_->SetText({});
    introBox_->SetActive(false);
    revealed_.clear();
    close_->SetActive(mode == PathFindMode::View);
    GetGameObject().SetActive(true);
    // The order is fixed: points are placed from the content height, and the scroll target is
    // looked up among the spawned points.
    SetContentsSize();
    SpawnPoints();
    if (guide_) guide_->ShowHighlighted(std::nullopt);
    ScrollToTarget();
}

// Clearing closing_ is what releases a ChooseAsync whose room has been chosen. Points, session and
// selection stay in place until the next UISet, so SelectedNode still answers afterwards.
void UIProceduralMap::Hide() {
    closing_ = false;
    GetGameObject().SetActive(false);
}

bool UIProceduralMap::Shown() const { return GetGameObject().ActiveSelf(); }

const std::string& UIProceduralMap::Refusal() const { return reason_->Text(); }

float UIProceduralMap::ContentHeight() const { return contents_->SizeDelta().y; }

float UIProceduralMap::ViewportHeight() const { return viewport_->Size().y; }

PathFindPoint* UIProceduralMap::PointOf(int32_t nodeId) const {
    const auto found = points_.find(nodeId);
    return found == points_.end() ? nullptr : found->second;
}

// Ten rows give 220 * 10 + 200 = 2400, and three rows use the sparse cell and give 700 * 3 + 200 =
// 2300. Without a map or nodes the earlier size stays.
void UIProceduralMap::SetContentsSize() {
    const domain::DungeonMap* map = session_ ? session_->Map() : nullptr;
    if (!map || map->Nodes().empty()) return;
    int32_t lowest = map->Nodes().front()->GridY(), highest = lowest;
    for (const auto& node : map->Nodes()) {
        lowest = std::min(lowest, node->GridY());
        highest = std::max(highest, node->GridY());
    }
    // Counts the span of the grid, so empty rows take up space too: rows 0 and 5 alone make six.
    const int32_t rows = highest - lowest + 1;
    rowCellHeight_ = rows < 4 ? CellHeightSparse : CellHeight;
    contents_->SetSizeDelta({contents_->SizeDelta().x, rowCellHeight_ * static_cast<float>(rows) + PaddingTop + PaddingBottom});
}

// Visited wins over the other two, so a visited room shows as passed even when the run stands in
// it or it is offered again. The point receives the current and visited flags separately as well.
domain::PathIconState UIProceduralMap::DetermineIconState(bool isCurrent, bool isVisited, bool isAvailable) {
    if (isVisited) return PathIconState::Passed;
    if (isCurrent || isAvailable) return PathIconState::Current;
    return PathIconState::Upcoming;
}

void UIProceduralMap::Clear() {
    platform::engine::World& world = GetWorld();
    for (auto& [id, point] : points_) {
        // Switched off first so that old points and lines vanish at once, whenever the destruction
        // itself takes effect.
        point->GetGameObject().SetActive(false);
        world.Destroy(point->GetGameObject());
    }
    points_.clear();
    for (PathFindLine* line : lines_) {
        line->GetGameObject().SetActive(false);
        world.Destroy(line->GetGameObject());
    }
    lines_.clear();
}

// Replaces all points and lines. GridY sets the height, while GridX only decides the order within
// a row, so rooms in columns 0 and 5 of a two-room row still stand side by side.
void UIProceduralMap::SpawnPoints() {
    Clear();
    const domain::DungeonMap* map = session_ ? session_->Map() : nullptr;
    if (!map) return;
    platform::engine::World& world = GetWorld();
    std::unordered_set<int32_t> available;
    for (const domain::MapNode* node : offered_) available.insert(node->Id());
    const std::vector<int32_t>& visitedIds = session_->VisitedNodeIds();
    const std::unordered_set<int32_t> visited(visitedIds.begin(), visitedIds.end());
    const float contentHeight = ContentHeight();
    int32_t maxGridY = 0;
    for (const auto& node : map->Nodes()) maxGridY = std::max(maxGridY, node->GridY());
    // Each row sorted by its column, centred on x = 0.
    std::map<int32_t, std::vector<domain::MapNode*>> rows;
    for (const auto& node : map->Nodes()) rows[node->GridY()].push_back(node.get());
    std::unordered_map<int32_t, std::pair<int32_t, float>> rankAndX;
    for (auto& [gridY, row] : rows) {
        // The stable sort keeps the map's own order for nodes of the same column, so the layout
        // does not change between showings.
        std::stable_sort(row.begin(), row.end(), [](const domain::MapNode* a, const domain::MapNode* b) { return a->GridX() < b->GridX(); });
        // RowX centres the row: three rooms get x = -200, 0 and 200, two rooms get -100 and 100.
        for (size_t i = 0; i < row.size(); ++i)
            rankAndX[row[i]->Id()] = {static_cast<int32_t>(i), RowX(static_cast<int32_t>(i), static_cast<int32_t>(row.size()))};
    }
    for (const auto& owned : map->Nodes()) {
        domain::MapNode* node = owned.get();
        const auto [rank, x] = rankAndX[node->Id()];
        const std::string name = node->RoomType() == domain::MapRoomType::Start
                                     ? std::string("PathFindPoint_Start")
                                     : "PathFindPoint_X" + std::to_string(rank) + "_Y" + std::to_string(node->GridY());
        platform::engine::GameObject& go = world.CreateGameObject(name, pointParent_);
        auto& point = go.AddComponent<PathFindPoint>();
        point.Initialize();
        // The highest row is at the top. With a height of 2400 and rows 0 to 9, row 9 lies at 1200
        // - 0 - 100 = 1100 and row 0 at 1200 - 1980 - 100 = -880, measured from the content's
        // centre.
        const float y = contentHeight * 0.5f - rowCellHeight_ * static_cast<float>(maxGridY - node->GridY()) - PaddingTop;
        platform::ui::RectTransform::Of(go).SetAnchoredPosition({x, y});
        const bool isVisited = visited.contains(node->Id());
        const bool isCurrent = node->Id() == session_->CurrentNodeId();
        const PathIconState state = DetermineIconState(isCurrent, isVisited, available.contains(node->Id()));
        point.UISet(node, state, isVisited, isCurrent, icons_,
                    [this](PathFindPoint& p, domain::MapNode& n) { OnClickPoint(p, n); }, startSprite_);
        // Node ids must be unique within a map: lines, scrolling, highlights and Clear all reach a
        // point through this entry.
        points_[node->Id()] = &point;
    }
    // Comes last because a line needs the points at both of its ends.
    DrawLines();
}

void UIProceduralMap::DrawLines() {
    const domain::DungeonMap* map = session_->Map();
    platform::engine::World& world = GetWorld();
    const std::vector<int32_t>& walk = session_->VisitedNodeIds();
    // True only for neighbours in the walk, in either direction. After the walk 1, 4, 7 the pairs
    // 1-4 and 4-7 count, but a direct connection 1-7 does not.
    const auto walked = [&walk](int32_t a, int32_t b) {
        for (size_t i = 1; i < walk.size(); ++i)
            if ((walk[i - 1] == a && walk[i] == b) || (walk[i - 1] == b && walk[i] == a)) return true;
        return false;
    };
    const int32_t current = session_->CurrentNodeId();
    const auto offered = [this](int32_t id) {
        return std::any_of(offered_.begin(), offered_.end(), [id](const domain::MapNode* n) { return n->Id() == id; });
    };
    std::unordered_set<uint64_t> drawn;
    for (const auto& node : map->Nodes()) {
        PathFindPoint* from = PointOf(node->Id());
        if (!from) continue;
        for (const int32_t to : node->Connections()) {
            PathFindPoint* end = PointOf(to);
            // A connection to an id that has no point is skipped.
            if (!end) continue;
            // One key per pair, whichever of its nodes lists the connection.
            const int32_t lo = std::min(node->Id(), to), hi = std::max(node->Id(), to);
            // The smaller id fills the upper 32 bits and the larger the lower, so 3-7 and 7-3 give
            // the same key. Going through uint32_t keeps a negative id from spreading its sign
            // into the other half.
            const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32) | static_cast<uint32_t>(hi);
            if (!drawn.insert(key).second) continue;
            platform::engine::GameObject& go = world.CreateGameObject("PathFindLine", lineParent_);
            platform::ui::RectTransform::Of(go);
            auto& line = go.AddComponent<PathFindLine>();
            // The line gives these two transforms back through Start and End, which Cull reads, so
            // lines and points have to be cleared together.
            line.UISet(&platform::ui::RectTransform::Of(from->GetGameObject()), &platform::ui::RectTransform::Of(end->GetGameObject()));
            // Checked from both ends, since the pair is drawn for whichever node comes first in
            // the map, and that may be the offered one.
            const bool open = (node->Id() == current && offered(to)) || (to == current && offered(node->Id()));
            line.SetColor(walked(node->Id(), to) ? kLineWalked : open ? kLineOpen : kLineAhead);
            lines_.push_back(&line);
        }
    }
}

// The first offered room decides the position; the current room is used when nothing offered has a
// point. A negative current id counts as none.
std::optional<float> UIProceduralMap::TargetNormalized() const {
    PathFindPoint* target = nullptr;
    if (!offered_.empty()) target = PointOf(offered_.front()->Id());
    if (!target && session_ && session_->CurrentNodeId() >= 0) target = PointOf(session_->CurrentNodeId());
    return NormalizedFor(target);
}

std::optional<float> UIProceduralMap::NormalizedFor(const PathFindPoint* point) const {
    if (!point) return std::nullopt;
    const float h = ContentHeight(), v = ViewportHeight();
    // Content that fits has nowhere to scroll, and equal heights would divide by zero below.
    if (h <= v) return std::nullopt;
    const float y = platform::ui::RectTransform::Of(point->GetGameObject()).AnchoredPosition().y;
    // Height of the viewport's lower edge above the content's, over the scrollable range. With h =
    // 2400, v = 1720 and y = -220 that is (1200 - 220 - 860) / 680, about 0.18. Rows near an end
    // cannot reach the middle and are clamped: y = -880 gives 0.
    return std::clamp((h * 0.5f + y - v * 0.5f) / (h - v), 0.0f, 1.0f);
}

// Takes the opening by value because the intro and the reveals run on references into it, so it
// has to live as long as this coroutine. If it is cancelled the last two lines are not reached;
// Settle then clears presenting_, and the next UISet restores interaction.
platform::async::Task<void> UIProceduralMap::PlayOpeningAsync(run::MapOpening opening, platform::async::CancellationToken ct) {
    presenting_ = true;
    group_->SetInteractable(false);
    if (opening.Intro) {
        auto intro = PlayIntroAsync(*opening.Intro, ct);
        co_await intro;
    }
    if (!opening.Reveals.empty()) {
        auto reveals = PlayRevealsAsync(opening.Reveals, ct);
        co_await reveals;
    }
    group_->SetInteractable(true);
    presenting_ = false;
}

platform::async::Task<void> UIProceduralMap::PlayIntroAsync(const run::MapIntroInfo& intro, platform::async::CancellationToken ct) {
    introAct_->SetText(intro.ActText);
    introName_->SetText(intro.DungeonName);
    // A run of one chapter has no act to name.
    introAct_->GetGameObject().SetActive(!intro.IsSingle);
    // Empty when the content fits or no room is found; the overlay then plays over a still map.
    const std::optional<float> target = TargetNormalized();
    scroll_->StopMovement();
    scroll_->SetVerticalNormalizedPosition(1.0f);
    Cull();
    introGroup_->SetAlpha(0.0f);
    introBox_->SetActive(true);
    const float fadeOutAt = IntroFadeIn + IntroHold;
    // The longer of overlay and scroll, so neither is cut short if one constant changes. At
    // present both take 1.8 seconds.
    const float length = std::max(fadeOutAt + IntroFadeOut, target ? IntroScrollDuration : 0.0f);
    float t = 0.0f;
    while (t < length) {
        {
            auto frame = platform::async::NextFrame(ct);
            co_await frame;
        }
        // Unscaled time, so the intro's pace does not follow the game's time scale, unlike the
        // reveals.
        t += GetWorld().Time().UnscaledDeltaTime;
        // Rises, holds, falls: 0.2 s gives 0.5, 1.0 s gives 1 and 1.6 s gives 1 - 0.2 / 0.4 = 0.5.
        // The last frame can overshoot below 0, hence the clamp on the next line.
        const float alpha = t < IntroFadeIn ? t / IntroFadeIn : t < fadeOutAt ? 1.0f : 1.0f - (t - fadeOutAt) / IntroFadeOut;
        introGroup_->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
        if (target) {
            scroll_->SetVerticalNormalizedPosition(1.0f + (*target - 1.0f) * InOutCubic(t / IntroScrollDuration));
            Cull();
        }
    }
    introBox_->SetActive(false);
}

platform::async::Task<void> UIProceduralMap::PlayRevealsAsync(const std::vector<int32_t>& ids, platform::async::CancellationToken ct) {
    for (const int32_t id : ids) {
        PathFindPoint* point = PointOf(id);
        const auto pinned = session_ ? session_->GetPinnedMysteryCodeName(id) : std::nullopt;
        // Ids without a point or without a pinned code name are passed over with no pause, and
        // they do not appear in Revealed.
        if (!point || !pinned || pinned->empty()) continue;
        {
            // Scrolling comes before the reveal because Cull keeps a point far outside the
            // viewport switched off.
            auto scroll = ScrollToPointAnimatedAsync(point, ct);
            co_await scroll;
        }
        {
            auto wait = WaitScaledAsync(RevealDelay, ct);
            co_await wait;
        }
        point->PlayReveal();
        revealed_.push_back(id);
        {
            auto wait = WaitScaledAsync(RevealHold, ct);
            co_await wait;
        }
    }
    // Goes back to the rooms open for choice, by the same rule as TargetNormalized. If the view is
    // already there, the scroll ends without waiting a frame.
    PathFindPoint* target = nullptr;
    if (!offered_.empty()) target = PointOf(offered_.front()->Id());
    if (!target && session_ && session_->CurrentNodeId() >= 0) target = PointOf(session_->CurrentNodeId());
    if (target) {
        auto scroll = ScrollToPointAnimatedAsync(target, ct);
        co_await scroll;
    }
}

platform::async::Task<void> UIProceduralMap::ScrollToPointAnimatedAsync(PathFindPoint* point, platform::async::CancellationToken ct) {
    const std::optional<float> target = NormalizedFor(point);
    if (!target) co_return;
    // Stops leftover drag motion before the start position is read, so it cannot pull against the
    // animation.
    scroll_->StopMovement();
    const float from = scroll_->VerticalNormalizedPosition();
    if (std::abs(from - *target) < 0.001f) co_return;
    float t = 0.0f;
    while (t < RevealScrollDuration) {
        {
            auto frame = platform::async::NextFrame(ct);
            co_await frame;
        }
        t += GetWorld().Time().DeltaTime;
        scroll_->SetVerticalNormalizedPosition(from + (*target - from) * InOutCubic(t / RevealScrollDuration));
        Cull();
    }
}

// Ends on the first frame at or past the given time, and makes no progress while the scaled delta
// is 0.
platform::async::Task<void> UIProceduralMap::WaitScaledAsync(float seconds, platform::async::CancellationToken ct) {
    float t = 0.0f;
    while (t < seconds) {
        auto frame = platform::async::NextFrame(ct);
        co_await frame;
        t += GetWorld().Time().DeltaTime;
    }
}

void UIProceduralMap::ScrollToTarget() {
    scroll_->StopMovement();
    if (const auto target = TargetNormalized()) scroll_->SetVerticalNormalizedPosition(*target);
    else scroll_->SetVerticalNormalizedPosition(1.0f);
    // Needed even if the position did not change, since the points were just spawned and have not
    // been culled yet.
    Cull();
}

void UIProceduralMap::Cull() {
    if (points_.empty()) return;
    // The viewport's span in the containers' space (the content's centre the origin), widened
    // by a cell so that a room half in view and its ring stay.
    const float h = ContentHeight(), v = ViewportHeight();
    // With h = 2400, v = 1720 and the view at the top, the span runs from 1350 down to -670, so
    // row 1 at -660 stays on and row 0 at -880 goes off.
    const float top = h * 0.5f - contents_->AnchoredPosition().y + CullMargin;
    // Twice the margin, because top already includes one that must be taken back before the lower
    // one is added.
    const float bottom = top - v - 2.0f * CullMargin;
    const auto inView = [&](float lo, float hi) { return hi >= bottom && lo <= top; };
    for (auto& [id, point] : points_) {
        const float y = platform::ui::RectTransform::Of(point->GetGameObject()).AnchoredPosition().y;
        platform::engine::GameObject& go = point->GetGameObject();
        const bool shown = inView(y, y);
        if (go.ActiveSelf() != shown) go.SetActive(shown);
    }
    for (PathFindLine* line : lines_) {
        const float a = line->Start()->AnchoredPosition().y, b = line->End()->AnchoredPosition().y;
        platform::engine::GameObject& go = line->GetGameObject();
        // Tests the line's whole vertical extent, so one that crosses the viewport with both ends
        // outside is still drawn.
        const bool shown = inView(std::min(a, b), std::max(a, b));
        if (go.ActiveSelf() != shown) go.SetActive(shown);
    }
}

// One type at a time: choosing A, then B, then B again lights A, then B alone, then nothing.
void UIProceduralMap::HighlightByRoomType(domain::RoomType type) {
    if (highlighted_ && *highlighted_ == type) {
        ClearHighlight();
        return;
    }
    if (highlighted_) ClearHighlight();
    highlighted_ = type;
    if (guide_) guide_->ShowHighlighted(type);
    if (!session_ || !session_->Map()) return;
    // The legend works with RoomType and the nodes with MapRoomType, so each node is mapped before
    // the comparison.
    for (const auto& node : session_->Map()->Nodes())
        if (domain::MapRoomTypeMapper::ToLegacy(node.get()) == type)
            if (PathFindPoint* point = PointOf(node->Id())) point->SetHighlight(true);
}

void UIProceduralMap::ClearHighlight() {
    if (!highlighted_) return;
    if (session_ && session_->Map())
        for (const auto& node : session_->Map()->Nodes())
            if (domain::MapRoomTypeMapper::ToLegacy(node.get()) == *highlighted_)
                if (PathFindPoint* point = PointOf(node->Id())) point->SetHighlight(false);
    // Reset only after the loop, which still needs the type to find the lit points.
    highlighted_.reset();
    if (guide_) guide_->ShowHighlighted(std::nullopt);
}

void UIProceduralMap::OnClickPoint(PathFindPoint& point, domain::MapNode& node) {
    // The check on selectedNode_ makes the first accepted tap final for this showing.
    if (mode_ == PathFindMode::View || presenting_ || closing_ || selectedNode_) return;
    if (!point.CanBeSelected()) {
        Refuse(point);
        return;
    }
    // The tap is the choice: the ring fills, then the map fades out.
    selectedPoint_ = &point;
    selectedNode_ = &node;
    // The answer is stored only while ChooseAsync waits. A Select showing opened through UISet
    // alone still selects and fades, but leaves chosen_ untouched.
    if (awaiting_) {
        chosen_ = &node;
        awaiting_ = false;
    }
    point.SetSelected(true);
    point.SetIconState(PathIconState::Highlighted);
    reason_->SetText({});
    reasonBox_->SetActive(false);
    group_->SetInteractable(false);
    // Holds ChooseAsync back although chosen_ is set, and hands the rest of the closing to Update.
    closing_ = true;
    fadeElapsed_ = 0.0f;
}

void UIProceduralMap::Refuse(const PathFindPoint& point) {
    // A passed room gets its own text; every other state is explained as not linked.
    reason_->SetText(text::Localize(point.BaseIconState() == PathIconState::Passed ? PassedKey : NotLinkedKey));
    reasonBox_->SetActive(true);
}

// Closes the map in two steps after a choice: it waits for the point's ring, then lowers the alpha
// over FadeOutSeconds. After 0.07 s of 0.35 s the alpha is 0.8.
void UIProceduralMap::Update() {
    if (!closing_ || !selectedPoint_) return;
    if (!selectedPoint_->SelectAnimationDone()) return;
    fadeElapsed_ += GetWorld().Time().UnscaledDeltaTime;
    group_->SetAlpha(std::max(0.0f, 1.0f - fadeElapsed_ / FadeOutSeconds));
    // Hide clears closing_, so this runs once per choice and ends the wait in ChooseAsync.
    if (fadeElapsed_ >= FadeOutSeconds) Hide();
}

}  // namespace cb::ingame
