#pragma once
// `cardbattle map CHAPTER SEED [--encounter SEED] [--first-run] [--config FILE]`: generates the
// chapter map of a chapter and map seed with the packaged generation config (or FILE) and
// prints it as text, so a person can look at one. CHAPTER is a chapter code of the sample
// campaign (the first campaign of the shipped tables, "Chapter_01") or its index within the
// campaign (from 0); the tables are loaded as at start (--data, --package). The encounter seed
// defaults to the one a run derives from the map seed; --first-run generates as the first
// chapter of a fresh run does.

#include <iosfwd>
#include <string_view>

#include "app/CommandLine.h"

namespace cb::app {

inline constexpr std::string_view kMapArguments = "CHAPTER SEED [--encounter SEED] [--first-run] [--config FILE]";

// The map command's words (after "map"). Exit code 0, 1 (tables or config unreadable or
// refused); a bad invocation (a chapter outside the campaign, a seed that is no whole number)
// throws UsageError.
int MapCommand(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace cb::app
