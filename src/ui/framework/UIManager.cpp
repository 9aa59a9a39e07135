/*
 * Opens, orders and closes popups by key. Show returns a popup that is already open, joins an open
 * still in progress, or runs Open, which instantiates the object, records it, injects it, sets it
 * up and activates it. The map finds a popup by key while the stack keeps the opening order, and
 * closing by key updates both. The map holds references that can turn null when an object is
 * destroyed elsewhere, so lookups check the object as well as the entry.
 */
#include "ui/framework/UIManager.h"

#include <algorithm>
#include <array>

#include "managers/assets/IAddressableService.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "ui/framework/LongPressIndicator.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "ui/framework/UIPopup.h"

namespace cb::ui {

namespace {
// The index is the enum value plus one, because the lowest layer has the value -1.
constexpr std::array<std::string_view, 4> kLayerNames{"Underground", "Bottom", "Middle", "Top"};
}  // namespace

std::string_view CanvasOrderTypeName(CanvasOrderType type) {
    // Shifts -1 to index 0, "Underground", and 2 to index 3, "Top"; values outside that range give
    // an empty name.
    const int32_t i = static_cast<int32_t>(type) + 1;
    return i >= 0 && i < static_cast<int32_t>(kLayerNames.size()) ? kLayerNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<CanvasOrderType> CanvasOrderTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kLayerNames.size(); ++i)
        if (kLayerNames[i] == name) return static_cast<CanvasOrderType>(static_cast<int32_t>(i) - 1);
    return std::nullopt;
}

const std::vector<std::string>& UIManager::PopupGroupPrefixes() {
    static const std::vector<std::string> prefixes{"Common", "Lobby", "Title"};
    return prefixes;
}

// The world and the asset service are held by reference and must outlive this object. An empty
// exists function is allowed: keys are then used as addresses unchanged.
UIManager::UIManager(platform::engine::World& world, managers::IAddressableService& assets, ExistsFn exists)
    : world_(world), assets_(assets), exists_(std::move(exists)) {}

UIManager::~UIManager() = default;

void UIManager::Construct(platform::di::Container* container, const UIOverlayConfig* overlayConfig) {
    container_ = container;
    // Reported only when both configurations are set and differ; a change from or to null passes
    // silently.
    if (overlayConfig_ && overlayConfig && overlayConfig_ != overlayConfig)
        log::Error("[UIManager] UIOverlayConfig가 씬마다 다르다: " + overlayConfig_->Name + " → " + overlayConfig->Name +
                   ". Title/Robby/InGame LifetimeScope에 같은 에셋을 물릴 것.");
    overlayConfig_ = overlayConfig;
    if (!overlay_) overlay_ = std::make_unique<OverlayHost>(&assets_);
}

LongPressIndicator* UIManager::LongPress() {
    return overlay_ && overlayConfig_ ? overlay_->Get<LongPressIndicator>(overlayConfig_->LongPressRef) : nullptr;
}

platform::async::Task<LongPressIndicator*> UIManager::PreloadLongPressAsync() {
    if (!overlay_) co_return nullptr;
    // A named reference: GCC destroys a conditional's temporary twice inside co_await.
    platform::assets::AssetReference reference;
    if (overlayConfig_) reference = overlayConfig_->LongPressRef;
    co_return co_await overlay_->GetAsync<LongPressIndicator>(std::move(reference));
}

platform::async::Task<void> UIManager::PreloadSpeachPoolAsync() {
    if (!overlay_ || !overlayConfig_) co_return;
    co_await overlay_->EnsurePoolAsync(overlayConfig_->SpeachRef, 1);
    co_await overlay_->EnsurePoolAsync(overlayConfig_->CardSpeachRef, 1);
}

platform::engine::GameObject& UIManager::Root() {
    // Once the cached root is gone this gives null, and the loaded scenes are searched before a
    // new root is made.
    if (platform::engine::GameObject* root = root_.Get()) return *root;
    // A root already waiting to be destroyed is passed over, since popups placed under it would go
    // with it.
    for (platform::engine::Scene* scene : world_.LoadedScenes())
        for (platform::engine::GameObject* go : scene->Roots())
            if (go->Name() == RootName && !go->IsDestroyPending()) {
                root_ = platform::engine::Ref<platform::engine::GameObject>(go);
                return *go;
            }
    platform::engine::GameObject& made = world_.CreateGameObject(RootName);
    // Only a root made here is kept across scene loads; one found in a scene is used as it is.
    world_.DontDestroyOnLoad(made);
    root_ = platform::engine::Ref<platform::engine::GameObject>(&made);
    return made;
}

