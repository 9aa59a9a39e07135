#pragma once
// The rules of triggered offers: which recorded events match which offer products, the gates
// that hold a match back (a content-open offer waits for a campaign run after the event, a
// follow-up offer for its prerequisite to be bought, a campaign gate for a cleared campaign),
// planning of the instances to create and the events to keep, the phase and remaining time of
// an instance, the order of active offers and the one popup to show. Pure except for reading
// the record and the game clock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "player/offer/UserAlramData.h"
#include "profile/shop/AlramTrigger.h"
#include "profile/shop/ShopProdItem.h"

namespace cb::catalog {
class SpecLookup;
}

namespace cb::player {

enum class AlramPhase : int32_t { Purchased = 0, Expired = 1, Active = 2 };

struct AlramOffer {
    std::shared_ptr<const profile::ShopProdItem> Item;
    const AlramInstance* Instance = nullptr;
};

class AlramQueueRule {
public:
    using Products = std::vector<std::shared_ptr<const profile::ShopProdItem>>;
    using Creation = std::pair<std::shared_ptr<const profile::ShopProdItem>, std::string>;

    static AlramPhase Phase(const profile::ShopProdItem* product, const AlramInstance* instance);
    static double RemainingMinutes(const profile::ShopProdItem* product, const AlramInstance* instance);
    static double RemainingMinutes(const AlramOffer* offer);
    static std::shared_ptr<const profile::ShopProdItem> FindItem(const Products& products, int32_t id);
    // Active offers by Priority, then Eff (both descending), then creation time.
    static std::vector<AlramOffer> ActiveOrdered(const Products& products, const IReadOnlyUserAlramData* view);
    // The first active offer whose popup was not shown yet (at most one).
    static std::vector<AlramOffer> PendingPopups(const Products& products, const IReadOnlyUserAlramData* view);
    // The instances to create and the events to keep (those a gate still holds back, each
    // (kind, payload, arg) once: a later copy of a waiting event adds nothing).
    static void Plan(const Products& products, const IReadOnlyUserAlramData* view, int32_t highestClearedOrder,
                     const cb::catalog::SpecLookup* lookup, std::vector<Creation>* create,
                     IReadOnlyUserAlramData::EventList* keep);
    // The instance payload of a match, none for no match.
    static std::optional<std::string> Match(const std::optional<profile::AlramTrigger>& trigger, const AlramEvent* event,
                                            const cb::catalog::SpecLookup* lookup);
    static bool ChapterGateOpen(std::string_view requireCampaign, int32_t highestClearedOrder,
                                const cb::catalog::SpecLookup* lookup);
    static bool GateOpen(const profile::ShopProdItem& product, const AlramEvent& event, const IReadOnlyUserAlramData& view);
    static bool HasCampaignResultSince(const IReadOnlyUserAlramData::EventList& events, std::string_view time);
    static bool IsPurchased(const IReadOnlyUserAlramData& view, int32_t productId);
};

}  // namespace cb::player
