#include "lobby/scene/RobbyMain.h"

#include <algorithm>

#include "core/routines/TaskExtensions.h"
#include "core/sceneutils/CodeBuiltUi.h"
#include "domain/dungeon/Campaign.h"
#include "lobby/map/LobbyMapController.h"
#include "lobby/map/LobbyMapView.h"
#include "lobby/robby/GameStartButton.h"
#include "platform/anim/Tween.h"
#include "platform/anim/TweenProps.h"
#include "platform/async/CompletionSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::lobby {
namespace {

using platform::engine::GameObject;
using platform::ui::Color;
using platform::ui::RectTransform;

constexpr Color kStartPlate{0.86f, 0.46f, 0.16f, 1.0f};
constexpr Color kStartRim{0.40f, 0.18f, 0.06f, 1.0f};
constexpr Color kStartText{1.0f, 0.97f, 0.90f, 1.0f};
constexpr Color kPriceText{1.0f, 0.90f, 0.70f, 1.0f};
constexpr const char* kStartKey = "Code.GameStart.Button";
constexpr const char* kTextSprites = "Common/TextSprite";

}  // namespace

RobbyMain& RobbyMain::Create(platform::engine::World& world, GameObject& parent, Parts parts) {
    GameObject& go = world.CreateGameObject("RobbyMain", &parent);
    core::StretchOverParent(go);
    RobbyMain& page = go.AddComponent<RobbyMain>();
    page.parts_ = std::move(parts);
    page.Build();
    return page;
}

void RobbyMain::Build() {
    platform::engine::World& world = GetWorld();
    GameObject& self = GetGameObject();
    // The map first, so the button draws over it.
    mapHolder_ = &core::UiChild(world, self, "Map");
    RectTransform& mapRect = RectTransform::Of(*mapHolder_);
    mapRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    mapRect.SetPivot({0.5f, 1});
    mapRect.SetSizeDelta({LobbyMapView::ViewportWidth, LobbyMapView::ViewportHeight});
    mapRect.SetAnchoredPosition({0, -MapTop});

    // The run start button above the tab bar: its rim, its plate, the call and the entry price.
    GameObject& button = core::UiChild(world, self, "GameStartButton");
    core::PlaceBottomCentre(button, {560, 210}, 0, 380);
    button.AddComponent<platform::ui::Image>().SetColor(kStartRim);
    GameObject& plate = core::UiChild(world, button, "Plate");
    RectTransform& plateRect = RectTransform::Of(plate);
    plateRect.SetAnchors({0, 0}, {1, 1});
    plateRect.SetOffsetMin({8, 8});
    plateRect.SetOffsetMax({-8, -8});
    auto& plateImage = plate.AddComponent<platform::ui::Image>();
    plateImage.SetColor(kStartPlate);
    plateImage.SetRaycastTarget(false);
    platform::ui::Label& call = core::MakeUiLabel(world, button, {520, 100}, {0, 34}, 72);
    call.SetBold(true);
    call.SetColor(kStartText);
    call.SetText(text::ExtensionLocalization::LocalizeOrValue(kStartKey, "START"));
    platform::ui::Label& price = core::MakeUiLabel(world, button, {520, 70}, {0, -54}, 44);
    price.SetColor(kPriceText);
    // The price's inline currency sprite ("<sprite name=Stamina>") from the text sprites.
    price.SetSpriteSet(kTextSprites);
    startButton_ = &button.AddComponent<GameStartButton>();
    startButton_->SetCurrencyText(&price);
    GameStartButton* start = startButton_;
    button.AddComponent<core::TapTarget>([start] { core::TaskExtensions::FireAndLog(start->OnClickGameStart()); });

    // The cross-fade's cover last, over the map and the button; hidden until a fade shows it.
    GameObject& cover = core::UiChild(world, self, "CampaignCover");
    core::StretchOverParent(cover);
    cover_ = &cover.AddComponent<platform::ui::Image>();
    cover_->SetColor({0, 0, 0, 0});
    cover_->SetRaycastTarget(false);
    cover_->SetEnabled(false);
    if (parts_.Map) {
        // The map may outlive the page (and the page the map): a fade asked of a page that is
        // gone is cancelled, a redraw does nothing.
        const platform::engine::Ref<RobbyMain> self(this);
        parts_.Map->SetCover({[self](float alpha, float seconds) -> platform::async::Task<void> {
                                  if (RobbyMain* page = self.Get()) return page->FadeCoverAsync(alpha, seconds);
                                  platform::async::CompletionSource<void> gone;
                                  gone.TrySetCanceled();
                                  return gone.Task();
                              },
                              [self] {
                                  if (RobbyMain* page = self.Get()) page->DrawMap();
                              }});
    }
}

bool RobbyMain::IsCampaignTransitioning() const { return parts_.Map && parts_.Map->IsTransitioning(); }

platform::async::Task<void> RobbyMain::FadeCoverAsync(float alpha, float seconds) {
    // The cover takes every tap on the page while it shows, the fade out included.
    cover_->SetEnabled(true);
    cover_->SetRaycastTarget(true);
    // Only the tween holds the completion: a page destroyed meanwhile ends the tween silently,
    // dropping it, and the fade then ends cancelled, so the map's cross-fade ends (and gives back
    // what it holds) without touching what is gone.
    platform::async::Task<void> faded;
    {
        platform::async::CompletionSource<void> fade;
        faded = fade.Task();
        platform::anim::Tween tween = platform::anim::DOFade(*cover_, alpha, seconds);
        tween.OnComplete([fade]() mutable { fade.TrySetResult(); });
    }
    co_await faded;
    if (alpha <= 0.0f) {
        cover_->SetRaycastTarget(false);
        cover_->SetEnabled(false);
    }
}



GameObject& RobbyMain::StartButtonObject() const { return startButton_->GetGameObject(); }

bool RobbyMain::TryFocusUnclaimed() { return parts_.Map && parts_.Map->TryFocusUnclaimed(); }

platform::async::Task<void> RobbyMain::InitInternalAsync() {
    startButton_->Construct(parts_.Scene, parts_.EntryConfig, parts_.Ui, parts_.Dungeon);
    startButton_->SetObserver(parts_.Observer);
    startButton_->SetMap(parts_.Map);
    startButton_->SetCampaignState(parts_.Campaigns ? parts_.Campaigns() : nullptr);
    startButton_->UISet();
    co_return;
}

void RobbyMain::OnTabShow() {
    // While a cross-fade runs its own rebuild stands.
    if (!parts_.Map || parts_.Map->IsBusy()) return;
    parts_.Map->Initialize();
    DrawMap();
}

void RobbyMain::DrawMap() {
    LobbyMapController& map = *parts_.Map;
    // A view shows one campaign's markers: another campaign (or the same one with another
    // number of milestones) is drawn on a new view.
    const std::string code = map.Campaign() ? map.Campaign()->CodeName() : std::string();
    if (view_ && (code != shownCampaign_ || view_->MarkerImages().size() != map.Rewards().size())) {
        GetWorld().Destroy(view_->GetGameObject());
        view_ = nullptr;
    }
    shownCampaign_ = code;
    if (!map.Campaign()) return;
    if (!view_) {
        const float height = ChapterMapHeight * static_cast<float>(std::max<size_t>(1, map.Campaign()->ChapterCodes().size()));
        view_ = &LobbyMapView::Create(GetWorld(), *mapHolder_, map, height);
    }
    const LobbyMapController::Banner banner = map.BannerOf();
    view_->UISet(map, banner.Chapter, banner.DungeonName);
}

}  // namespace cb::lobby
