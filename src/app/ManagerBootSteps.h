#pragma once
// The boot's local steps served by the manager object: the Title scene's assets, the
// configuration assets (their own progress handed on), the assets labelled "Required" (kept in the
// asset manager's label cache), the popup service's overlay preloads (the long-press ring, the
// speech bubble, the pooled bubbles; started without waiting), the player records and the local
// save files. A program that boots
// with the manager object fills these steps of its BootSteps here; the server side comes from
// elsewhere (OnlineBoot).

namespace cb::managerobject {
class Managers;
}  // namespace cb::managerobject

namespace cb::app {

struct BootSteps;

class ManagerBootSteps {
public:
    // The label of the assets the boot loads before anything shows.
    static constexpr const char* RequiredLabel = "Required";

    // Sets PreloadSceneAssets, PreloadDatabase, LoadRequiredAssets, StartOverlayPreloads,
    // InitializeUserData and LoadSaveData over the managers, which must outlive the boot.
    static void Fill(BootSteps& steps, managerobject::Managers& managers);
};

}  // namespace cb::app
