/*
 * Turns recorded game events into offer instances and picks which live offers to show. Plan runs
 * the events against the products: Match yields a payload, the gates may hold the match back, and
 * the result is a list of instances to create and a list of events to keep. Plan changes nothing
 * in the record, so its caller has to apply both lists. ActiveOrdered and PendingPopups then work
 * on the stored instances, measuring the time left against the game clock on each call.
 */
#include "player/offer/AlramQueueRule.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <tuple>

#include "core/clock/GameClock.h"
#include "domain/dungeon/Campaign.h"
#include "profile/shop/StoredTime.h"
#include "catalog/lookup/SpecLookup.h"

namespace cb::player {

namespace {

using namespace AlramEventKind;

// An unknown code gives none instead of 0, so callers can refuse it rather than compare against a
// made-up position.
std::optional<int32_t> CampaignOrder(const cb::catalog::SpecLookup* lookup, std::string_view code) {
    if (lookup == nullptr || lookup->Tables() == nullptr || code.empty()) return std::nullopt;
    const auto campaign = lookup->Campaign(code);
    if (!campaign) return std::nullopt;
    return campaign->OrderIndex();
}

}  // namespace

// The time left is the product's minutes minus the time since creation, never below 0. With 60
// minutes allowed and 45.5 elapsed, 14.5 remain; after 75 elapsed the result is 0. A bought
// instance or a creation time that cannot be read also gives 0.
double AlramQueueRule::RemainingMinutes(const profile::ShopProdItem* product, const AlramInstance* instance) {
    if (product == nullptr || instance == nullptr || instance->Purchased) return 0.0;
    const auto created = profile::StoredTime(instance->CreatedAt);
    if (!created) return 0.0;
    const double elapsed =
        std::chrono::duration<double, std::ratio<60>>(cb::core::GameClock::Now() - *created).count();
    return std::max(static_cast<double>(product->MaxMinute()) - elapsed, 0.0);
}

double AlramQueueRule::RemainingMinutes(const AlramOffer* offer) {
    return offer == nullptr ? 0.0 : RemainingMinutes(offer->Item.get(), offer->Instance);
}

AlramPhase AlramQueueRule::Phase(const profile::ShopProdItem* product, const AlramInstance* instance) {
    // The purchase is tested first because RemainingMinutes returns 0 for a bought instance too,
    // which would otherwise be reported as Expired.
    if (instance != nullptr && instance->Purchased) return AlramPhase::Purchased;
    return RemainingMinutes(product, instance) > 0.0 ? AlramPhase::Active : AlramPhase::Expired;
}

std::shared_ptr<const profile::ShopProdItem> AlramQueueRule::FindItem(const Products& products, int32_t id) {
    for (const auto& product : products) {
        if (product && product->Id() == id) return product;
    }
    return nullptr;
}

std::vector<AlramOffer> AlramQueueRule::ActiveOrdered(const Products& products, const IReadOnlyUserAlramData* view) {
    std::vector<AlramOffer> offers;
    if (products.empty() || view == nullptr) return offers;
    for (const auto& instance : view->Instances()) {
        auto item = FindItem(products, instance->Id);
        // An instance whose product is no longer in the list is passed over but stays in the
        // record. The offer shares ownership of the product, yet only borrows the instance, so it
        // must not outlive the record's entry.
        if (item && Phase(item.get(), instance.get()) == AlramPhase::Active) offers.push_back({item, instance.get()});
    }
    // Offers that tie on all three keys keep the record's order, so the next popup does not change
    // between calls.
    std::stable_sort(offers.begin(), offers.end(), [](const AlramOffer& a, const AlramOffer& b) {
        if (a.Item->Priority() != b.Item->Priority()) return a.Item->Priority() > b.Item->Priority();
        if (a.Item->Eff() != b.Item->Eff()) return a.Item->Eff() > b.Item->Eff();
        return a.Instance->CreatedAt < b.Instance->CreatedAt;
    });
    return offers;
}

std::vector<AlramOffer> AlramQueueRule::PendingPopups(const Products& products, const IReadOnlyUserAlramData* view) {
    for (auto& offer : ActiveOrdered(products, view)) {
        // Stops at the first hit to show one popup at a time. Once that instance is marked as
        // popped, the next call moves on to the following offer.
        if (!offer.Instance->Popped) return {offer};
    }
    return {};
}

// The returned text becomes part of the instance's identity, so it decides how often a product can
// fire. An empty payload allows one instance in total; a code or order allows one for each value.
// A defeat trigger for chapters 2 to 5 returns "3" for a campaign of order 3, and a second defeat
// there returns "3" again and meets the existing instance.
std::optional<std::string> AlramQueueRule::Match(const std::optional<profile::AlramTrigger>& trigger, const AlramEvent* event,
                                                 const cb::catalog::SpecLookup* lookup) {
    if (!trigger || event == nullptr) return std::nullopt;
    const AlramEvent& e = *event;
    auto when = [&](std::string_view kind, bool condition, std::string payload) -> std::optional<std::string> {
        if (e.Kind != kind || !condition) return std::nullopt;
        return payload;
    };
    return std::visit(
        [&](const auto& t) -> std::optional<std::string> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, profile::ContentOpenTrigger>) {
                return when(ContentOpen, e.Payload == t.Tag, "");
            } else if constexpr (std::is_same_v<T, profile::DefeatTrigger>) {
                // Kind and result are checked before the catalog is consulted, so other events
                // never cost a lookup.
                if (e.Kind != CampaignResult || e.Arg != CampaignResultDefeat) return std::nullopt;
                const auto order = CampaignOrder(lookup, e.Payload);
                if (!order || *order < t.FromChapter || *order > t.ToChapter) return std::nullopt;
                return std::to_string(*order);
            } else if constexpr (std::is_same_v<T, profile::CardUnlockTrigger>) {
                return when(CardUnlock, e.Payload == t.Code, e.Payload);
            } else if constexpr (std::is_same_v<T, profile::CardLevelTrigger>) {
                return when(CardLevel, e.Payload == t.Code && e.Arg >= t.Level, e.Payload);
            } else if constexpr (std::is_same_v<T, profile::BuddyUnlockTrigger>) {
                return when(BuddyUnlock, e.Payload == t.Code, e.Payload);
            } else if constexpr (std::is_same_v<T, profile::BuddyPromoteTrigger>) {
                return when(BuddyPromote, e.Payload == t.Code && e.Arg >= t.Tier, e.Payload);
            } else if constexpr (std::is_same_v<T, profile::EquipGradeTrigger>) {
                return when(EquipGrade, e.Payload == t.Code && e.Arg >= static_cast<int32_t>(t.Grade), e.Payload);
            } else if constexpr (std::is_same_v<T, profile::PurchasedTrigger>) {
                return when(Purchased, e.Payload == t.Key, "");
            } else if constexpr (std::is_same_v<T, profile::CampaignRewardsClaimedTrigger>) {
                return when(CampaignRewardsClaimed, e.Payload == t.Code, e.Payload);
            } else {
                // This branch takes whatever alternative is not named above and reads its
                // Category. A new trigger type needs its own branch before it.
                return when(CardObtain, e.Arg == static_cast<int32_t>(t.Category), "");
            }
        },
        trigger->Variant());
}

