#pragma once
// Where values stand in a JSON text: the line of every value of a given nesting depth under one
// top-level member, in document order. The document model keeps no positions, so readers of
// authored files use this to name the line of an entry that parsed but does not make sense.

#include <string>
#include <string_view>
#include <vector>

namespace cb::platform::assets {

// Lines (from 1) of the values at depth (the root value is depth 0) that lie under the root
// object's member named member. The text must already be known to parse.
std::vector<int> JsonValueLines(std::string_view text, std::string_view member, int depth);

// The line (from 1) of a byte offset.
int LineOfOffset(std::string_view text, size_t offset);

}  // namespace cb::platform::assets
