#pragma once
// The revive offer and the result screens of a watched run, wired to the run, the shipped
// tables and the desktop's rewarded-ad stand-in: `play` shows them, and the tests that tap
// through a run use the same wiring.

#include <functional>
#include <memory>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb {
class IPreferences;
}  // namespace cb
namespace cb::ui {
class IUIService;
}  // namespace cb::ui
namespace cb::catalog {
class SpecLookup;
}  // namespace cb::catalog
namespace cb::ingame {
class ResultScreens;
class UIFail;
class UIInGameResult;
class UISuccess;
class UITryAgain;
}  // namespace cb::ingame
namespace cb::managers {
class IAtlasService;
class ISoundService;
}  // namespace cb::managers
namespace cb::platform::engine {
class World;
}  // namespace cb::platform::engine
namespace cb::run {
class IResultPresenter;
class IReviveOffer;
class RunController;
}  // namespace cb::run
namespace cb::services {
class IAdService;
}  // namespace cb::services
namespace cb::text {
class ObtainableItem;
}  // namespace cb::text

namespace cb::app {

// The desktop's rewarded ads: the mediation stand-in (every ad is watched to its end at once)
// under the game's ad service.
std::unique_ptr<services::IAdService> MakeDesktopAdService(const catalog::SpecLookup& lookup);

struct RunResultWiring {
    platform::engine::World* World = nullptr;
    catalog::SpecLookup* Lookup = nullptr;
    // The run in play (none before it is set up).
    std::function<run::RunController*()> Run;
    services::IAdService* Ad = nullptr;
    managers::ISoundService* Sound = nullptr;
    // The run save, deleted by the result's exit.
    std::function<void()> DeleteSave;
    // After the summary's leave (the way to the lobby).
    std::function<void()> Left;
    // The popups the exit's question opens in (none: the exit never asks), and where the choice
    // not to be asked again today is kept (none: not kept).
    ui::IUIService* Popups = nullptr;
    IPreferences* Preferences = nullptr;
    // Where the failure screen's hint finds the icons of the enemies' behaviours (none: the hint
    // shows without an icon).
    managers::IAtlasService* Atlas = nullptr;
    // The result screen's deck button (empty: it does nothing).
    std::function<platform::async::Task<void>(platform::async::CancellationToken ct)> ShowDeck;
};

class RunResultScreens {
public:
    explicit RunResultScreens(RunResultWiring wiring);
    ~RunResultScreens();
    RunResultScreens(const RunResultScreens&) = delete;
    RunResultScreens& operator=(const RunResultScreens&) = delete;

    run::IReviveOffer& ReviveOffer();
    run::IResultPresenter& Results();
    ingame::UITryAgain& TryAgain() { return *tryAgain_; }
    ingame::UISuccess& Success() { return *success_; }
    ingame::UIFail& Fail() { return *fail_; }
    ingame::UIInGameResult& Summary() { return *summary_; }
    // The doubled rewards the session's ledger took (there is no player ledger on the desktop:
    // they join the run's shown rewards only).
    const std::vector<text::ObtainableItem>& Doubled() const;

private:
    struct Parts;
    RunResultWiring wiring_;
    std::unique_ptr<Parts> parts_;
    ingame::UITryAgain* tryAgain_ = nullptr;
    ingame::UISuccess* success_ = nullptr;
    ingame::UIFail* fail_ = nullptr;
    ingame::UIInGameResult* summary_ = nullptr;
};

}  // namespace cb::app
