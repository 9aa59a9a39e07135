#pragma once
// Value slots of a description: «$[val:expression]» or «$[val:expression:format]» computed from
// the behaviour data of the described object. The slots are a JSON object from slot name to a
// behaviour object or an array of them; each resolution indexes them afresh (array elements as
// name + index, «execute0»; objects with a non-empty "key" also under that key), parses the
// expression and walks its paths. A slot that does not resolve vanishes from the text.
//
// Numbers that end in a whole value (the "int" format, round and percent) round half to even,
// as the battle rounds the values it deals, so a shown .5 never parts from what is dealt.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cb::text {

// Slot name -> behaviour JSON (an object, or an array of objects).
using DescriptionSlots = nlohmann::ordered_json;
// (behaviour class name, field path) -> colour (8 hexadecimal digits, no "#"), or none.
using RoleColorFunction = std::function<std::optional<std::string>(std::string_view className, std::string_view fieldPath)>;

class DescriptionValueResolver {
public:
    static constexpr std::string_view SlotOpen = "$[val:";
    static constexpr std::array<std::string_view, 7> Funcs = {"sum", "mul", "div", "round", "percent", "max", "dec"};
    static constexpr std::array<std::string_view, 13> CountTypes = {
        "Number", "RangeNumber", "HandCardsCount", "CurrentMana", "CardUseCountInTurn", "CardCountOnHand",
        "TurnUseCardCount", "LostHpPercent", "BuffStackOfTarget", "TurnActiveDiscardCount", "TurnZeroCostUseCount",
        "CemeteryCardCount", "BuffStackOfSelf"};

    // The expression tree of a slot body.
    struct Node {
        virtual ~Node() = default;
    };
    struct NumNode final : Node {
        double V = 0;
    };
    struct RefNode final : Node {
        std::string Ref;
    };
    struct FnNode final : Node {
        std::string Name;
        std::vector<std::unique_ptr<Node>> Args;
    };

    // One piece of a path: a name, optionally with an index (-1 when the digits do not fit an
    // int) or a star.
    struct Seg {
        std::string Name;
        std::optional<int32_t> Index;
        bool Star = false;
        bool operator==(const Seg&) const = default;
    };

    // Every slot of the text replaced by its value. Base comparison (the lowered colour for a
    // value below its base value, the raised one above) is active only with base slots and at
    // least one non-empty colour; otherwise, or for an equal value, the role colour function
    // (when given) colours the value by the class and field its first reference reaches.
    static std::string ResolveAll(std::string_view text, const DescriptionSlots* slots,
                                  const DescriptionSlots* baseSlots = nullptr, std::string_view loweredColor = {},
                                  const RoleColorFunction& roleColor = {});
    static std::string ResolveAll(std::string_view text, const DescriptionSlots* slots, const DescriptionSlots* baseSlots,
                                  std::string_view loweredColor, std::string_view raisedColor,
                                  const RoleColorFunction& roleColor);

    // One slot body (expression and optional format) evaluated to its text; none when it does
    // not resolve.
    static std::optional<std::string> Resolve(std::string_view body, const DescriptionSlots* slots);

    // The parsed expression (none when it cannot be parsed).
    static std::unique_ptr<Node> Parse(std::string_view expression);
    // A path split into its segments (empty pieces skipped).
    static std::vector<Seg> ParsePath(std::string_view path);
    // A number written the way a description formats it ("int", "p1" or the general form).
    static std::string FmtNum(double value, std::string_view format);
};

}  // namespace cb::text
