#pragma once
// The popup service: popups by key on four layers, one shared open per key, a sorting canvas
// per popup, closing by instance, key, top or all, and the events the sound service hears.
//
// A key resolves once per run to "Common/", "Lobby/" or "Title/" followed by the key (the first
// the catalogs know), else the key itself. Opens of one key share one instance; a waiter that
// joins an open may cancel its own wait without stopping the open.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/CompletionSource.h"
#include "platform/base/DataError.h"
#include "platform/base/Event.h"
#include "platform/engine/Ref.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/OverlayHost.h"

namespace cb::platform::di {
class Container;
}
namespace cb::platform::engine {
class World;
}
namespace cb::managers {
class IAddressableService;
}

namespace cb::ui {


class LongPressIndicator;

class UIManager final : public IUIService {
public:
    static constexpr int32_t ORDER_LAYER_GAP = 1000;
    static constexpr const char* RootName = "======UI======";
    static const std::vector<std::string>& PopupGroupPrefixes();

    // exists: whether the asset catalogs know an address.
    using ExistsFn = std::function<platform::async::Task<bool>(std::string address)>;
    UIManager(platform::engine::World& world, managers::IAddressableService& assets, ExistsFn exists);
    ~UIManager() override;

    // The injection scope of the current scene (none: popups are not injected) and the overlay
    // configuration (none allowed). The overlay host is made at the first call, over this
    // service's assets, and kept; another configuration asset than before is logged and used.
    void Construct(platform::di::Container* container, const UIOverlayConfig* overlayConfig);
    void Construct(platform::di::Container* container) { Construct(container, overlayConfig_); }

    // The overlay host, none before the first Construct.
    OverlayHost* Overlay() const override { return overlay_.get(); }
    const UIOverlayConfig* OverlayConfig() const override { return overlayConfig_; }
    // The long-press ring, or none while it is not loaded (reading starts the load).
    LongPressIndicator* LongPress() override;
    // The speech bubble as its view kind, or none while it is not loaded (reading starts the load).
    template <class TSpeachView>
    TSpeachView* Speach() {
        return overlay_ && overlayConfig_ ? overlay_->Get<TSpeachView>(overlayConfig_->SpeachRef) : nullptr;
    }
    platform::async::Task<LongPressIndicator*> PreloadLongPressAsync();
    template <class TSpeachView>
    platform::async::Task<TSpeachView*> PreloadSpeachAsync() {
        if (!overlay_) co_return nullptr;
        // A named reference: GCC destroys a conditional's temporary twice inside co_await.
        platform::assets::AssetReference reference;
        if (overlayConfig_) reference = overlayConfig_->SpeachRef;
        co_return co_await overlay_->GetAsync<TSpeachView>(std::move(reference));
    }
    // One pooled speech bubble and one card speech bubble, made in that order.
    platform::async::Task<void> PreloadSpeachPoolAsync();

    Event<>& OnPopupOpened() override { return opened_; }
    Event<>& OnPopupClosed() override { return closed_; }
    // The same events with the popup.
    Event<UIPopup&>& PopupOpened() { return popupOpened_; }
    Event<UIPopup&>& PopupClosed() { return popupClosed_; }

    using IUIService::ShowPopupAsync;
    platform::async::Task<UIPopup*> ShowPopupAsync(std::string key, CanvasOrderType layer, platform::engine::GameObject* parent,
                                         platform::async::CancellationToken ct) override;
    platform::async::Task<UIPopup*> ShowPopupAsync(platform::assets::AssetReference reference, CanvasOrderType layer, platform::engine::GameObject* parent,
                                         platform::async::CancellationToken ct) override;
    void ClosePopup(UIPopup& popup) override;
    void ClosePopup(std::string_view key) override;
    void ClosePopup() override;
    void CloseAllPopup() override;
    void SetPopupCanvas(platform::engine::GameObject& popup, CanvasOrderType layer) override;
    // Closes every popup (without events), forgets the root, resets the layer counters and hides
    // every overlay.
    void Clear();

    platform::engine::GameObject& Root();
    // The open keys, the top last.
    const std::vector<std::string>& PopupStack() const { return popupStack_; }
    bool IsOpen(std::string_view key) const;
    bool IsOpening(std::string_view key) const { return pending_.count(std::string(key)) > 0; }

private:
    struct Pending {
        std::vector<platform::async::CompletionSource<UIPopup*>> waiters;
    };
    platform::async::Task<std::string> ResolveAddress(std::string key);
    // The reference of a reference open; none: the key's resolved address.
    platform::async::Task<UIPopup*> Show(std::string key, std::optional<platform::assets::AssetReference> reference, CanvasOrderType layer,
                               platform::engine::GameObject* parent, platform::async::CancellationToken ct);
    platform::async::Task<UIPopup*> Open(std::string key, std::optional<platform::assets::AssetReference> reference, CanvasOrderType layer,
                               platform::engine::GameObject* parent, platform::async::CancellationToken ct);
    static platform::async::Task<UIPopup*> Join(std::shared_ptr<Pending> pending, platform::async::CancellationToken ct);
    UIPopup* OpenPopupOf(const std::string& key) const;

    platform::engine::World& world_;
    managers::IAddressableService& assets_;
    ExistsFn exists_;
    platform::di::Container* container_ = nullptr;
    const UIOverlayConfig* overlayConfig_ = nullptr;
    std::unique_ptr<OverlayHost> overlay_;
    Event<> opened_;
    Event<> closed_;
    Event<UIPopup&> popupOpened_;
    Event<UIPopup&> popupClosed_;
    platform::engine::Ref<platform::engine::GameObject> root_;
    std::map<int32_t, int32_t> orderMap_;
    std::map<std::string, platform::engine::Ref<platform::engine::GameObject>, std::less<>> popupMap_;
    std::vector<std::string> popupStack_;
    std::map<std::string, std::shared_ptr<Pending>> pending_;
    std::map<std::string, std::string> addressCache_;
};

}  // namespace cb::ui
