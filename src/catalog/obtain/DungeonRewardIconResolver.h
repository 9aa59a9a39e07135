#pragma once
// The reward icons a lobby dungeon shows in its entry screens (the "DungeonRewardIcons" cells
// of "LobbyDungeon", grammar "dungeonRewardIcons"): «Currency,<code>,<grade>» and
// «Random,<code>», turned into ready-to-show entries through the current table lookup. A token
// that cannot be shown is left out with a warning "[<tag>] '<dungeon>' <reason>: '<token>'".

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/tokens/Grade.h"
#include "text/tokens/IconRef.h"

namespace cb::catalog {

class DungeonRewardIconResolver {
public:
    struct Resolved {
        std::optional<cb::text::IconRef> Icon;
        cb::text::Grade Grade = cb::text::Grade::C;
        std::string Title;
        std::string Description;
        bool IsRandom = false;
        std::string Code;
    };

    // True with a filled result; false (the result not to be used) otherwise. A blank token
    // is refused without a message.
    static bool Resolve(std::string_view token, std::string_view logTag, std::string_view dungeonCode, Resolved* result);
    static std::vector<Resolved> ResolveAll(std::span<const std::string> cell, std::string_view logTag,
                                            std::string_view dungeonCode);
};

}  // namespace cb::catalog
