/*
 * Supplies the title with its answers about the player's records and plays the prologue as a cover
 * over the scene change. The cover sequence is strictly ordered: cover, enter, reveal, close, mark
 * as seen, save. Each half waits for the transition's own event, so Enter runs only once the
 * screen is hidden.
 */
#include "app/TitleEntry.h"

#include <utility>

#include "managers/scene/ISceneTransition.h"
#include "managers/scene/SceneManager.h"
#include "managers/userdata/UserDataManager.h"
#include "platform/async/CompletionSource.h"
#include "platform/base/Log.h"
#include "player/user/UserDungeonData.h"
#include "player/user/UserDungeonProgressData.h"
#include "services/contracts/RunServices.h"
#include "services/locator/GameServices.h"
#include "ui/framework/IUIService.h"
#include "ui/framework/UIPopup.h"

namespace cb::app {
namespace {

constexpr const char* kTag = "[TitleEntry]";

// Starts the cover's cover (or reveal) and waits for the event that ends it; the handler is
// attached first, so an event raised inside the call is not missed.
platform::async::Task<void> PlayAsync(managers::ISceneTransition& cover, bool covering) {
    platform::async::CompletionSource<> done;
    Subscription once = (covering ? cover.OnCovered() : cover.OnRevealed()).Subscribe([done]() mutable { done.TrySetResult(); });
    if (covering) cover.Cover();
    else cover.Reveal();
    co_await done.Task();
}

}  // namespace

// The predicates keep a pointer and read the records when the title calls them, not here, so data
// loaded after this call is still seen.
void ReadTitleRecords(TitleController::Ports& ports, const managers::UserDataManager& userData, std::function<bool()> localRunSave) {
    const managers::UserDataManager* records = &userData;
    ports.IsFirstPlay = [records] { return !records->Get<player::UserDungeonData>().HasPlayed(); };
    // The local check is asked only when the record's blob is empty; either one is enough to count
    // as a saved run.
    ports.HasRunSave = [records, local = std::move(localRunSave)] {
        return !records->Get<player::UserDungeonProgressData>().Data().SaveBlob.empty() || (local && local());
    };
    ports.PrologueSeen = [records] { return records->Get<player::UserDungeonData>().PrologueSeen(); };
}

platform::async::Task<void> PlayPrologueCoverAsync(PrologueCoverPorts ports) {
    ui::UIPopup* popup = nullptr;
    if (ports.Popups) {
        popup = co_await ports.Popups->ShowPopupAsync(kProloguePopupKey, ui::CanvasOrderType::Top, nullptr, {});
    }
    // Without a popup service, or with a popup that carries no transition, this is null and the
    // change takes the uncovered path.
    managers::ISceneTransition* cover = popup ? popup->GetGameObject().GetComponent<managers::ISceneTransition>() : nullptr;
    if (!cover) {
        log::Error(std::string(kTag) + " " + managers::SceneManager::ProloguePopupKey + " cannot open (the change goes on uncovered)");
        if (popup) ports.Popups->ClosePopup(*popup);
        // The next scene must start even without the cover, or the player would stay on the title.
        if (ports.Enter) ports.Enter();
        co_return;
    }
    log::Info(std::string(kTag) + " the prologue covers the first entry");
    co_await PlayAsync(*cover, true);
    if (ports.Enter) ports.Enter();
    co_await PlayAsync(*cover, false);
    ports.Popups->ClosePopup(*popup);
    // The service is preferred; the record is written directly only when the locator has none.
    if (services::IDungeonService* dungeon = services::GameServices::Dungeon()) {
        (void)co_await dungeon->MarkPrologueSeen(services::MarkPrologueSeenRequest{});
    } else if (ports.UserData) {
        // No dungeon service in this scene: the record is marked as the service would.
        ports.UserData->Get<player::UserDungeonData>().Internal_MarkPrologueSeen();
    }
    // Comes after the marking so that the save includes it.
    if (ports.Save) co_await ports.Save();
}

}  // namespace cb::app