bool AlramQueueRule::ChapterGateOpen(std::string_view requireCampaign, int32_t highestClearedOrder,
                                     const cb::catalog::SpecLookup* lookup) {
    if (requireCampaign.empty()) return true;
    const auto order = CampaignOrder(lookup, requireCampaign);
    // The required campaign itself counts: with order 4, a highest cleared order of 4 opens the
    // gate and 3 does not. A code the catalog does not know keeps it closed.
    return order && highestClearedOrder >= *order;
}

bool AlramQueueRule::HasCampaignResultSince(const IReadOnlyUserAlramData::EventList& events, std::string_view time) {
    const auto since = cb::core::CommonHelper::ToDateTime_H(time, false);
    for (const auto& event : events) {
        // Times are stored in whole seconds, so a result in the same second as the event is
        // accepted. Only the times are compared, not the positions in the list.
        if (event->Kind == CampaignResult && cb::core::CommonHelper::ToDateTime_H(event->At, false) >= since) return true;
    }
    return false;
}

bool AlramQueueRule::IsPurchased(const IReadOnlyUserAlramData& view, int32_t productId) {
    for (const auto& instance : view.Instances()) {
        // Any payload of the product will do, since a prerequisite names only the product id.
        if (instance->Id == productId && instance->Purchased) return true;
    }
    return false;
}

bool AlramQueueRule::GateOpen(const profile::ShopProdItem& product, const AlramEvent& event, const IReadOnlyUserAlramData& view) {
    if (product.Trigger()) {
        if (const auto* open = product.Trigger()->As<profile::ContentOpenTrigger>(); open != nullptr && open->Attempts > 0) {
            if (!HasCampaignResultSince(view.Events(), event.At)) return false;
        }
    }
    // A required id below 1 means there is no prerequisite.
    return product.RequireAlramId() < 1 || IsPurchased(view, product.RequireAlramId());
}

void AlramQueueRule::Plan(const Products& products, const IReadOnlyUserAlramData* view, int32_t highestClearedOrder,
                          const cb::catalog::SpecLookup* lookup, std::vector<Creation>* create,
                          IReadOnlyUserAlramData::EventList* keep) {
    // Cleared ahead of the early return so that the caller never sees entries from a previous
    // call.
    if (create != nullptr) create->clear();
    if (keep != nullptr) keep->clear();
    if (products.empty() || view == nullptr) return;
    std::set<std::string> keys;
    std::set<std::tuple<std::string, std::string, int32_t>> kept;
    for (const auto& event : view->Events()) {
        // Set when at least one product still waits for this event. Other products may create
        // their instance from it in the same pass; when the kept event returns, Find skips them.
        bool blocked = false;
        for (const auto& product : products) {
            if (!product) continue;
            const auto payload = Match(product->Trigger(), event.get(), lookup);
            if (!payload) continue;
            // Expired and bought instances count as well, which is what stops a product from
            // firing again for the same payload.
            if (view->Find(product->Id(), *payload) != nullptr) continue;
            if (!ChapterGateOpen(product->RequireCampaign(), highestClearedOrder, lookup)) continue;
            if (!GateOpen(*product, *event, *view)) {
                blocked = true;
                continue;
            }
            const std::string key = std::to_string(product->Id()) + ":" + *payload;
            // Find knows only stored instances, not those planned in this pass. Two equal events
            // for product 12 with payload "3" both give the key "12:3", and the second is dropped
            // here.
            if (!keys.insert(key).second) continue;
            if (create != nullptr) create->emplace_back(product, *payload);
        }
        // A waiting event is kept once: repeats of it (the same kind, payload and number) would
        // only pile up while the gate stays closed.
        if (blocked && keep != nullptr && kept.emplace(event->Kind, event->Payload, event->Arg).second) {
            // Keeps the same event object, not a copy, so Internal_SetEvents can recognise an
            // unchanged list by comparing pointers.
            keep->push_back(event);
        }
    }
}

}  // namespace cb::player
