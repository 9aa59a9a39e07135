#pragma once
// What the run services reach beyond their records and the ledger: the seed source of a new run,
// the meta triggers on the observer hub, the ranking report, the reward list the lobby flies in
// after a run, and the run analytics events.

#include <cstdint>
#include <string>
#include <vector>

#include "text/tokens/ObtainableItem.h"

namespace cb::services {

class IRunSignals {
public:
    virtual ~IRunSignals() = default;
    // The platform's millisecond tick counter since start-up, as a signed 32-bit integer: the
    // master seed of a run entered now.
    virtual int32_t TickCount() = 0;
    // The meta trigger EnterDungeon with the lobby dungeon code.
    virtual void EnterDungeon(const std::string& lobbyCode) = 0;
    // The meta trigger ClearStage with "campaign:last stage".
    virtual void ClearStage(const std::string& payload) = 0;
    // Starts the campaign ranking report; its outcome never reaches the caller.
    virtual void ReportCampaign() = 0;
    // Starts the report of a lobby dungeon's cleared floor to the board "dungeon_<code>".
    virtual void ReportLobbyDungeon(const std::string& code) = 0;
    // "te_play_count": a lobby dungeon attempt was paid.
    virtual void SendPlayCount() = 0;
    // Appends to the rewards the lobby shows after a run.
    virtual void AddDungeonRewards(const std::vector<text::ObtainableItem>& rewards) = 0;
    // The first clear of the campaign of that order: the attribution event of the order (where it
    // has one) and its progress step ("te_progress").
    virtual void SendChapterFirstClear(int32_t order) = 0;
    // "TUTORIAL_PASS" with the pass id and the play time.
    virtual void SendProgressPass(const std::string& passId, int32_t playTime) = 0;
};

}  // namespace cb::services
