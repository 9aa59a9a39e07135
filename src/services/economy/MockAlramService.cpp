/*
 * Keeps triggered offers in the player's record: Record stores events, Evaluate plans instances
 * from them and replaces the event list, and the two Mark methods change an instance the record
 * owns. The queue rule makes the decisions; the code here applies them and asks the host to save.
 * The recorder at the end feeds in draw results through the service interface.
 */
#include "services/economy/MockAlramService.h"

#include <memory>
#include <utility>

#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "catalog/obtain/SpecObtainableLookup.h"
#include "domain/card/Card.h"
#include "player/offer/UserAlramData.h"
#include "player/user/UserCampaignData.h"
#include "services/growth/IServiceHost.h"
#include "text/tokens/ObtainableItem.h"

namespace cb::services {

namespace {

// Every offer product of the loaded tables; none before they are loaded.
player::AlramQueueRule::Products OfferProducts() {
    auto* lookup = catalog::SpecCatalog::Current();
    if (!lookup) return {};
    const auto items = lookup->ShopProdItems(profile::ShopProdKind::Alram);
    return items ? *items : player::AlramQueueRule::Products{};
}

}  // namespace

MockAlramService::MockAlramService(IServiceHost& host, player::UserAlramData& record,
                                   const player::IReadOnlyUserCampaignData& campaign)
    : host_(host), record_(record), campaign_(campaign) {}

void MockAlramService::Record(std::string kind, std::string payload, int32_t argument) {
    record_.Internal_Record(kind, payload, argument);
}

platform::async::Task<std::vector<player::AlramOffer>> MockAlramService::Evaluate() {
    const auto products = OfferProducts();
    // With no events waiting, planning and saving are both skipped, and the call goes straight to
    // the popups still pending.
    if (!record_.Events().empty()) {
        std::vector<player::AlramQueueRule::Creation> create;
        player::IReadOnlyUserAlramData::EventList keep;
        player::AlramQueueRule::Plan(products, &record_, campaign_.GetMaxClearedOrderIndex(),
                                      catalog::SpecCatalog::Current(), &create, &keep);
        // Plan fills two lists, applied only after it has returned: new instances first, then the
        // events that stay. An event left out of keep is not seen by the next Evaluate.
        for (const auto& [product, payload] : create) record_.Internal_AddInstance(product->Id(), payload);
        record_.Internal_SetEvents(std::move(keep));
        if (record_.IsDirty()) co_await host_.SaveDirtyAsync();
    }
    // Read after the changes above, so an instance created in this call can already be among the
    // answers.
    co_return player::AlramQueueRule::PendingPopups(products, &record_);
}

player::AlramInstance* MockAlramService::Owned(const player::AlramOffer& offer) const {
    if (!offer.Instance) return nullptr;
    // The offer's pointer is only compared by address, never followed, so one that matches nothing
    // in the record gives null. A match returns the record's own mutable instance, which the Mark
    // methods need.
    for (const auto& instance : record_.Instances()) {
        if (instance.get() == offer.Instance) return instance.get();
    }
    return nullptr;
}

platform::async::Task<void> MockAlramService::MarkPopped(player::AlramOffer offer) {
    if (auto* instance = Owned(offer)) record_.Internal_MarkPopped(instance);
    co_await host_.SaveDirtyAsync();
}

platform::async::Task<void> MockAlramService::MarkPurchased(player::AlramOffer offer) {
    if (auto* instance = Owned(offer)) record_.Internal_MarkPurchased(instance);
    co_await host_.SaveDirtyAsync();
}

std::vector<player::AlramOffer> MockAlramService::ActiveOffers() {
    return player::AlramQueueRule::ActiveOrdered(OfferProducts(), &record_);
}

void AlramObtainRecorder::Report(const std::vector<text::ObtainableItem>& items, const std::string& at,
                                 IAlramService* service) {
    if (items.empty() || !service || at.empty()) return;
    auto* lookup = catalog::SpecCatalog::Current();
    // The reason tag doubles as the lookup key: a tag that finds no draw table ends the report
    // before any card is resolved.
    if (!lookup || !lookup->GachaObject(at)) return;
    const auto obtainables = catalog::SpecObtainableLookup::FollowingCatalog();
    for (const auto& item : items) {
        const auto card = item.Card(&obtainables);
        // An item that resolves to no card is skipped. Each special card records its own event, so
        // a draw with two of them makes two calls.
        if (card && card->CardCategory() == tables::CardCategory::Special) {
            service->Record("CardObtain", item.Code(), static_cast<int32_t>(tables::CardCategory::Special));
        }
    }
}

}  // namespace cb::services
