#pragma once
// The drawn campaign map: a viewport the size of the reference area over a tall content that
// scrolls vertically, one band per chapter, the milestone reward points and the marker on each
// (its icon by state, its amount), and the banner with the campaign number and the dungeon
// name. It shows what the map controller decided and decides nothing itself. The reward points
// stand in for a campaign's authored map: each milestone's point sits at its floor's share of
// the campaign's height, alternately left and right of the middle.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Vector.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Component.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::ui {
class Image;
class Label;
class RectTransform;
}  // namespace cb::platform::ui

namespace cb::lobby {

class LobbyMapController;

class LobbyMapView final : public platform::engine::Component {
public:
    static constexpr float ViewportWidth = 1080.0f;
    static constexpr float ViewportHeight = 2160.0f;
    static constexpr float MarkerSize = 150.0f;
    static constexpr float BannerHeight = 220.0f;
    // The atlas of the markers' icons, one sprite per state by its state name ("Claimable").
    static constexpr const char* MarkerAtlas = "Common/LobbyMapReward";
    // The scroll to the focused marker after a claim: half a second, easing in and out.
    static constexpr float SCROLL_DURATION = 0.5f;
    static constexpr platform::anim::Ease SCROLL_EASE = platform::anim::Ease::InOutQuint;
    enum class ScrollMode { Instant = 0, Animated = 1 };

    // The map of the controller's campaign under parent (a canvas object): a content of
    // contentHeight with one band per chapter height (from the bottom) and a reward point per
    // milestone of the controller.
    // The view keeps the controller for the markers' taps: it must outlive the view.
    static LobbyMapView& Create(platform::engine::World& world, platform::engine::GameObject& parent,
                                LobbyMapController& map, float contentHeight);

    // Draws each marker in its state and the banner, and scrolls the focused marker into the
    // middle of the viewport (no scroll when the content is not taller than the viewport): at
    // once, or Animated over SCROLL_DURATION on the bound tween manager (at once without one),
    // taking no marker tap until the scroll has ended.
    void UISet(const LobbyMapController& map, const std::string& chapterText, const std::string& dungeonName,
               ScrollMode mode = ScrollMode::Instant);
    bool IsScrolling() const { return scrollTween_.IsActive(); }

    // A tap on marker index: its claim when the controller still shows this view's campaign,
    // then the markers and banner drawn again while it does. Started without waiting, a failure
    // logged.
    void TapMarker(int32_t index);

    float VerticalNormalizedPosition() const { return position_; }
    void SetVerticalNormalizedPosition(float position);

    platform::ui::RectTransform& Content() const { return *content_; }
    const std::vector<platform::ui::RectTransform*>& RewardPoints() const { return points_; }
    const std::vector<platform::ui::Image*>& MarkerImages() const { return markers_; }
    const std::vector<platform::ui::Label*>& MarkerLabels() const { return amounts_; }
    platform::ui::Label& ChapterLabel() const { return *chapter_; }
    platform::ui::Label& DungeonNameLabel() const { return *dungeonName_; }

private:
    platform::async::Task<void> ClaimAsync(int32_t index);
    bool ShowsCampaignOf(const LobbyMapController& map) const;

    LobbyMapController* map_ = nullptr;
    std::string campaignCode_;
    platform::ui::RectTransform* content_ = nullptr;
    std::vector<platform::ui::RectTransform*> points_;
    std::vector<platform::ui::Image*> markers_;
    std::vector<platform::ui::Label*> amounts_;
    platform::ui::Label* chapter_ = nullptr;
    platform::ui::Label* dungeonName_ = nullptr;
    float contentHeight_ = 0.0f;
    float position_ = 0.0f;
    platform::anim::Tween scrollTween_;
};

}  // namespace cb::lobby
