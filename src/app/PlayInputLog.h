#pragma once
// What `play --verbose` tells whoever drives the window from outside (a person reading the log,
// the end-to-end test under Xvfb) about where things are and when the window waits for input:
//
//   [play] map waits: 3 Monster @218,804 ; 4 Monster @...      the run map takes a tap now
//   [play] hand waits 2: round 1 mana 3 | cards ... | enemies ... | end turn @150,1640
//                                                             the hero's hand takes a gesture now
//   [play] aim: enemy 1                                       a dragged card aims at this enemy
//   [play] question: OK @750,1330                             the turn-end question is up
//   [play] run step DefaultSequenceBooty                      the run entered a step
//   [play] battle end: Victory in 3 rounds, hero 63/80 HP, ...  the battle just ended
//
// Positions are the reference area's pixels from its top-left corner, as the window's own points
// count them: a window point is that times the window's scale. The screens' waiting lines of a
// person's run ("[play] waits: ...", written by the play command) use the same places.
// Each waiting line comes once per wait, when everything on screen has come to rest; a new
// line therefore means that what was done before took effect. The lines only describe: the
// run, the battles and the views decide as they do without them.

#include <memory>
#include <string>

namespace cb::battle {
class UICardHands;
}  // namespace cb::battle
namespace cb::ingame {
class HandZoneView;
class ICreatureScreenPoints;
class UIProceduralMap;
}  // namespace cb::ingame
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine
namespace cb::platform::loop {
class FrameLoop;
}  // namespace cb::platform::loop
namespace cb::run {
class HeadlessBattleContext;
class RunController;
}  // namespace cb::run
namespace cb::ui {
class UIManager;
}  // namespace cb::ui

namespace cb::app {

// Where an object on a screen-space canvas is, for the lines that tell a driver outside the
// process where to click: "@x,y", the centre in reference pixels from the area's top-left; "@-"
// when it is missing or hidden.
std::string ScreenPlaceOf(platform::engine::GameObject* object);

// The prologue covers the window (opening, playing or revealing): nothing under it takes a tap.
bool PrologueCovers(const ui::UIManager& popups);

// The hero may play by hand now and nothing of the battle runs: the hero's input window is
// open, no buddy acts, no draw, no job and no opening sequence runs.
bool HeroWaitsForInput(battle::UICardHands& table, run::HeadlessBattleContext& context);

// The hand and the field while the hero waits: "round R mana M | cards CODE COST TARGET
// usable|grey ; ... | enemies HP/MAX ; ..." (the hand left to right, the living enemies in spawn
// order). With the views, every card, enemy and the turn-end button gets " @x,y" (whole reference
// pixels), and "| end turn @x,y" closes the text; without them the text is the same less those.
std::string HandWaitText(battle::UICardHands& table, run::HeadlessBattleContext& context, const ingame::HandZoneView* hand = nullptr,
                         const ingame::ICreatureScreenPoints* points = nullptr);

// How the last battle ended: "Victory in R rounds, hero HP/MAX HP, log N lines hash H" (R: the
// rounds its log started, H: FNV-1a over the battle log's text keys, the same in every language).
std::string BattleEndText(run::HeadlessBattleContext& context);

class PlayInputLog {
public:
    struct Views {
        ingame::HandZoneView* Hand = nullptr;
        const ingame::ICreatureScreenPoints* Points = nullptr;
        ingame::UIProceduralMap* Map = nullptr;
        ui::UIManager* Popups = nullptr;
    };
    // Looks at the views at the end of every frame of the loop.
    PlayInputLog(platform::loop::FrameLoop& frames, Views views);
    ~PlayInputLog();
    PlayInputLog(const PlayInputLog&) = delete;
    PlayInputLog& operator=(const PlayInputLog&) = delete;

    // The run the window plays: its steps and battle ends are told, its battles' hands watched.
    void Follow(run::RunController& run);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace cb::app
