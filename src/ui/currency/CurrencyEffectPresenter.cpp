/*
 * Sends a sprayed gain along one of two routes: to a landing panel that is loaded once and reused,
 * or straight to a registered drop target. On both routes the receiver first learns the amount and
 * the number of coins, then the coins are spawned by a detached task and report back through a
 * callback as they land. The destruction token ties these together: it ends the waits and silences
 * callbacks that come after the presenter is destroyed.
 */
#include "ui/currency/CurrencyEffectPresenter.h"

#include <algorithm>

#include "core/routines/TaskExtensions.h"
#include "managers/assets/IAddressableService.h"
#include "managers/sound/ISoundService.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/currency/CurrencyCounter.h"
#include "ui/currency/CurrencySpawn.h"
#include "ui/currency/FlyDest.h"

namespace cb::ui {

// Adding a target again moves it to the end without a duplicate, and the end is what
// ResolveDestination prefers. The lists hold plain pointers, so a target has to be removed before
// it dies.
void CurrencyEffectPresenter::Add(Targets& map, const std::string& code, ICurrencyDropTarget& target) {
    std::vector<ICurrencyDropTarget*>& list = map[code];
    list.erase(std::remove(list.begin(), list.end(), &target), list.end());
    list.push_back(&target);
}

// An unknown code or target changes nothing. An emptied list stays in the map and is read as
// having no target.
void CurrencyEffectPresenter::Remove(Targets& map, const std::string& code, ICurrencyDropTarget& target) {
    auto it = map.find(code);
    if (it == map.end()) return;
    it->second.erase(std::remove(it->second.begin(), it->second.end(), &target), it->second.end());
}

bool CurrencyEffectPresenter::IsVisible(ICurrencyDropTarget& target) {
    platform::engine::Transform* point = target.DestPoint();
    if (!point) return false;
    platform::engine::GameObject& go = point->GetGameObject();
    // A target inside a group faded to zero counts as hidden even though its object is active.
    return go.ActiveInHierarchy() && platform::ui::Canvas::GroupAlpha(go) > 0.0f;
}

// Goes through all main targets before any fallback, newest first within a list: with A then B
// registered and B hidden, A is chosen.
ICurrencyDropTarget* CurrencyEffectPresenter::ResolveDestination(const std::string& code) const {
    for (const Targets* map : {&targets_, &fallbackTargets_}) {
        auto it = map->find(code);
        if (it == map->end()) continue;
        for (auto t = it->second.rbegin(); t != it->second.rend(); ++t)
            if (*t && IsVisible(**t)) return *t;
    }
    return nullptr;
}

// Looser than ResolveDestination: a hidden target counts as long as it has a destination point,
// because on this route the coins fly to the panel and not to the target. Fallback targets are not
// considered.
bool CurrencyEffectPresenter::HasLiveTarget(const std::string& code) const {
    auto it = targets_.find(code);
    if (it == targets_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [](ICurrencyDropTarget* t) { return t && t->DestPoint(); });
}

FlyDest* CurrencyEffectPresenter::Panel() const { return flyDest_.Get(); }

// Lets one load run at a time. Other callers wait on the flag and then find the finished panel; if
// that load gave none, the next waiter tries itself. A panel that has been destroyed reads as null
// and is loaded anew.
platform::async::Task<FlyDest*> CurrencyEffectPresenter::EnsureFlyDestAsync() {
    // Held by the coroutine itself, so it can still be asked once the presenter is gone.
    platform::async::CancellationToken ct = destroyed_.Token();
    while (flyDestLoading_) co_await platform::async::NextFrame(ct);
    if (FlyDest* panel = Panel()) co_return panel;
    if (!addressable_) co_return nullptr;
    flyDestLoading_ = true;
    platform::engine::GameObject* go = nullptr;
    try {
        go = co_await addressable_->InstantiateAsync(flyDestRef_, nullptr, false, ct);
    } catch (...) {
        // Cancelled: the presenter is being destroyed and may be gone already.
        if (!ct.IsCancellationRequested()) flyDestLoading_ = false;
        throw;
    }
    flyDestLoading_ = false;
    FlyDest* panel = go ? go->GetComponent<FlyDest>() : nullptr;
    if (!panel) {
        // An instance without the panel component goes back to the service that made it.
        if (go) addressable_->Destroy(go);
        log::Error("[CurrencyEffectPresenter] \"" + flyDestRef_ + "\" gave no landing panel");
        co_return nullptr;
    }
    panel->Construct(source_);
    panel->SetIconResolver(icons_);
    flyDest_ = platform::engine::Ref<FlyDest>(panel);
    co_return panel;
}

platform::async::Task<void> CurrencyEffectPresenter::RunFlyDestEffect(std::string code, int32_t amount, platform::engine::Transform* source) {
    FlyDest* panel = co_await EnsureFlyDestAsync();
    if (!panel) co_return;
    platform::async::CancellationToken ct = destroyed_.Token();
    const int32_t coins = CoinCountFor(amount);
    // Must come before the spawn, so that the panel has counted the coins before the first one
    // lands.
    panel->BeginFlight(code, amount, coins);
    if (sound_) sound_->PlaySFX(FlySound);
    managers::ISoundService* sound = sound_;
    platform::engine::Ref<FlyDest> ref(panel);
    // Carries copies and a reference instead of the presenter, and checks the token before using
    // them. The panel is looked up at each landing because it may have been destroyed meanwhile.
    auto onArrive = [ref, code, sound, ct] {
        if (ct.IsCancellationRequested()) return;
        if (sound) sound->PlaySFX(AddSound);
        if (FlyDest* p = ref.Get()) p->OnArrive(code);
    };
    std::optional<platform::ui::Sprite> icon = icons_ ? icons_(code) : std::nullopt;
    // Not awaited, so the flight delay below runs from the start of the spawning and not from its
    // end.
    core::TaskExtensions::FireAndLog(EffectSpawn(std::move(icon), coins, panel->DestPointFor(code), source, onArrive),
                                     "CurrencySpawnEffect", __FILE__, __LINE__);
    co_await platform::async::Delay(COIN_FLIGHT_SECONDS, ct);
    if (FlyDest* p = ref.Get()) p->EndFlight();
    // Stays until the panel is idle or gone; the reference is read again after each frame because
    // the panel can vanish during the wait.
    while (FlyDest* p = ref.Get()) {
        if (p->IsIdle()) break;
        co_await platform::async::NextFrame(ct);
    }
}

platform::async::Task<void> CurrencyEffectPresenter::CurrencySpawnEffect(std::string code, int32_t amount, platform::engine::Transform* source) {
    if (code.empty()) co_return;
    if (!flyDestRef_.empty() && HasLiveTarget(code)) {
        co_await RunFlyDestEffect(std::move(code), amount, source);
        co_return;
    }
    ICurrencyDropTarget* dest = ResolveDestination(code);
    if (!dest) co_return;
    const int32_t coins = CoinCountFor(amount);
    // The target hears of the flight before a coin can land. A gain of 37 announces 37 / 5 = 7
    // coins, the same number that is spawned below.
    dest->OnFlyBegin(amount, coins);
    if (sound_) sound_->PlaySFX(AddSound);
    platform::async::CancellationToken ct = destroyed_.Token();
    managers::ISoundService* sound = sound_;
    // The destination may unregister (and go) while coins fly: look it up again on landing.
    auto onArrive = [this, code, dest, sound, ct] {
        if (ct.IsCancellationRequested()) return;
        if (sound) sound->PlaySFX(AddSound);
        // The captured pointer is only compared until it is found in a list, and dereferenced
        // after that. The token check above comes first because this search reads the presenter's
        // own maps.
        for (const Targets* map : {&targets_, &fallbackTargets_})
            if (auto it = map->find(code); it != map->end() &&
                                           std::find(it->second.begin(), it->second.end(), dest) != it->second.end()) {
                dest->OnArrive();
                return;
            }
    };
    std::optional<platform::ui::Sprite> icon = icons_ ? icons_(code) : std::nullopt;
    core::TaskExtensions::FireAndLog(EffectSpawn(std::move(icon), coins, dest->DestPoint(), source, onArrive),
                                     "CurrencySpawnEffect", __FILE__, __LINE__);
    co_await platform::async::Delay(COIN_FLIGHT_SECONDS, ct);
}

platform::async::Task<void> CurrencyEffectPresenter::EffectSpawn(std::optional<platform::ui::Sprite> icon, int32_t count,
                                                       platform::engine::Transform* destination, platform::engine::Transform* source,
                                                       std::function<void()> onArrive) {
    if (count < 1) {
        log::Error("Count가 0이하 입니다");
        co_return;
    }
    if (!destination) {
        log::Error("[CurrencyEffectPresenter] EffectSpawn 목적지(destTr) 미지정 — 호출부에서 목적지를 지정해야 합니다. 연출 생략.");
        co_return;
    }
    if (!addressable_) {
        log::Error("[CurrencyEffectPresenter] No asset service: no coins");
        co_return;
    }
    // Made at the first effect and reused as the parent of later coins.
    if (!spawnContainer_) spawnContainer_ = &UICurrencySpawn::Create(GetGameObject().GetWorld(), nullptr);
    platform::async::CancellationToken ct = destroyed_.Token();
    // Coins are instantiated one after another, and either end may be destroyed between two of
    // them, hence references instead of plain pointers.
    platform::engine::Ref<platform::engine::Transform> dest(destination), from(source);
    for (int32_t i = 0; i < count; ++i) {
        platform::engine::GameObject* go =
            co_await addressable_->InstantiateAsync(currencySpawnRef_, &spawnContainer_->GetGameObject(), false, ct);
        // An instance can arrive although cancellation was requested meanwhile; stopping here
        // keeps the members below from being used after destruction.
        ct.ThrowIfCancellationRequested();
        if (!go) continue;
        // The coin's own canvas is switched off so that it draws with the container's canvas and
        // its sorting order.
        if (platform::ui::Canvas* own = go->GetComponent<platform::ui::Canvas>()) own->SetEnabled(false);
        // If the source is missing or has gone, the coin starts from the container's centre.
        go->GetTransform().SetPosition(from.Get() ? from.Get()->Position() : spawnContainer_->ScreenCenter());
        if (CurrencySpawn* coin = go->GetComponent<CurrencySpawn>()) {
            coin->SetRandom(random_);
            coin->SetAddressable(addressable_);
            coin->UISet(icon.value_or(platform::ui::Sprite{}), dest.Get(), onArrive);
        }
    }
}

// Copies of this token are held by the running coroutines and landing callbacks, so one cancel
// reaches them all.
void CurrencyEffectPresenter::OnDestroy() { destroyed_.Cancel(); }

UICurrencySpawn& UICurrencySpawn::Create(platform::engine::World& world, platform::engine::GameObject* parent) {
    platform::engine::GameObject& go = world.CreateGameObject("UICurrencySpawn", parent);
    platform::ui::RectTransform::Of(go);
    platform::ui::Canvas& canvas = go.AddComponent<platform::ui::Canvas>();
    canvas.SetRenderMode(platform::ui::RenderMode::ScreenSpaceOverlay);
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(SORTING_ORDER);
    platform::ui::CanvasScaler& scaler = go.AddComponent<platform::ui::CanvasScaler>();
    scaler.SetMode(platform::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 2160});
    // Zero matches the width alone: a screen 540 wide is scaled by 540 / 1080 = 0.5 whatever its
    // height.
    scaler.SetMatchWidthOrHeight(0);
    return go.AddComponent<UICurrencySpawn>();
}

platform::engine::Transform& UICurrencySpawn::SpawnRoot() const { return GetGameObject().GetTransform(); }

// Uses the position of the container's own rect, which Create gives it; without one the result is
// the zero vector.
Vector3 UICurrencySpawn::ScreenCenter() const {
    const platform::ui::RectTransform* rt = platform::ui::RectTransform::Find(GetGameObject());
    if (!rt) return {};
    return rt->Position();
}

}  // namespace cb::ui
