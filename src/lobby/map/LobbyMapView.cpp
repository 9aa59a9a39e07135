/*
 * Builds the object tree of the lobby map once for the campaign the controller shows, then redraws
 * and scrolls it on request. Create leaves icons and texts unset and UISet fills them in, so UISet
 * has to follow. A tap runs from MapMarkerTap through TapMarker to ClaimAsync, which awaits the
 * controller's marker and then calls UISet again if the view still exists and still matches.
 * points_, markers_ and amounts_ are filled together and share the milestone index with the
 * controller's lists.
 */
#include "lobby/map/LobbyMapView.h"

#include <algorithm>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "core/routines/TaskExtensions.h"
#include "domain/dungeon/Campaign.h"
#include "lobby/map/LobbyMapController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"

namespace cb::lobby {
namespace {

using platform::ui::Color;
using platform::ui::RectTransform;

platform::engine::GameObject& MapChild(platform::engine::World& world, platform::engine::GameObject& parent,
                                       const std::string& name) {
    platform::engine::GameObject& go = world.CreateGameObject(name, &parent);
    RectTransform::Of(go);
    return go;
}

platform::ui::Label& MapLabel(platform::engine::World& world, platform::engine::GameObject& parent, const char* name,
                              Vector2 size, Vector2 position, float fontSize) {
    auto& go = MapChild(world, parent, name);
    auto& rt = RectTransform::Of(go);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    auto& label = go.AddComponent<platform::ui::Label>();
    label.SetFontSize(fontSize);
    label.SetAlignment(platform::ui::TextAnchor::MiddleCenter);
    label.SetColor({1, 1, 1, 1});
    return label;
}

// The tap target of one marker.
class MapMarkerTap final : public platform::engine::Component, public platform::ui::IPointerClickHandler {
public:
    MapMarkerTap(LobbyMapView& view, int32_t index) : view_(view), index_(index) {}
    void OnPointerClick(platform::ui::PointerEventData&) override { view_.TapMarker(index_); }

private:
    LobbyMapView& view_;
    int32_t index_;
};

// The marker's icon in its state: a padlock, a chest to open, a check mark.
platform::ui::Sprite StateSprite(CampaignMapReward::RewardState state) {
    return platform::ui::Sprite{std::string(LobbyMapView::MarkerAtlas) + "/" + std::string(CampaignMapReward::StateName(state)), {}};
}

}  // namespace

// Needs a controller that already shows its campaign: the campaign code and the milestones are
// read here once, and a later move to another campaign calls for a new view.
LobbyMapView& LobbyMapView::Create(platform::engine::World& world, platform::engine::GameObject& parent,
                                   LobbyMapController& map, float contentHeight) {
    auto& root = MapChild(world, parent, "LobbyMapView");
    auto& rootRect = RectTransform::Of(root);
    rootRect.SetSizeDelta({ViewportWidth, ViewportHeight});
    auto& view = root.AddComponent<LobbyMapView>();
    // A shorter content is raised to the viewport's height, so the scrollable distance does not go
    // negative and the highest marker position stays above the lowest.
    view.contentHeight_ = std::max(contentHeight, ViewportHeight);
    view.map_ = &map;
    view.campaignCode_ = map.Campaign() ? map.Campaign()->CodeName() : std::string();
    root.AddComponent<platform::ui::RectMask2D>();

    // The content stands on the viewport's bottom; scrolling up moves it down.
    auto& content = MapChild(world, root, "Content");
    auto& contentRect = RectTransform::Of(content);
    contentRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    contentRect.SetPivot({0.5f, 0});
    contentRect.SetSizeDelta({ViewportWidth, view.contentHeight_});
    view.content_ = &contentRect;

    auto* lookup = catalog::SpecCatalog::Current();
    const auto& campaign = map.Campaign();
    const int32_t total = lookup && campaign ? lookup->CampaignTotalHeight(campaign.get()) : 0;
    // One band per chapter, its height the chapter's share of the campaign's floors.
    if (campaign && lookup && total > 0) {
        float bottom = 0.0f;
        const auto& codes = campaign->ChapterCodes();
        for (size_t i = 0; i < codes.size(); ++i) {
            // With a content of 6000 and 60 floors in total, a chapter of 12 floors gets 6000 * 12
            // / 60 = 1200. The bands are stacked from the bottom, each starting where the one
            // before it ended.
            const float height = view.contentHeight_ * static_cast<float>(lookup->DungeonBossFloor(codes[i])) /
                                 static_cast<float>(total);
            auto& band = MapChild(world, content, "Chapter" + std::to_string(i));
            auto& rt = RectTransform::Of(band);
            rt.SetAnchors({0.5f, 0}, {0.5f, 0});
            rt.SetPivot({0.5f, 0});
            rt.SetSizeDelta({ViewportWidth, height});
            rt.SetAnchoredPosition({0, bottom});
            band.AddComponent<platform::ui::Image>().SetColor(i % 2 == 0 ? Color{0.16f, 0.30f, 0.22f, 1}
                                                                         : Color{0.20f, 0.26f, 0.38f, 1});
            bottom += height;
        }
    }

    // A path up the middle that the points sit beside.
    auto& path = MapChild(world, content, "Path");
    auto& pathRect = RectTransform::Of(path);
    pathRect.SetAnchors({0.5f, 0}, {0.5f, 1});
    // The anchors already stretch the path over the full height, so a height of 0 here means as
    // tall as the content.
    pathRect.SetSizeDelta({24, 0});
    path.AddComponent<platform::ui::Image>().SetColor({0.85f, 0.80f, 0.62f, 1});

    auto& pointsRoot = MapChild(world, content, "RewardPoints");
    auto& pointsRect = RectTransform::Of(pointsRoot);
    // Covers the content exactly, so a point's y counts from the content's bottom. UISet relies on
    // this when it passes 0 for contentMinY.
    pointsRect.SetAnchors({0, 0}, {1, 1});
    pointsRect.SetOffsetMin({0, 0});
    pointsRect.SetOffsetMax({0, 0});
    const auto& specs = map.RewardSpecs();
    for (size_t i = 0; i < specs.size(); ++i) {
        auto& point = MapChild(world, pointsRoot, "RewardPoint" + std::to_string(i));
        auto& rt = RectTransform::Of(point);
        rt.SetAnchors({0.5f, 0}, {0.5f, 0});
        // Between a margin at the bottom and the banner at the top, so that no marker hides
        // under the banner when the map is scrolled to its end.
        const float low = MarkerSize, high = view.contentHeight_ - BannerHeight - MarkerSize;
        const float share = total > 0 ? static_cast<float>(specs[i].Floor) / static_cast<float>(total) : 0.0f;
        // With a content of 4320, low is 150 and high is 4320 - 220 - 150 = 3950; floor 30 of 60
        // has a share of 0.5 and lands at 2050. When total is 0 the share is 0 and the markers sit
        // at the low end.
        rt.SetAnchoredPosition({i % 2 == 0 ? -220.0f : 220.0f, low + (high - low) * share});
        view.points_.push_back(&rt);

        auto& marker = MapChild(world, point, "CampaignMapReward");
        RectTransform::Of(marker).SetSizeDelta({MarkerSize, MarkerSize});
        view.markers_.push_back(&marker.AddComponent<platform::ui::Image>());
        marker.AddComponent<MapMarkerTap>(view, static_cast<int32_t>(i));
        view.amounts_.push_back(&MapLabel(world, marker, "Amount", {MarkerSize, 60}, {0, -MarkerSize * 0.5f - 36}, 44));
    }

    // The banner stays at the viewport's top over the content.
    auto& banner = MapChild(world, root, "Banner");
    // A child of the root and not of the content, so scrolling leaves it in place.
    auto& bannerRect = RectTransform::Of(banner);
    bannerRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    bannerRect.SetPivot({0.5f, 1});
    bannerRect.SetSizeDelta({ViewportWidth, BannerHeight});
    banner.AddComponent<platform::ui::Image>().SetColor({0.05f, 0.05f, 0.08f, 1});
    view.chapter_ = &MapLabel(world, banner, "Chapter", {200, 160}, {-400, 0}, 96);
    view.dungeonName_ = &MapLabel(world, banner, "DungeonName", {640, 120}, {80, 0}, 60);
    return view;
}

bool LobbyMapView::ShowsCampaignOf(const LobbyMapController& map) const {
    return map.Campaign() && map.Campaign()->CodeName() == campaignCode_;
}

void LobbyMapView::TapMarker(int32_t index) {
    // ClaimAsync dereferences map_ and indexes Rewards() unchecked, so these tests are its
    // precondition. The campaign test matters because after a move the same index would mean a
    // milestone of another campaign.
    if (!map_ || IsScrolling() || !ShowsCampaignOf(*map_) || index < 0 || static_cast<size_t>(index) >= map_->Rewards().size()) return;
    core::TaskExtensions::FireAndLog(ClaimAsync(index));
}

platform::async::Task<void> LobbyMapView::ClaimAsync(int32_t index) {
    // Taken before the await: the view may be destroyed during it, and map_ could then no longer
    // be read, while the controller outlives the view.
    LobbyMapController& map = *map_;
    const platform::engine::Ref<LobbyMapView> self(this);
    co_await map.Rewards()[static_cast<size_t>(index)]->OnClickAsync();
    // A claim that moved the map to another campaign had its page draw a new view: this one
    // may be gone.
    LobbyMapView* view = self.Get();
    // Both tests are needed: the view may be gone, or it may still exist while the controller has
    // moved on, and then its markers no longer match.
    if (!view || !view->ShowsCampaignOf(map)) co_return;
    const auto banner = map.BannerOf();
    view->UISet(map, banner.Chapter, banner.DungeonName, ScrollMode::Animated);
}

void LobbyMapView::SetVerticalNormalizedPosition(float position) {
    position_ = std::clamp(position, 0.0f, 1.0f);
    const float scrollable = contentHeight_ - ViewportHeight;
    // The content moves down as the position rises: with a content of 4320, position 0.5 gives y =
    // -0.5 * 2160 = -1080. Create must have set content_ before this runs.
    content_->SetAnchoredPosition({0, -position_ * std::max(scrollable, 0.0f)});
}

void LobbyMapView::UISet(const LobbyMapController& map, const std::string& chapterText, const std::string& dungeonName,
                         ScrollMode mode) {
    const auto& rewards = map.Rewards();
    const size_t n = std::min(rewards.size(), markers_.size());
    for (size_t i = 0; i < n; ++i) {
        markers_[i]->SetSprite(StateSprite(rewards[i]->State()));
        amounts_[i]->SetText(rewards[i]->ValueText());
    }
    chapter_->SetText(chapterText);
    dungeonName_->SetText(dungeonName);

    // An earlier scroll still running would go on writing its own position over the one chosen
    // here.
    scrollTween_.Kill();
    // Places the content at its current position even when there is no marker to focus and the
    // method returns below.
    SetVerticalNormalizedPosition(position_);
    const int32_t focus = map.FocusedIndex();
    if (focus < 0 || static_cast<size_t>(focus) >= points_.size()) return;
    const auto target = LobbyMapController::ScrollPosition(points_[static_cast<size_t>(focus)]->AnchoredPosition().y, 0.0f,
                                                           contentHeight_, ViewportHeight);
    if (!target) return;
    platform::anim::TweenManager* tweens = platform::anim::Tweens::Get();
    // When the map is already at the target no tween is started, so IsScrolling stays false and
    // taps are not held up by a scroll that moves nothing.
    if (mode == ScrollMode::Instant || !tweens || *target == position_) {
        SetVerticalNormalizedPosition(*target);
        return;
    }
    // Both callbacks capture this, which is why the tween is linked to the view's own object on
    // the next line.
    scrollTween_ = tweens->To([this] { return position_; }, [this](float v) { SetVerticalNormalizedPosition(v); }, *target, SCROLL_DURATION);
    scrollTween_.SetEase(SCROLL_EASE).SetLink(GetGameObject());
}

}  // namespace cb::lobby