bool UIManager::IsOpen(std::string_view key) const {
    return popupMap_.find(key) != popupMap_.end();
}

UIPopup* UIManager::OpenPopupOf(const std::string& key) const {
    auto it = popupMap_.find(key);
    if (it == popupMap_.end()) return nullptr;
    platform::engine::GameObject* go = it->second.Get();
    return go ? go->GetComponent<UIPopup>() : nullptr;
}

platform::async::Task<std::string> UIManager::ResolveAddress(std::string key) {
    if (auto it = addressCache_.find(key); it != addressCache_.end()) co_return it->second;
    // The plain key stands unless a prefixed candidate is found. For "Shop" the candidates are
    // "Common/Shop", "Lobby/Shop" and "Title/Shop", asked one after another until one exists.
    std::string address = key;
    if (exists_) {
        for (const std::string& prefix : PopupGroupPrefixes()) {
            std::string candidate = prefix + "/" + key;
            if (co_await exists_(candidate)) {
                address = std::move(candidate);
                break;
            }
        }
    }
    // The fallback is cached too, so a key that no prefix matched is not looked up again.
    addressCache_[key] = address;
    co_return address;
}

platform::async::Task<UIPopup*> UIManager::ShowPopupAsync(std::string key, CanvasOrderType layer, platform::engine::GameObject* parent,
                                                platform::async::CancellationToken ct) {
    return Show(std::move(key), std::nullopt, layer, parent, std::move(ct));
}

platform::async::Task<UIPopup*> UIManager::ShowPopupAsync(platform::assets::AssetReference reference, CanvasOrderType layer, platform::engine::GameObject* parent,
                                                platform::async::CancellationToken ct) {
    // Copied before the reference is moved away. Opening by reference and opening by the same
    // string therefore meet under one key and share one popup.
    std::string key = reference.RuntimeKey;
    return Show(std::move(key), std::move(reference), layer, parent, std::move(ct));
}

platform::async::Task<UIPopup*> UIManager::Show(std::string key, std::optional<platform::assets::AssetReference> reference, CanvasOrderType layer,
                                      platform::engine::GameObject* parent, platform::async::CancellationToken ct) {
    ct.ThrowIfCancellationRequested();
    if (auto it = popupMap_.find(key); it != popupMap_.end()) {
        // An open popup is returned as it is: the layer and parent passed now are not applied, and
        // no opened event is raised.
        if (it->second.Get()) co_return OpenPopupOf(key);
        // Destroyed behind the service's back: forget it and open afresh.
        ClosePopup(std::string_view(key));
    }
    // A joining caller gets the popup made with the first caller's reference, layer and parent.
    if (auto it = pending_.find(key); it != pending_.end()) co_return co_await Join(it->second, std::move(ct));
    auto pending = std::make_shared<Pending>();
    // Recorded before the first suspension, so a second Show of this key joins instead of creating
    // another object.
    pending_[key] = pending;
    std::exception_ptr failure;
    UIPopup* popup = nullptr;
    // A failure is held back until the pending entry is gone and the waiters have been told, then
    // rethrown to the first caller. Letting it through here would leave the waiters suspended and
    // the key marked as opening.
    try {
        popup = co_await Open(key, std::move(reference), layer, parent, ct);
    } catch (...) {
        failure = std::current_exception();
    }
    // Erased before the waiters are completed, so code they run no longer sees this key as
    // opening. The pointer comparison limits the erase to this open's own entry.
    if (auto it = pending_.find(key); it != pending_.end() && it->second == pending) pending_.erase(it);
    std::vector<platform::async::CompletionSource<UIPopup*>> waiters = std::move(pending->waiters);
    for (auto& w : waiters) {
        // For a waiter that has already cancelled its wait, both calls do nothing.
        if (failure) w.TrySetException(failure);
        else w.TrySetResult(popup);
    }
    if (failure) std::rethrow_exception(failure);
    co_return popup;
}

platform::async::Task<UIPopup*> UIManager::Join(std::shared_ptr<Pending> pending, platform::async::CancellationToken ct) {
    platform::async::CompletionSource<UIPopup*> mine;
    // The listed copy completes the same task as the local one, so the result or the cancel,
    // whichever comes first, ends the wait.
    pending->waiters.push_back(mine);
    // The registration lives in this frame: it ends this wait only.
    platform::async::CancellationRegistration reg = ct.Register([mine, ct]() mutable { mine.TrySetCanceled(ct); });
    UIPopup* popup = co_await mine.Task();
    co_return popup;
}

