#pragma once
// Marks a proper noun (a card, relic or buddy name inside a text) as a tappable link or as
// plain coloured text, and strips the colours from a text that is to be shown dimmed.
//
// Names are data, not markup: a "<" inside a name is written as "<noparse><</noparse>", the
// rich-text label's own escape, so a name can neither open a tag nor close the link around it.

#include <string>
#include <string_view>

namespace cb::core {

class NounLinkMarkup {
public:
    // The link id of noun links.
    static constexpr std::string_view LINK_ID = "n";
    // Any opening or closing colour tag.
    static constexpr std::string_view ColorTagRegex = "</?color[^>]*>";

    // "<link=\"n\"><u><color=#FF8940FF>[name]</color></u></link>"; empty for an empty name.
    static std::string Link(std::string_view name);
    // "<color=#FF8940FF>[name]</color>"; empty for an empty name.
    static std::string Plain(std::string_view name);
    // The text without colour tags (link and underline tags stay, so links remain tappable).
    static std::string Dim(std::string_view text);

    // The name with every "<" escaped for the rich-text label.
    static std::string EscapeName(std::string_view name);
};

}  // namespace cb::core
