#include "domain/creature/AllyRoundOrder.h"

#include "domain/creature/BuddyFormation.h"

namespace cb::domain {

AllyRoundOrder::Order AllyRoundOrder::Build(const std::vector<std::string>* formation, const BuddyAlive& isBuddyAlive) {
    Order order;
    // Room for every entry and the hero it may lack: one block, not one per step of growth.
    order.reserve((formation ? formation->size() : 0) + 1);
    bool heroSeen = false;
    if (formation) {
        for (const auto& entry : *formation) {
            if (BuddyFormation::IsPlayer(entry)) {
                order.push_back(AllyActor::Player());
                heroSeen = true;
            } else if (BuddyFormation::IsBuddy(entry) && (!isBuddyAlive || isBuddyAlive(entry))) {
                order.push_back(AllyActor::OfBuddy(entry));
            }
        }
    }
    if (!heroSeen) order.insert(order.begin(), AllyActor::Player());
    return order;
}

int32_t AllyRoundOrder::IndexOf(const Order* order, const std::optional<std::string>& buddyCode) {
    if (!order) return -1;
    for (size_t i = 0; i < order->size(); ++i) {
        if ((*order)[i].BuddyCode == buddyCode) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t AllyRoundOrder::QueueDistance(int32_t count, int32_t actingIndex, int32_t actorIndex) {
    if (count < 1) return 0;
    const int64_t remainder = (static_cast<int64_t>(actorIndex) - actingIndex) % count;
    return static_cast<int32_t>(remainder < 0 ? remainder + count : remainder);
}

}  // namespace cb::domain
