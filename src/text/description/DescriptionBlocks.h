#pragma once
// Blocks of a description that are shown only in battle: "$[battle]" ... "$[/battle]".

#include <string>
#include <string_view>

namespace cb::text {

class DescriptionBlocks {
public:
    static constexpr std::string_view BattleOpen = "$[battle]";
    static constexpr std::string_view BattleClose = "$[/battle]";

    // Keeps (keep) or drops the inside of every block and drops the markers. Blocks do not
    // nest: the first closer ends a block. An opener without a closer stays as written; text
    // outside blocks is always kept.
    static std::string ResolveBattleBlocks(std::string_view text, bool keep);
};

}  // namespace cb::text
