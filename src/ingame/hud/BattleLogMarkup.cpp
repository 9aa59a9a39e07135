/*
 * Turns a battle log entry into rich text: tokens become bold bracketed names, optionally links,
 * and the other segments are coloured or given an icon by their style. ComposeInto does the work
 * on the caller's buffer, and Compose wraps it with a new string.
 */
#include "ingame/hud/BattleLogMarkup.h"

#include <charconv>

#include "domain/creature/IBattleLogService.h"

namespace cb::ingame {

void BattleLogMarkup::ComposeInto(std::string& out, const domain::BattleLogEntry* entry, bool interactive) {
    // Cleared before the null test, so a missing entry gives an empty text and not the previous
    // one.
    out.clear();
    if (!entry) return;
    const auto colored = [&out](std::string_view color, std::string_view text) {
        out += "<color=#";
        out += color;
        out += '>';
        out += text;
        out += "</color>";
    };
    // Counts every segment, plain ones included, so a link's id is its position in Segments().
    size_t index = 0;
    for (const domain::BattleLogSegmentView& segment : entry->Segments()) {
        if (const domain::BattleLogToken* token = segment.Token) {
            if (interactive) {
                // A 64-bit index has at most 20 digits, so the conversion always fits.
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
                out += "<link=\"";
                out.append(digits, end);
                out += "\"><b><u><color=#";
            } else {
                out += "<b><color=#";
            }
            out += token->Kind == domain::BattleLogTokenKind::Keyword ? KeywordColor : ReferenceColor;
            out += ">[";
            out += segment.Text;
            // Only a buff with a code gets an icon after its name, inside the brackets.
            if (token->Kind == domain::BattleLogTokenKind::Buff && !token->Code.empty()) {
                out += " <sprite name=";
                out += token->Code;
                out += '>';
            }
            // Closes the tags in the reverse order of the opening branch; change both together.
            out += interactive ? "]</color></u></b></link>" : "]</color></b>";
        } else {
            switch (segment.Style) {
                case domain::BattleLogStyle::Value: colored(ValueColor, segment.Text); break;
                case domain::BattleLogStyle::Shield:
                    out += "<sprite name=Shield> ";
                    colored(ValueColor, segment.Text);
                    break;
                case domain::BattleLogStyle::Heal:
                    out += "<sprite name=Hp> ";
                    colored(HealColor, segment.Text);
                    break;
                default: out += segment.Text; break;
            }
        }
        ++index;
    }
}

std::string BattleLogMarkup::Compose(const domain::BattleLogEntry* entry, bool interactive) {
    std::string out;
    ComposeInto(out, entry, interactive);
    return out;
}

}  // namespace cb::ingame
