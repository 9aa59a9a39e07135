#pragma once
// Any text as a description (the language table can be downloaded), optionally followed by a
// NUL byte and a slot document: nothing may crash or throw, a text without markup comes back
// as written, no slots read like empty slots, and a card name is never inserted as markup.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "text/description/DescriptionBlocks.h"
#include "text/description/DescriptionCrossRef.h"
#include "text/description/DescriptionPipeline.h"
#include "text/description/DescriptionValueResolver.h"
#include "text/description/NounTokenResolver.h"
#include "fuzz/Quiet.h"

namespace cb::fuzz::description_text {

inline void Check(bool condition) {
    if (!condition) std::abort();
}

inline constexpr const char* kSlots = R"({
    "execute": [{"$type": "CardBhApplyDamage", "damageValue": 6, "hits": [{"damageValue": 2}, {"damageValue": 3}],
                 "count": {"type": "Number", "count": 3}},
                {"$type": "CardBhBuff", "buff": "Poison", "key": "poison",
                 "overrides": [{"key": "damagePercent", "value": 45}, {"key": "chargeThreshold", "value": 2}]}],
    "b": {"$type": "BuffBhHeal", "stackValue": 2}})";

inline int FuzzOne(const uint8_t* data, size_t size) {
    // Refused input is the expected path of almost every run; it writes nothing here.
    const ::cb::fuzz::QuietScope quiet;
    using namespace cb::text;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string_view text = input.substr(0, nul);
    DescriptionSlots slots = DescriptionSlots::parse(kSlots);
    if (nul != std::string_view::npos) {
        auto given = DescriptionSlots::parse(input.substr(nul + 1), nullptr, false);
        if (!given.is_discarded()) slots = std::move(given);
    }
    const DescriptionCrossRef::BuffLookup buffs = [](std::string_view code) -> std::optional<DescriptionCrossRef::BuffRef> {
        if (code.empty()) return std::nullopt;
        return DescriptionCrossRef::BuffRef{DescriptionSlots::parse(R"({"$type": "BuffBhDotDamage", "damagePercent": 30})"), 4};
    };
    DescriptionCrossRef::InjectBuffCrossRefs(&slots, buffs);
    const CardNameLookup names = [](std::string_view code) -> std::optional<std::string> {
        return "<qz>" + std::string(code) + "</color>";
    };
    const DescriptionPipeline::SlotsFactory current = [&](DescriptionSlots& s) { s = slots; };
    for (const bool inBattle : {false, true}) {
        const std::string shown = DescriptionPipeline::Resolve(text, current, names, inBattle, current,
                                                               DescriptionPipeline::LoweredColor, DescriptionPipeline::RaisedColor);
        // A name's "<" is always escaped, so its "<qz>" never reaches the label as a tag.
        Check(shown.find("<qz>") == std::string::npos || text.find("<qz") != std::string_view::npos);
        if (text.find("$[") == std::string_view::npos && text.find("\\n") == std::string_view::npos) Check(shown == text);
    }
    // No slots and an empty slot object read alike.
    const DescriptionSlots empty = DescriptionSlots::object();
    Check(DescriptionValueResolver::ResolveAll(text, nullptr) == DescriptionValueResolver::ResolveAll(text, &empty));
    (void)NounTokenResolver::EnumerateTokens(text);
    (void)DescriptionBlocks::ResolveBattleBlocks(text, true);
    return 0;
}

}  // namespace cb::fuzz::description_text
