#pragma once
// The title's way into the first scene in a program without a scene service: what the title
// reads of the player's records to choose that scene, and the prologue as the cover of the
// change from the title to the run.
//
// The choice reads the records the boot loaded: never played (the dungeon record), a run saved
// (the run-save record's blob, or the program's own local save file), the prologue seen (the
// dungeon record). The prologue is opened through the popup service by its address, covers the
// screen, the title passes behind it (the run starts loading), and it reveals once its video is
// over (or skipped); then it closes and is remembered as seen as a played prologue is: on the
// dungeon record (through the dungeon service when the locator has one), saved to the server
// with the other dirty records.

#include <functional>

#include "app/TitleController.h"
#include "platform/async/Task.h"

namespace cb::managers {
class UserDataManager;
}
namespace cb::ui {
class IUIService;
}

namespace cb::app {

// Fills the title's IsFirstPlay, HasRunSave and PrologueSeen from the records (which must
// outlive the title); localRunSave (may be empty) answers whether a run is saved on the device.
void ReadTitleRecords(TitleController::Ports& ports, const managers::UserDataManager& userData, std::function<bool()> localRunSave);

// The prologue cover's popup key (the service finds it under "Title/").
inline constexpr const char* kProloguePopupKey = "UIProloguePlayer";

struct PrologueCoverPorts {
    ui::IUIService* Popups = nullptr;
    managers::UserDataManager* UserData = nullptr;
    // The title goes and the next scene starts, behind the cover.
    std::function<void()> Enter;
    // Saves the dirty records (the seen prologue among them).
    std::function<platform::async::Task<void>()> Save;
};

// Covers with the prologue, enters, reveals and marks it seen. Without its popup the change goes
// on uncovered (logged) and nothing is marked.
platform::async::Task<void> PlayPrologueCoverAsync(PrologueCoverPorts ports);

}  // namespace cb::app
