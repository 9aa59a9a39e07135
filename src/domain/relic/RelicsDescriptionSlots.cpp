/*
 * Turns a relic's behaviours into the JSON map its description quotes, in two passes. The first
 * writes the authored fields of each non-empty trigger list and of the damage modifiers, and
 * without a context the result ends there. The second walks the same lists again and adds the
 * battle's current bonuses, pairing element i of an array with behaviour i of its list. The first
 * pass must therefore push exactly one element per behaviour, in list order.
 */
#include "domain/relic/RelicsDescriptionSlots.h"

#include <nlohmann/json.hpp>

#include "domain/buff/Buff.h"
#include "domain/relic/IRelicsDynamicBonus.h"
#include "domain/relic/Relics.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain {

namespace {
using Json = nlohmann::ordered_json;
}  // namespace

Json RelicsDescriptionSlots::Build(const Relics& relics, IBattleContext* context, const RelicsBattleBonus::StackFn& playerStack,
                                   const RelicsBattleBonus::BuffLookup& buffLookup) {
    Json map = Json::object();
    const auto slots = Relics::Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const auto& list = relics.List(static_cast<Relics::SlotId>(i));
        if (list.empty()) continue;
        Json array = Json::array();
        for (const auto& behavior : list) array.push_back(::cb::tables::WriteBehaviorJson(behavior.get()));
        map[std::string(slots[i].Prefix)] = std::move(array);
    }
    const auto& modifiers = relics.DamageModifiers();
    if (!modifiers.empty()) {
        Json array = Json::array();
        for (const auto& modifier : modifiers) {
            Json element = ::cb::tables::WriteBehaviorJson(modifier.get());
            // An ordered_json object keeps insertion order, so a "$type" set on the existing
            // element would land last. Filling a fresh object puts it first, with the authored
            // fields after it in their old order.
            if (element.is_object() && !element.contains("$type")) {
                Json typed = Json::object();
                typed["$type"] = "RelicsBhDamageModifier";
                for (auto& [key, value] : element.items()) typed[key] = value;
                element = std::move(typed);
            }
            array.push_back(std::move(element));
        }
        map[std::string(Relics::DamageModifierPrefix)] = std::move(array);
    }
    if (!context) return map;

    // The dynamic counts would be baked here against the context; the card count descriptors
    // keep their authored objects until the description pipeline offers that step.
    const RelicsBattleBonus::StackFn stacks = playerStack ? playerStack : RelicsBattleBonus::PlayerStackOf(context);
    const RelicsBattleBonus::BuffLookup lookup = buffLookup ? buffLookup : RelicsBattleBonus::CatalogBuffLookup(context);

    // Looked up with find because operator[] would insert a null entry under the prefix for a
    // relic without modifiers.
    if (auto dm = map.find(std::string(Relics::DamageModifierPrefix)); dm != map.end() && dm->is_array()) {
        for (size_t i = 0; i < modifiers.size() && i < dm->size(); ++i)
            if ((*dm)[i].is_object() && modifiers[i]->IsDynamic()) (*dm)[i]["currentBonus"] = modifiers[i]->CurrentBonus(context);
    }
    for (size_t s = 0; s < slots.size(); ++s) {
        const auto& list = relics.List(static_cast<Relics::SlotId>(s));
        auto found = map.find(std::string(slots[s].Prefix));
        if (list.empty() || found == map.end() || !found->is_array()) continue;
        for (size_t i = 0; i < list.size() && i < found->size(); ++i) {
            Json& element = (*found)[i];
            if (!element.is_object()) continue;
            // A behaviour that reports its own bonus is settled here even while it is not dynamic.
            // The continue keeps it away from the buff test below, so an element gets its bonus
            // from one source at most.
            if (const auto* dynamic = dynamic_cast<const IRelicsDynamicBonus*>(list[i].get())) {
                if (dynamic->IsDynamic()) element["currentBonus"] = dynamic->CurrentBonus(context);
                continue;
            }
            std::string code;
            std::shared_ptr<const Buff> buff;
            // The test fills code and buff for the line below, where the stack count is looked up
            // under that code. Without a stack function the bonus is worked out for 0 stacks.
            if (RelicsBattleBonus::IsRampingBuffSource(*list[i], lookup, code, buff))
                element["currentBonus"] = RelicsBattleBonus::BuffBonus(buff.get(), stacks ? stacks(code) : 0);
        }
    }
    return map;
}

}  // namespace cb::domain
