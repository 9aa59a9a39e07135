#pragma once
// `cardbattle play [--seed S] [--auto] [--exit] [--speed X] [--size WxH] [--resume]
// [--screenshot FILE] [--screenshots DIR] [--server URL]`: the game in a window. It starts at the title ("Title/Title"),
// which boots against the backend at URL, or, without --server, against cardbattle-server started on
// loopback over <data>/server and stopped when the program leaves; --auto passes the title by itself.
// The title leads to the lobby, whose start button opens the in-game scene ("Common/InGame") and
// plays a run of the sample campaign; its end brings the lobby back, whose start plays the next
// run. Each scene is made anew when the game changes to it and destroyed when it changes away
// (PlayScenes.h): run i of the program (0 first) is seeded SimulatedRunSeed(S, i), the run
// `simulate --runs` plays as its run i, from seed S (default: the clock's, printed); the first
// is the run `simulate --runs 1 --seed S` plays headless: the scene's views only mirror it. A
// reboot (the server ending the session, a retry offered on the title) goes back to a new title
// in the same program, which boots again.
//
// Without --auto the person plays: the run map between rooms chooses the next room (a tap on a
// room open for choice), and in a battle the hero's turns are the person's: drag a card from the
// hand above the use line (onto the enemy the arrow points at, for a targeted card) and press the
// turn-end button. The buddies' turns, rewards and events are still chosen by auto-play until
// their screens exist. --auto: auto-play drives every choice (the person watches, may use the
// back button or Escape to abandon, and close the window), the lobby's start too, once a visit:
// runs follow one another until the window closes or the entry cost cannot be paid.
// --exit: the program leaves at the first run's result and prints the floors and summary lines as
// `simulate --runs 1` prints them. Closed in the lobby after N runs, it prints those lines for the
// N runs (the lines `simulate --runs N --seed S` prints when the runs played as it plays them). --speed X: the game clock runs X times faster (above 0, at
// most 1000). --size WxH: the window's size in points (default 540x1080). The run settles
// through the server's run services (OnlineRunServices.h): the boot enters the campaign for a new
// run, each chapter advance and the campaign's completion are reported there, and the result's
// rewards go to the server's ledger. The run saves into the player's profile on the server as it
// goes; closing the window keeps that save (its last write is waited for), and --resume
// continues it (without --resume a new run starts and replaces it).
// --screenshot FILE: the window's last picture is written as a PNG when the program leaves.
// --screenshots DIR: in a person's run, each kind of screen that waits for the person (the first
// word of its --verbose line below) is pictured once, the first time it has waited unchanged for
// 0.3 s of real time, as DIR/<kind>.png. --verbose: a person's run writes "[play] waits: ..."
// each time what waits for a tap changes: the screen, what it offers, and where its buttons are
// ("name@x,y", centres in pixels of the 1080 x 2160 reference area from its top-left; "@-" off
// the screen), so a driver outside the process can play the run by pointer events.
// The game plays its sound (GameAudio.h) at the volumes saved in the data folder's preferences;
// without an audio device it says so in one warning and plays on in silence.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=dummy) it says so and
// exits 2, naming the headless way: `cardbattle simulate --runs 1 --seed S --log`.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace cb::app {

inline constexpr std::string_view kPlayArguments = "[--seed S] [--auto] [--exit] [--speed X] [--size WxH] [--resume] [--screenshot FILE] [--screenshots DIR] [--server URL]";

// Why no window can open here (no display, or the dummy video driver); none where one can.
std::optional<std::string> NoDisplayReason();

int PlayCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace cb::app
