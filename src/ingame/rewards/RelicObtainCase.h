#pragma once
// Shows one relic the run has just been given: the relic view popup opens on the Middle layer,
// and OnComplete is raised once, when the player closes it. Without a relic it completes at once
// and shows nothing; a popup that cannot be shown also completes at once, so nobody waits for a
// view that never opened. The grant itself was made before; this only presents it.

#include <functional>
#include <memory>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {
class Relics;
}  // namespace cb::domain
namespace cb::ui {
class IUIService;
}  // namespace cb::ui

namespace cb::ingame {

class RelicObtainCase final : public std::enable_shared_from_this<RelicObtainCase> {
public:
    RelicObtainCase(const domain::Relics* relic, ui::IUIService& ui) : relic_(relic), ui_(ui) {}

    std::function<void()> OnComplete;

    void Play(platform::async::CancellationToken ct);

private:
    platform::async::Task<void> Show();
    void Complete();

    const domain::Relics* relic_;
    ui::IUIService& ui_;
    platform::async::CancellationToken ct_;
    bool completed_ = false;
};

}  // namespace cb::ingame
