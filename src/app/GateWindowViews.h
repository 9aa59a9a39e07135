#pragma once
// The server gate's views in the window: the reconnect overlay (the document
// "Common/UINetReconnect", built once over everything and kept for the program's life) and the
// popups of a kick (the OK message with the block's text, whose customer-centre button shows
// when the configuration enables it). The gate decides when each shows; this only draws.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "session/gate/NetGatePorts.h"

namespace cb::platform::engine {
class GameObject;
class World;
}  // namespace cb::platform::engine
namespace cb::platform::assets {
struct PrefabContext;
}
namespace cb::ui {
class IUIService;
}
namespace cb::session {
class UINetReconnectView;
}

namespace cb::app {

class GateWindowViews final : public session::IGateViews {
public:
    // Drawn above the title (whose canvas sorts at 20000) and every popup.
    static constexpr int OverlaySortingOrder = 30000;

    // popups: none leaves the kick without its popup (the reboot still follows).
    GateWindowViews(platform::engine::World& world, const platform::assets::PrefabContext& prefabs, ui::IUIService* popups);
    ~GateWindowViews() override;
    GateWindowViews(const GateWindowViews&) = delete;
    GateWindowViews& operator=(const GateWindowViews&) = delete;

    platform::async::Task<session::IReconnectView*> LoadReconnectViewAsync() override;
    std::optional<platform::async::Task<void>> OpenBlocked(const session::BlockedPopupRequest& request) override;
    std::optional<platform::async::Task<void>> OpenOkMessage(const std::string& message) override;
    platform::async::Task<void> ShowVersionGateAsync(session::VersionGateKind kind, const std::string& errorCode) override;

    // The overlay's object and behaviour once loaded (none before).
    platform::engine::GameObject* Overlay() const;
    session::UINetReconnectView* ReconnectView() const;

private:
    class OverlayWidgets;

    platform::engine::World& world_;
    const platform::assets::PrefabContext& prefabs_;
    ui::IUIService* popups_;
    std::unique_ptr<OverlayWidgets> widgets_;
    std::unique_ptr<session::UINetReconnectView> view_;
};

}  // namespace cb::app
