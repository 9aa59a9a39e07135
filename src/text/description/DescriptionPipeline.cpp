/*
 * Passes the text through its stages, each taking the output of the one before. The slot objects
 * live only for the call and go to the value resolver by pointer, with a callback that turns a
 * class and a field into a colour. One RoleHex holds the colours by role; the other finds the role
 * first.
 */
#include "text/description/DescriptionPipeline.h"

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"
#include "text/description/ColorRoles.h"
#include "text/description/DescriptionBlocks.h"

namespace cb::text {

std::string_view DescriptionPipeline::RoleHex(TextColorRole role) {
    switch (role) {
        case TextColorRole::Heal: return "6ED662FF";
        case TextColorRole::Mana: return "69EFF8FF";
        case TextColorRole::Penalty: return "D5616EFF";
        case TextColorRole::Value: break;
    }
    // Value and a number outside the enum both end here.
    return "E59C40FF";
}

std::optional<std::string> DescriptionPipeline::RoleHex(std::string_view className, std::string_view fieldPath) {
    TextColorRole role = TextColorRole::Value;
    if (!ColorRoles::TryGet(className, fieldPath, role)) return std::nullopt;
    return std::string(RoleHex(role));
}

std::string DescriptionPipeline::Resolve(std::string_view text, const SlotsFactory& slots, const CardNameLookup& nouns,
                                         bool inBattle, const SlotsFactory& baseSlots, std::string_view loweredColor,
                                         std::string_view raisedColor) {
    if (text.empty()) return {};
    // Done before the search for slots, so a slot inside a dropped block does not set the
    // factories running.
    std::string resolved = DescriptionBlocks::ResolveBattleBlocks(text, inBattle);
    if (resolved.find(DescriptionValueResolver::SlotOpen) != std::string::npos) {
        DescriptionSlots current = DescriptionSlots::object();
        if (slots) slots(current);
        // Without either colour a comparison could change nothing in the output, so the base
        // factory is not called.
        const bool compare = baseSlots && (!loweredColor.empty() || !raisedColor.empty());
        DescriptionSlots base = DescriptionSlots::object();
        if (compare) baseSlots(base);
        // A lambda is needed because RoleHex is overloaded, and its bare name would not tell
        // std::function which one to take.
        const RoleColorFunction roles = [](std::string_view className, std::string_view fieldPath) {
            return RoleHex(className, fieldPath);
        };
        // Without a factory the resolver gets null rather than an empty object.
        resolved = compare ? DescriptionValueResolver::ResolveAll(resolved, slots ? &current : nullptr, &base, loweredColor,
                                                                  raisedColor, roles)
                           : DescriptionValueResolver::ResolveAll(resolved, slots ? &current : nullptr, nullptr, {}, {}, roles);
    }
    // The two characters backslash and "n" written in a text are a line break.
    return NounTokenResolver::Resolve(cb::core::CommonHelper::UnescapeLineBreaks(resolved), nouns);
}

}  // namespace cb::text