platform::async::Task<UIPopup*> UIManager::Open(std::string key, std::optional<platform::assets::AssetReference> reference, CanvasOrderType layer,
                                      platform::engine::GameObject* parent, platform::async::CancellationToken ct) {
    platform::engine::GameObject* under = parent ? parent : &Root();
    std::string address;
    platform::engine::GameObject* go = nullptr;
    if (reference) {
        // Kept for the error message below, since the reference itself is moved into the call.
        address = reference->RuntimeKey;
        go = co_await assets_.InstantiateAsync(std::move(*reference), under, false, ct);
    } else {
        address = co_await ResolveAddress(key);
        go = co_await assets_.InstantiateAsync(address, under, false, ct);
    }
    // The cancel can arrive while the object is being made. It is destroyed here because no map
    // entry exists yet through which a later close could reach it.
    if (go && ct.IsCancellationRequested()) {
        assets_.Destroy(go);
        go = nullptr;
    }
    ct.ThrowIfCancellationRequested();
    // Nothing recorded for an open that made nothing, so the next open of the key tries again.
    if (!go) throw DataError("[UIManager] The popup \"" + key + "\" could not be created from \"" + address + "\"");
    // Recorded before injection and setup, so IsOpen is already true for code that runs during
    // them.
    popupMap_[key] = platform::engine::Ref<platform::engine::GameObject>(go);
    popupStack_.push_back(key);
    if (container_) container_->InjectGameObject(*go);
    UIPopup* popup = go->GetComponent<UIPopup>();
    if (!popup) popup = &go->AddComponent<UIPopup>();
    // A popup kind without an injection of its own still reaches the service that opened it.
    if (!popup->UIService()) popup->SetUIService(this);
    popup->OpenUISet(layer);
    popupOpened_.Raise(*popup);
    opened_.Raise();
    // Activation comes last, after injection, setup and the opened events.
    go->SetActive(true);
    co_return popup;
}

void UIManager::SetPopupCanvas(platform::engine::GameObject& popup, CanvasOrderType layer) {
    platform::ui::Canvas* canvas = popup.GetComponent<platform::ui::Canvas>();
    if (!canvas) canvas = &popup.AddComponent<platform::ui::Canvas>();
    canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetOverrideSorting(true);
    const auto l = static_cast<int32_t>(layer);
    // The first popup of a layer gets the layer's base and each later one is one higher: layer 1
    // gives 1000, then 1001, while layer -1 starts at -1000. Closing does not lower the counter;
    // Clear resets it.
    auto it = orderMap_.find(l);
    if (it != orderMap_.end()) ++it->second;
    else it = orderMap_.emplace(l, l * ORDER_LAYER_GAP).first;
    canvas->SetSortingOrder(it->second);
}

void UIManager::ClosePopup(std::string_view key) {
    if (auto it = popupMap_.find(key); it != popupMap_.end()) {
        platform::engine::GameObject* go = it->second.Get();
        // Removed before the destroy, so code run by the destruction no longer finds the key open.
        popupMap_.erase(it);
        if (go) assets_.Destroy(go);
    }
    popupStack_.erase(std::remove(popupStack_.begin(), popupStack_.end(), key), popupStack_.end());
}

void UIManager::ClosePopup(UIPopup& popup) {
    // Both events go out before the destroy, while listeners can still use the popup. Closing by
    // key or from the top raises neither.
    popupClosed_.Raise(popup);
    closed_.Raise();
    platform::engine::GameObject* own = &popup.GetGameObject();
    for (const auto& [key, ref] : popupMap_) {
        if (ref.Get() == own) {
            // The key lives in the map entry that the call erases, so it is copied first.
            // Returning at once also avoids stepping on from the erased entry.
            const std::string k = key;
            ClosePopup(std::string_view(k));
            return;
        }
    }
}

void UIManager::ClosePopup() {
    if (popupStack_.empty()) return;
    // Copied because the close removes this very string from the stack. It always removes at least
    // one entry, which is what ends the loop in CloseAllPopup.
    const std::string top = popupStack_.back();
    ClosePopup(std::string_view(top));
}

void UIManager::CloseAllPopup() {
    while (!popupStack_.empty()) ClosePopup();
}

void UIManager::Clear() {
    CloseAllPopup();
    // The root object is not destroyed, only forgotten; the next Root call searches for it by name
    // again. Resolved addresses and opens in progress are kept.
    root_.Reset();
    // The counters can restart at their layer bases because the recorded popups have been closed
    // above.
    orderMap_.clear();
    if (overlay_) overlay_->HideAll();
}

}  // namespace cb::ui
