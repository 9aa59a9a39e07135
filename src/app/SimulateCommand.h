#pragma once
// `cardbattle simulate`: auto-played sample battles, headless, each replaying from its own seed,
// on one thread or several (--threads: the same output, taken in battle order); a summary line
// with a hash over every battle's trace.

#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "app/CommandLine.h"

namespace cb::app {

inline constexpr std::string_view kSimulateArguments =
    "--battles N --seed S [--log] [--max-rounds R] [--threads T] | --runs N --seed S [--log] [--revive ad|never] [--threads T]";

// The seed battle `index` of a simulation seeded `seed` plays with: the low 31 bits of FNV-1a
// over the words "simulate", seed and index (so neighbouring seeds and indices share nothing).
int32_t SimulatedBattleSeed(int32_t seed, int32_t index);

int SimulateCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace cb::app
