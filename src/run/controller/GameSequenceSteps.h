#pragma once
// The run's steps up to a room's end: start, restore, path, room set-up, battle, room end and
// result. Each is entered again every time its role comes up in the run; none keeps per-run
// state past the run it was made for (each run makes its own composition).

#include <optional>
#include <string_view>
#include <vector>

#include "run/controller/GameSequenceState.h"
#include "run/controller/IPathChooser.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::domain {
class MapNode;
class Relics;
}  // namespace cb::domain

namespace cb::run {

// A fresh run: the beginning deck, the first room's set-up, the relics' game-start behaviours
// and the chapter's start events, then the room dispatch.
class GameSequenceStart : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    virtual void OnReady(RunController& controller);

private:
    platform::async::Task<void> StartAsync(RunController& controller);
};
class DefaultSequenceStart final : public GameSequenceStart {
public:
    std::string_view Name() const override { return "DefaultSequenceStart"; }
};
class CampaignSequenceStart final : public GameSequenceStart {
public:
    std::string_view Name() const override { return "CampaignSequenceStart"; }
};

// A saved run: straight to its result when one awaits display, else to the map (the next save
// is skipped, so the state just loaded is not written back at once).
class GameSequenceRestore final : public GameSequenceState {
public:
    std::string_view Name() const override { return "GameSequenceRestore"; }
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
};

// The next room: Start nodes walked through, a forced next node picked from the map's encounter
// seed, otherwise the path chooser's node (the map saved once it is shown).
class GameSequencePath : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    virtual platform::async::Task<void> EnterAsync(RunController& controller);
    // The chapter intro of the map about to open: consumes the walker's pending flag and, when
    // it was set, gives the act caption of the chapter, the chapter dungeon's name (empty, with
    // a warning, when it has none) and whether the run has a single chapter.
    static std::optional<MapIntroInfo> BuildMapIntro(RunController& controller);

private:
    // The safety net: a dying hero whose death nobody resolves ends the run in failure (true).
    static bool DeathLeftUnrouted(RunController& controller);
};
class DefaultSequencePath final : public GameSequencePath {
public:
    std::string_view Name() const override { return "DefaultSequencePath"; }
};

// The chosen room built (enemies spawned), then the room dispatch.
class GameSequenceRoomSetup : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
};
class DefaultSequenceRoomSetup final : public GameSequenceRoomSetup {
public:
    std::string_view Name() const override { return "DefaultSequenceRoomSetup"; }
};

// One battle room: the battle loop run to its end. A victory leads to the room end, a defeat
// goes to the revive flow (which ends the run or, after a revive, resumes the fight), a battle that cannot start is reported and the run goes on to the room end, a
// battle past the round limit is reported (with the seeds) and ends the run. Every way out of
// the step runs the battle-end clean-up.
class GameSequenceBattle : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController& controller) override;
    void OnUpdate(RunController&) override {}
    virtual platform::async::Task<void> EnterAsync(RunController& controller);
    // Fights on after a revive, in the same room with what is left of it (a new loop over the
    // field as it is: the old one delivered its defeat).
    void Resume(RunController& controller);
    // The scripted draw order of the node's card scenario for the coming battle; none for a node
    // without one, and none (with a warning) for a scenario that has no rows.
    static void SetupOnboardingCardQueue(RunController& controller, const domain::MapNode* node);

private:
    platform::async::Task<void> FightAsync(RunController& controller);

    // The run's relics as the battle's end walks them, kept from battle to battle.
    std::vector<domain::Relics*> endRelics_;
    bool walkingEndRelics_ = false;
};
class DefaultSequenceBattle final : public GameSequenceBattle {
public:
    std::string_view Name() const override { return "DefaultSequenceBattle"; }
};

// A rest site: the relics' rest behaviours start, the site's event is played, then the room end.
class GameSequenceRest : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    virtual platform::async::Task<void> EnterAsync(RunController& controller);
};
class DefaultSequenceRest final : public GameSequenceRest {
public:
    std::string_view Name() const override { return "DefaultSequenceRest"; }
};

// The in-run shop, held open through the run's shop visit until the player leaves, then the
// room end.
class GameSequenceShop : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    virtual platform::async::Task<void> EnterAsync(RunController& controller);
};
class DefaultSequenceShop final : public GameSequenceShop {
public:
    std::string_view Name() const override { return "DefaultSequenceShop"; }
};

// The room's close: the controller counts the room as ended, then the run goes on to the booty
// step when the composition has one (and the run is not bounded to end at this room).
class GameSequenceDungeonRoomEnd : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    virtual void Next(RunController& controller);
};
class DefaultSequenceDungeonRoomEnd final : public GameSequenceDungeonRoomEnd {
public:
    std::string_view Name() const override { return "DefaultSequenceDungeonRoomEnd"; }
};
class CampaignSequenceDungeonRoomEnd final : public GameSequenceDungeonRoomEnd {
public:
    std::string_view Name() const override { return "CampaignSequenceDungeonRoomEnd"; }
};

// The room's rewards (the node's, and the relics' extras after a battle room) taken through the
// room reward session by the run's reward taker, then the room's event, then the routing: back
// to the map, on to the next chapter after a campaign chapter's last room, or the run's success.
class GameSequenceBooty : public GameSequenceState {
public:
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    virtual platform::async::Task<void> EnterAsync(RunController& controller);
    // Where the run goes once the room is closed.
    static void Route(RunController& controller);
    static void RouteAfterBossClear(RunController& controller);
};
class DefaultSequenceBooty final : public GameSequenceBooty {
public:
    std::string_view Name() const override { return "DefaultSequenceBooty"; }
};

// A campaign run's move to the next chapter: the stage and the hero's buffs cleared, the next
// chapter's map made and saved, its first room set up, its start events run, then the room
// dispatch. An advance that fails ends the run in failure with the error named; the save is kept.
class CampaignSequenceChapterAdvance final : public GameSequenceState {
public:
    std::string_view Name() const override { return "CampaignSequenceChapterAdvance"; }
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {}
    void OnUpdate(RunController&) override {}
    platform::async::Task<void> EnterAsync(RunController& controller);
};

// The run's end with its outcome (set by GameSequenceHandler::ChangeResultState, or taken from
// the stored result when a restored run had one awaiting display). The controller records it,
// settles it with the run services when they are bound, and hands it to the run's result
// presenter (which, leaving the result, deletes the save).
class GameSequenceResult : public GameSequenceState {
public:
    void SetOutcome(bool isSuccess, bool isQuit) {
        isSuccess_ = isSuccess;
        isQuit_ = isQuit;
        hasOutcome_ = true;
    }
    // The rewards to show, set before entry by a lobby floor's clear (otherwise none).
    void SetRewards(std::vector<text::ObtainableItem> rewards) { rewards_ = std::move(rewards); }
    bool IsSuccess() const { return isSuccess_; }
    bool IsQuit() const { return isQuit_; }
    void OnEnter(RunController& controller) override;
    void OnExit(RunController&) override {
        hasOutcome_ = false;
        rewards_.reset();
    }
    void OnUpdate(RunController&) override {}

private:
    bool isSuccess_ = false;
    bool isQuit_ = false;
    bool hasOutcome_ = false;
    std::optional<std::vector<text::ObtainableItem>> rewards_;
};
class DefaultSequenceResult final : public GameSequenceResult {
public:
    std::string_view Name() const override { return "DefaultSequenceResult"; }
};
class CampaignSequenceResult final : public GameSequenceResult {
public:
    std::string_view Name() const override { return "CampaignSequenceResult"; }
};

}  // namespace cb::run
