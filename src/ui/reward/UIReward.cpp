/*
 * Runs the reward popup from data to closing. UISet stores the rewards and starts a build, which
 * spawns hidden slots, lays them out, wires their info taps and then starts the reveal. The flag
 * isShow_ is set during the reveal and makes ClosePopup ignore taps. Build and reveal are
 * coroutines nobody awaits, so they are tied to the popup's destroy token and their errors go to
 * the log.
 */
#include "ui/reward/UIReward.h"

#include "core/routines/TaskExtensions.h"
#include "managers/assets/IAddressableService.h"
#include "managers/sound/ISoundService.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "ui/currency/CurrencyPorts.h"
#include "ui/framework/UIWidgets.h"
#include "ui/itemslot/ItemSlotPopulator.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"
#include "ui/reward/RewardSlotGrid.h"

namespace cb::ui {

UIReward::UIReward() = default;
UIReward::~UIReward() = default;

// Keeps plain pointers and owns none of the services. The build needs both the asset and the atlas
// service, so this must come before UISet; a null sound service only mutes the pop.
void UIReward::Construct(managers::ISoundService* sound, managers::IAddressableService* addressable,
                         managers::IAtlasService* atlas) {
    sound_ = sound, addressable_ = addressable, atlas_ = atlas;
}

void UIReward::Initialize() {
    UIPopup::Initialize();
    Bind<platform::ui::RectTransform, RectTransformE>();
    Bind<UIButton, UIButtonE>();
    cellRoot_ = Get<platform::ui::RectTransform>(RectTransformE::CellRoot);
    button_ = Get<UIButton>(UIButtonE::Close);
    particle_ = GetGameObject().GetComponentInChildren<platform::anim::ParticleEmitter>(true);
    if (button_) button_->AddClickEvent(MakeHandler([this](platform::ui::PointerEventData&) { ClosePopup(); }));
}

void UIReward::UISet(const text::ObtainableItem& reward) { UISet(std::vector<text::ObtainableItem>{reward}); }

void UIReward::UISet(std::vector<text::ObtainableItem> rewards) {
    rewards_ = std::move(rewards);
    // The build gets its own copy, because another UISet may replace rewards_ while it is waiting.
    // It is not awaited, so particles and sound do not depend on the slots being ready.
    core::TaskExtensions::FireAndLog(BuildAsync(rewards_), "UISet", __FILE__, __LINE__);
    if (particle_) particle_->Play(true);
    if (sound_) sound_->PlaySFX(PopSound);
}

platform::async::Task<void> UIReward::BuildAsync(std::vector<text::ObtainableItem> rewards) {
    if (!addressable_ || !atlas_) {
        log::Error("[UIReward] No asset or atlas service: the rewards cannot be shown");
        co_return;
    }
    // Created on the first build and reused by later ones, so the cell root and atlas are those
    // known at that time.
    if (!populator_) {
        managers::IAtlasService* atlas = atlas_;
        populator_ = std::make_unique<ItemSlotPopulator>(
            addressable_, ItemSlotAddress, cellRoot_ ? &cellRoot_->GetGameObject() : &GetGameObject(),
            [atlas](ItemSlotView& v) {
                v.SetAtlas(atlas);
                v.GetGameObject().GetTransform().SetLocalScale(Vector3::One());
                // Slots start hidden; the reveal switches them on in turn. Without this they would
                // show before being laid out.
                v.GetGameObject().SetActive(false);
            });
    }
    const text::IObtainableLookup* lookup = info_.lookup;
    managers::IAtlasService* atlas = atlas_;
    // The callback captures rewards by reference, which works because the parameter lives in this
    // coroutine's frame until the await is over.
    const bool finished = co_await populator_->RespawnAsync(
        static_cast<int>(rewards.size()),
        [&rewards, atlas, lookup](int i) -> std::unique_ptr<ItemSlotViewModel> {
            return ItemSlotViewModels::ForReward(atlas, rewards[static_cast<size_t>(i)], lookup);
        },
        DestroyToken());
    // An unfinished respawn must not touch the layout, subscriptions or reveal.
    if (!finished) co_return;
    RewardSlotGrid::Layout(populator_->Views(), static_cast<int>(rewards.size()), cellRoot_, cellSpacing, maxColumns,
                           topPadding, bottomPadding);
    // Drops the info subscriptions of the previous slots before the new views are wired.
    infoSubs_.Clear();
    ItemSlotInfoRouter::Wire(infoSubs_, populator_->Views(), rewards, info_, DestroyToken());
    // The former reveal is cancelled before its source is replaced, so two reveals do not run on.
    // The new source is linked to the destroy token and also stops with the popup.
    if (showCts_) showCts_->Cancel();
    showCts_ = std::make_unique<platform::async::CancellationTokenSource>(
        platform::async::CancellationTokenSource::CreateLinkedTokenSource({DestroyToken()}));
    core::TaskExtensions::FireAndLog(RevealAsync(showCts_->Token()), "UISet", __FILE__, __LINE__);
}

platform::async::Task<void> UIReward::RevealAsync(platform::async::CancellationToken ct) {
    isShow_ = true;
    // A weak reference, since the popup may be destroyed during the wait and the handler below
    // must not touch a dead object.
    platform::engine::Ref<UIReward> self(this);
    try {
        co_await RewardSlotGrid::RevealAsync(populator_->Views(), waitDuration, ct);
    } catch (...) {
        // A newer reveal or the popup's end cancelled this one; the newer one owns the flag.
        if (UIReward* alive = self.Get(); alive && !ct.IsCancellationRequested()) alive->isShow_ = false;
        throw;
    }
    isShow_ = false;
}

void UIReward::ClosePopup() {
    if (isShow_) return;
    SpawnCurrencyFly();
    ClosePopupUI();
}

void UIReward::SpawnCurrencyFly() const {
    // Without a current effect service the popup still closes, just without flying currencies.
    ICurrencyEffectService* effects = CurrencyEffectContext::Current();
    if (!effects) return;
    for (const text::ObtainableItem& r : rewards_) {
        if (r.ObtainableItemType() != text::ObtainableItemType::Currency) continue;
        // With a lookup, codes that have no currency object are skipped; without one, every
        // currency reward is sent on.
        if (info_.lookup && !info_.lookup->CurrencyObject(r.Code())) continue;
        core::TaskExtensions::FireAndLog(effects->CurrencySpawnEffect(r.Code(), r.Value(), nullptr), "ClosePopup",
                                         __FILE__, __LINE__);
    }
}

void UIReward::OnDestroy() {
    // The reveal is told to stop before its source is released and before the base class tears
    // down.
    if (showCts_) showCts_->Cancel();
    showCts_.reset();
    infoSubs_.Dispose();
    UIPopup::OnDestroy();
}

}  // namespace cb::ui
