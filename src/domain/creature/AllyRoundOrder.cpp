/*
 * Turns a formation into one round's acting order and answers position questions about it. Build
 * wraps BuildInto, which overwrites a caller's order in place; IndexOf finds a slot in such an
 * order, and QueueDistance turns two slot indexes into a wait.
 */
#include "domain/creature/AllyRoundOrder.h"

#include "domain/creature/BuddyFormation.h"

namespace cb::domain {

AllyRoundOrder::Order AllyRoundOrder::Build(const std::vector<std::string>* formation, const BuddyAlive& isBuddyAlive) {
    Order order;
    BuildInto(order, formation, isBuddyAlive);
    return order;
}

void AllyRoundOrder::BuildInto(Order& order, const std::vector<std::string>* formation, const BuddyAlive& isBuddyAlive) {
    // Room for every entry and the hero it may lack: one block, not one per step of growth.
    order.reserve((formation ? formation->size() : 0) + 1);
    // Counts the slots written so far; slots beyond it may still hold the previous order until the
    // final resize drops them.
    size_t used = 0;
    const auto put = [&](const std::string* code) {
        if (used == order.size()) order.emplace_back();
        std::optional<std::string>& slot = order[used++].BuddyCode;
        if (code == nullptr) slot.reset();
        else if (slot) slot->assign(*code);
        else slot.emplace(*code);
    };
    // The whole formation is scanned first, because a missing hero must be put before any buddy is
    // written.
    bool heroPlaced = false;
    if (formation)
        for (const auto& entry : *formation) heroPlaced = heroPlaced || BuddyFormation::IsPlayer(entry);
    // Without a hero place the hero acts first.
    if (!heroPlaced) put(nullptr);
    if (formation) {
        for (const auto& entry : *formation) {
            if (BuddyFormation::IsPlayer(entry)) put(nullptr);
            else if (BuddyFormation::IsBuddy(entry) && (!isBuddyAlive || isBuddyAlive(entry))) put(&entry);
        }
    }
    order.resize(used);
}

int32_t AllyRoundOrder::IndexOf(const Order* order, const std::optional<std::string>& buddyCode) {
    if (!order) return -1;
    // An absent code equals only another absent code, so an empty string never finds the hero.
    for (size_t i = 0; i < order->size(); ++i) {
        if ((*order)[i].BuddyCode == buddyCode) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t AllyRoundOrder::QueueDistance(int32_t count, int32_t actingIndex, int32_t actorIndex) {
    if (count < 1) return 0;
    // Widening keeps the subtraction from overflowing. The remainder takes the dividend's sign:
    // count 4, acting 3, actor 1 gives -2, and adding 4 makes 2.
    const int64_t remainder = (static_cast<int64_t>(actorIndex) - actingIndex) % count;
    return static_cast<int32_t>(remainder < 0 ? remainder + count : remainder);
}

}  // namespace cb::domain
