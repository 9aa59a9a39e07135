/*
 * Turns a click on an item slot into information about its item. Wire subscribes the slots, and
 * each click runs Route, which shows a currency through the context's speach object and sends
 * other items to a popup chosen by PreviewKeyFor. OpenPreviewAsync opens that popup and hands it
 * the item. An item without a key is ignored, and everything needed comes in as parameters.
 */
#include "ui/itemslot/ItemSlotInfoRouter.h"

#include <algorithm>

#include "core/routines/TaskExtensions.h"
#include "domain/relic/RandomReward.h"
#include "platform/engine/GameObject.h"
#include "platform/reactive/CompositeDisposable.h"
#include "platform/ui/RectTransform.h"
#include "profile/currency/Currency.h"
#include "text/tokens/IObtainableLookup.h"
#include "text/tokens/ObtainableItem.h"
#include "text/tokens/RandomPoolToken.h"
#include "ui/framework/IUIService.h"
#include "ui/itemslot/ItemSlotView.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::ui {

void ItemSlotInfoRouter::Wire(platform::reactive::CompositeDisposable& subs, const std::vector<ItemSlotView*>& views,
                              const std::vector<text::ObtainableItem>& items, const ItemSlotInfoContext& context,
                              platform::async::CancellationToken owner) {
    // Views and items are paired by index and the surplus is ignored: 5 views with 3 items wire
    // the first 3.
    const size_t n = std::min(views.size(), items.size());
    for (size_t i = 0; i < n; ++i) {
        ItemSlotView* view = views[i];
        // A view model must be set before wiring, otherwise the slot gets no click handler.
        if (!view || !view->ViewModel()) continue;
        const text::ObtainableItem item = items[i];
        // Item and context are captured as copies, so the caller's vectors may go away; the view
        // is a plain pointer and must outlive the subscription.
        subs.Add(view->ViewModel()->Command.Subscribe(
            [view, item, context, owner](const auto&) { Route(view, &item, context, owner); }));
    }
}

std::optional<std::string> ItemSlotInfoRouter::PreviewKeyFor(const text::ObtainableItem& item,
                                                              const text::IObtainableLookup* lookup) {
    if (item.Code().empty()) return std::nullopt;
    switch (item.ObtainableItemType()) {
        case text::ObtainableItemType::Currency: return std::nullopt;
        case text::ObtainableItemType::Equip: return std::string(EquipPreviewKey);
        case text::ObtainableItemType::Card:
            // A card needs an entry in the lookup to get a key, while equipment and buddies get
            // theirs from the type alone.
            if (!item.Card(lookup)) return std::nullopt;
            return std::string(CardViewKey);
        case text::ObtainableItemType::Buddy: return std::string(BuddyPreviewKey);
        case text::ObtainableItemType::Random: return std::string(IsCardPool(item.Code(), lookup) ? CardOddsKey : ItemOddsKey);
    }
    return std::nullopt;
}

void ItemSlotInfoRouter::Route(ItemSlotView* view, const text::ObtainableItem* item, const ItemSlotInfoContext& context,
                               platform::async::CancellationToken owner) {
    if (!view || !item) return;
    if (item->ObtainableItemType() == text::ObtainableItemType::Currency) {
        ShowCurrencyInfo(view, *item, context);
        return;
    }
    std::optional<std::string> key = PreviewKeyFor(*item, context.lookup);
    if (!key) return;
    // The click does not wait for the popup. The coroutine takes its parameters by value, so they
    // stay valid after Route returns.
    core::TaskExtensions::FireAndLog(OpenPreviewAsync(std::move(*key), *item, context, std::move(owner)), "Route",
                                     __FILE__, __LINE__);
}

void ItemSlotInfoRouter::ShowCurrencyInfo(ItemSlotView* view, const text::ObtainableItem& item,
                                          const ItemSlotInfoContext& context) {
    if (!view || !context.speach || !context.lookup) return;
    std::shared_ptr<const profile::Currency> row = context.lookup->CurrencyObject(item.Code());
    // An unknown code or an empty display name shows nothing.
    if (!row) return;
    const std::string name = row->DisplayName();
    if (name.empty()) return;
    context.speach->ShowAt(platform::ui::RectTransform::Find(view->GetGameObject()), row->Icon(), name, row->Description());
}

platform::async::Task<void> ItemSlotInfoRouter::OpenPreviewAsync(std::string key, text::ObtainableItem item,
                                                       ItemSlotInfoContext context, platform::async::CancellationToken owner) {
    if (item.Code().empty() || !context.popups) co_return;
    // Hidden before the wait, so the info of an earlier click does not linger while the popup
    // opens.
    if (context.speach) context.speach->Hide();
    UIPopup* popup = co_await context.popups->ShowPopupAsync(key, CanvasOrderType::Top, nullptr, owner);
    // A null popup and one that takes no preview item both make the cast null and are left alone.
    if (auto* preview = dynamic_cast<IItemPreviewPopup*>(popup)) preview->SetPreviewItem(item);
}

bool ItemSlotInfoRouter::IsCardPool(std::string_view randomRewardCode, const text::IObtainableLookup* lookup) {
    if (!lookup) return false;
    std::shared_ptr<const domain::RandomReward> pool = lookup->RandomRewardObject(randomRewardCode);
    if (!pool || pool->Row().Rewards.empty()) return false;
    // The first entry decides for the whole pool: if it is a weighted card roll, the later ones
    // are not looked at. An entry that cannot be parsed counts as no card pool, which leads to the
    // item odds popup.
    const std::optional<text::RandomPoolToken> first = text::ParseRandomPoolToken(std::string_view(pool->Row().Rewards[0]));
    return first && std::holds_alternative<text::WeightedCardRoll>(*first);
}

}  // namespace cb::ui
