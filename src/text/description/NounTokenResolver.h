#pragma once
// Noun tokens inside texts: "$[" kind ":" code "]" names a game object by code. A card token
// becomes the card's name in the proper-noun colour; buff, relic, item, stat and currency
// tokens become an inline icon of that name, named with the text sprite atlas that holds it
// ("<sprite name=Common/TextSprite/Burn>"), so any label draws it, whatever sprite set it has
// (descriptions are shown by labels without one). Anything else that looks like a token (value
// slots, battle blocks, other kinds, "$[Card:...]") stays as written.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::text {

// Card code -> the card's display name; none when there is no such card.
using CardNameLookup = std::function<std::optional<std::string>(std::string_view cardCode)>;

struct NounToken {
    std::string Kind;
    std::string Code;
    bool operator==(const NounToken&) const = default;
};

class NounTokenResolver {
public:
    static constexpr std::string_view TokenRegex = R"(\$\[(buff|card|relic|item|stat|currency):([^\]]+)\])";
    static constexpr std::string_view ProperNounColor = "#8ED2FFFF";
    // The atlas of the texts' inline icons (buffs, currencies, hit points, shield).
    static constexpr std::string_view SpriteSet = "Common/TextSprite";
    // "<sprite name=" SpriteSet "/" name ">": the inline icon named with its atlas.
    static std::string InlineIcon(std::string_view name);

    // Every noun token replaced. A card's name is inserted as text, never as markup (a "<" in a
    // name is escaped for the label); a card without a name, or no lookup, shows "[code]".
    static std::string Resolve(std::string_view text, const CardNameLookup& cardNames);
    static bool HasToken(std::string_view text);
    // The tokens in order of appearance, codes trimmed.
    static std::vector<NounToken> EnumerateTokens(std::string_view text);
    // "<color=" colour ">" text "</color>"; the text unchanged when it or the colour is empty
    // or it already holds "<color". The colour includes its "#".
    static std::string Colorize(std::string_view text, std::string_view color);
};

}  // namespace cb::text
