#pragma once
// The popup service as popups and screens use it: popups by key on a layer, their own sorting
// canvases, closing, and the events the sound service listens to.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "managers/sound/IPopupEvents.h"
#include "platform/assets/Assets.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/StaticAccessPoint.h"

namespace cb::platform::engine {
class GameObject;
}

namespace cb::ui {

class LongPressIndicator;
class OverlayHost;
class UIPopup;
struct UIOverlayConfig;

// Popup layers; a layer's first popup since the last clear sorts at its value times 1000.
enum class CanvasOrderType : int32_t { Underground = -1, Bottom = 0, Middle = 1, Top = 2 };

std::string_view CanvasOrderTypeName(CanvasOrderType type);
std::optional<CanvasOrderType> CanvasOrderTypeFromName(std::string_view name);

class IUIService : public managers::IPopupEvents {
public:
    // The popup of that key: the open or opening instance, or a new one (created, injected,
    // given its layer through OpenUISet, announced and activated). None when nothing could be
    // created; a cancelled token ends the task cancelled.
    virtual platform::async::Task<UIPopup*> ShowPopupAsync(std::string key, CanvasOrderType layer, platform::engine::GameObject* parent,
                                                 platform::async::CancellationToken ct) = 0;
    // The same for a popup given by an asset reference; its key is the reference's run-time key.
    virtual platform::async::Task<UIPopup*> ShowPopupAsync(platform::assets::AssetReference reference, CanvasOrderType layer, platform::engine::GameObject* parent,
                                                 platform::async::CancellationToken ct) = 0;
    // Raises the closed event, destroys the popup's object and forgets its key.
    virtual void ClosePopup(UIPopup& popup) = 0;
    virtual void ClosePopup(std::string_view key) = 0;
    virtual void ClosePopup() = 0;  // the top one
    virtual void CloseAllPopup() = 0;
    // A sorting canvas of its own on the layer's next order.
    virtual void SetPopupCanvas(platform::engine::GameObject& popup, CanvasOrderType layer) = 0;
    // The app's one long-press ring, or none while it is not loaded (reading starts the load).
    virtual LongPressIndicator* LongPress() = 0;
    // The floating overlays (bubbles, ring) and their references; none while not set up.
    virtual OverlayHost* Overlay() const { return nullptr; }
    virtual const UIOverlayConfig* OverlayConfig() const { return nullptr; }

    // The popup's component of kind T, or none when the popup is not a T.
    template <class T>
    platform::async::Task<T*> ShowPopupAsync(std::string key, CanvasOrderType layer, platform::engine::GameObject* parent = nullptr,
                                   platform::async::CancellationToken ct = {}) {
        UIPopup* popup = co_await ShowPopupAsync(std::move(key), layer, parent, std::move(ct));
        co_return Cast<T>(popup);
    }
    template <class T>
    platform::async::Task<T*> ShowPopupAsync(platform::assets::AssetReference reference, CanvasOrderType layer, platform::engine::GameObject* parent = nullptr,
                                   platform::async::CancellationToken ct = {}) {
        UIPopup* popup = co_await ShowPopupAsync(std::move(reference), layer, parent, std::move(ct));
        co_return Cast<T>(popup);
    }

private:
    template <class T>
    static T* Cast(UIPopup* popup);
};

// The popup service of the app's managers, for static entries that open popups on their own
// (the ad toast); bound at start-up.
using UIServiceAccess = StaticAccessPoint<"Managers.UI", IUIService*>;

}  // namespace cb::ui

#include "ui/framework/UIPopup.h"

template <class T>
T* cb::ui::IUIService::Cast(UIPopup* popup) {
    if constexpr (std::is_same_v<T, UIPopup>) return popup;
    else return dynamic_cast<T*>(popup);
}
