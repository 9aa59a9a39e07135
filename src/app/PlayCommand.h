#pragma once
// `cardbattle play [--seed S] [--auto] [--exit] [--speed X] [--size WxH] [--resume]
// [--screenshot FILE]`: the game in a window. Opens the in-game scene ("Common/InGame") and
// plays a run of the sample campaign from seed S (default: the clock's, printed), the same run
// `simulate --runs 1 --seed S` plays headless: the scene's views only mirror it.
//
// --auto: auto-play drives every choice. Without it the person chooses each next room on the run
// map between rooms (a tap on a room open for choice); the battles and the other choices are
// still auto-played until the hand and the choice screens exist, and the person can use the back
// button or Escape to abandon, and close the window. A run whose rooms the person chose as the
// seeded bot would have plays as `simulate` plays it.
// --exit: the program leaves at the run's result and prints the floors and summary lines as
// `simulate --runs 1` prints them. --speed X: the game clock runs X times faster (above 0, at
// most 1000). --size WxH: the window's size in points (default 540x1080). The run saves into
// <data>/runs/sample-run.json as it goes; closing the window keeps that save, and --resume
// continues it (without --resume a new run starts and its first save replaces the old one).
// --screenshot FILE: the window's last picture is written as a PNG when the program leaves.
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

inline constexpr std::string_view kPlayArguments = "[--seed S] [--auto] [--exit] [--speed X] [--size WxH] [--resume] [--screenshot FILE]";

// Why no window can open here (no display, or the dummy video driver); none where one can.
std::optional<std::string> NoDisplayReason();

int PlayCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace cb::app
