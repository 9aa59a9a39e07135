#pragma once
// The acting order of one battle round: the hero and the living buddies in formation order.
// The battle loop rebuilds it at the start of every round; the hero is always in it (at his
// formation place, or first when the formation has none).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb::domain {

// One slot of the order: a buddy by code, or the hero (no code; an empty code is not the hero).
struct AllyActor {
    std::optional<std::string> BuddyCode;
    bool IsPlayer() const { return !BuddyCode.has_value(); }
    static AllyActor Player() { return {}; }
    static AllyActor OfBuddy(std::string code) { return {std::move(code)}; }
    bool operator==(const AllyActor&) const = default;
};

class AllyRoundOrder {
public:
    using Order = std::vector<AllyActor>;
    using BuddyAlive = std::function<bool(std::string_view code)>;

    // The formation's "@player" place gives the hero, each buddy place the buddy when
    // isBuddyAlive is empty or accepts it; other places are skipped. Without a "@player" place
    // (or a formation) the hero acts first.
    static Order Build(const std::vector<std::string>* formation, const BuddyAlive& isBuddyAlive = {});
    // The same order written over `order`, whose slots and codes are reused: a round's order
    // latched again costs no allocation while the formation keeps its size.
    static void BuildInto(Order& order, const std::vector<std::string>* formation, const BuddyAlive& isBuddyAlive = {});
    // The first slot of the buddy (none: the hero's slot); -1 when absent or without an order.
    static int32_t IndexOf(const Order* order, const std::optional<std::string>& buddyCode);
    // How many turns after the acting slot the actor's slot acts: (actor - acting) mod count in
    // 0..count-1; 0 when count is below 1.
    static int32_t QueueDistance(int32_t count, int32_t actingIndex, int32_t actorIndex);
};

}  // namespace cb::domain
