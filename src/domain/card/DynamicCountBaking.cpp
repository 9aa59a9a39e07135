/*
 * Walks a JSON tree of description slots and overwrites each count object that can be evaluated
 * with its number. Bake starts the recursion, BakeNode visits arrays and objects, and
 * ReadableCount decides whether a node is a count. The tree is changed in place.
 */
#include "domain/card/DynamicCountBaking.h"

#include <nlohmann/json.hpp>

#include "domain/card/CardBhCount.h"
#include "domain/card/CardEnums.h"

namespace cb::domain {

namespace {

using Json = nlohmann::ordered_json;

// The count descriptor of a count object whose type reads the battle; none otherwise.
std::optional<CardBhCount> ReadableCount(const Json& node) {
    if (!node.is_object()) return std::nullopt;
    const auto type = node.find("type");
    if (type == node.end() || !type->is_string()) return std::nullopt;
    const auto kind = CardBhCountTypeFromName(type->get_ref<const std::string&>());
    // An unknown type name or one that needs more than the battle leaves the node unread, and
    // BakeNode then searches its members instead.
    if (!kind || !CardBhCount::IsContextResolvable(*kind)) return std::nullopt;
    CardBhCount count;
    count.SetType(*kind);
    const auto text = [&](const char* key) {
        const auto it = node.find(key);
        return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    count.SetCardUseCountInTurn(text("cardUseCountInTurn"));
    count.SetTargetBuff(text("targetBuff"));
    if (const auto it = node.find("magnification"); it != node.end() && it->is_number()) count.SetMagnification(it->get<float>());
    return count;
}

void BakeNode(Json& node, const CountSources& battle) {
    if (node.is_array()) {
        for (auto& element : node) BakeNode(element, battle);
        return;
    }
    if (!node.is_object()) return;
    if (const auto count = ReadableCount(node)) {
        // The object becomes a plain number here, so its old members no longer exist and the walk
        // must not continue into them.
        node = count->GetCount(battle, nullptr);
        return;
    }
    for (auto& [key, value] : node.items()) BakeNode(value, battle);
}

}  // namespace

void DynamicCountBaking::Bake(nlohmann::ordered_json& slots, const CountSources& battle) {
    if (battle.Empty()) return;
    BakeNode(slots, battle);
}

}  // namespace cb::domain
