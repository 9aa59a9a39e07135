#pragma once
// Turns a tap on an item slot into the matching information: the shared speech bubble for a
// currency, or a preview popup on the Top layer for equipment, a card, a buddy or a random
// reward pool (its odds table). The preview screens come with the lobby; until then the popup
// service opens them by key and hands the tapped item to whatever implements IItemPreviewPopup.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "text/tokens/IconRef.h"

namespace cb::platform::reactive {
class CompositeDisposable;
}

namespace cb::text {
class IObtainableLookup;
class ObtainableItem;
}  // namespace cb::text

namespace cb::platform::ui {
class RectTransform;
}  // namespace cb::platform::ui
namespace cb::ui {

class IUIService;
class ItemSlotView;

// The shared speech bubble as the slots use it.
class ISpeachView {
public:
    virtual ~ISpeachView() = default;
    virtual void ShowAt(const platform::ui::RectTransform* at, const std::optional<text::IconRef>& icon, const std::string& title,
                        const std::string& description) = 0;
    virtual void Hide() = 0;
};

// A preview popup that shows one obtainable item (equipment, card, buddy or odds table).
class IItemPreviewPopup {
public:
    virtual ~IItemPreviewPopup() = default;
    virtual void SetPreviewItem(const text::ObtainableItem& item) = 0;
};

// What routing needs: the popup service, the shared bubble and the tables. Any may be missing;
// what needs a missing one does nothing.
struct ItemSlotInfoContext {
    IUIService* popups = nullptr;
    ISpeachView* speach = nullptr;
    const text::IObtainableLookup* lookup = nullptr;
};

class ItemSlotInfoRouter {
public:
    static constexpr const char* EquipPreviewKey = "UIEquipInfoPreview";
    static constexpr const char* CardViewKey = "UICardView";
    static constexpr const char* BuddyPreviewKey = "UIBuddyInfoPreview";
    static constexpr const char* CardOddsKey = "UIProbabilityTable_Card";
    static constexpr const char* ItemOddsKey = "UIProbabilityTable_Item";

    // For each index below the smaller count whose view, model and item are present, a tap on
    // the slot routes that item; the subscriptions go into subs. The owner token cancels the
    // openings (the owner's destruction).
    static void Wire(platform::reactive::CompositeDisposable& subs, const std::vector<ItemSlotView*>& views,
                     const std::vector<text::ObtainableItem>& items, const ItemSlotInfoContext& context,
                     platform::async::CancellationToken owner = {});
    static void Route(ItemSlotView* view, const text::ObtainableItem* item, const ItemSlotInfoContext& context,
                      platform::async::CancellationToken owner = {});
    static void ShowCurrencyInfo(ItemSlotView* view, const text::ObtainableItem& item, const ItemSlotInfoContext& context);
    // Opens the popup of that key on the Top layer and hands it the item; none for an empty code.
    static platform::async::Task<void> OpenPreviewAsync(std::string key, text::ObtainableItem item, ItemSlotInfoContext context,
                                              platform::async::CancellationToken owner);
    // Whether the pool's first reward token deals cards; false when anything is missing.
    static bool IsCardPool(std::string_view randomRewardCode, const text::IObtainableLookup* lookup);
    // The popup key a tap on the item opens; none for a currency (the bubble) or a missing card.
    static std::optional<std::string> PreviewKeyFor(const text::ObtainableItem& item, const text::IObtainableLookup* lookup);
};

}  // namespace cb::ui
