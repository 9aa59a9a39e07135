#pragma once
// One battle log entry as one rich-text line: values in the value colour, shield and heal
// amounts behind their inline sprites, references bold in square brackets (keywords in the
// keyword colour, the rest in the reference colour, a buff with its own inline sprite) and, in
// the log list, each reference a link whose id is its segment's index in the entry (how a tap
// finds the reference again) and underlined.

#include <string>
#include <string_view>

namespace cb::domain {
class BattleLogEntry;
}  // namespace cb::domain

namespace cb::ingame {

class BattleLogMarkup {
public:
    static constexpr std::string_view ValueColor = "E59C40FF";
    static constexpr std::string_view HealColor = "6ED662FF";
    static constexpr std::string_view KeywordColor = "E3E63BFF";
    static constexpr std::string_view ReferenceColor = "8ED2FFFF";
    // The inline sprite set every log text names its sprites in ("Hp", "Shield", buff codes).
    static constexpr std::string_view SpriteSet = "Common/TextSprite";

    // Empty for no entry.
    static std::string Compose(const domain::BattleLogEntry* entry, bool interactive);
    // The same written over out (its storage reused).
    static void ComposeInto(std::string& out, const domain::BattleLogEntry* entry, bool interactive);
};

}  // namespace cb::ingame
