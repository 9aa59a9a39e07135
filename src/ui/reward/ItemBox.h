#pragma once
// A reusable box of item slots that keeps its slots across refreshes: obtainable items
// (optionally revealed one by one), display-only previews with a tooltip, and reward ladder
// rungs (locked, claimable, claimed). A newer build overtakes an older one still running.
//
// A card item is shown by a small card cell (CardMiniView) when the box has a card slot
// address; without one it falls back to an item slot, with a one-time warning per box.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/reactive/CompositeDisposable.h"
#include "tables/schema/SheetEnums.h"
#include "text/tokens/IconRef.h"
#include "text/tokens/ObtainableItem.h"
#include "ui/itemslot/ItemSlotInfoRouter.h"
#include "ui/itemslot/ItemSlotViewModel.h"

namespace cb::core {
template <class TKind, class TView>
class MixedSlotPopulator;
}

namespace cb::domain {
class Card;
}

namespace cb::managers {
class IAddressableService;
class IAtlasService;
}  // namespace cb::managers

namespace cb::ui {

class CardMiniView;
class ItemSlotView;

class ItemBox : public platform::engine::Component {
public:
    static constexpr float ITEM_SLOT_HEIGHT = 195;
    enum class SlotKind : int32_t { Item = 0, Card = 1 };

    // One spawned slot: exactly one of Item and Card is set, matching Kind.
    struct Slot {
        SlotKind Kind = SlotKind::Item;
        platform::engine::GameObject* Go = nullptr;
        ItemSlotView* Item = nullptr;
        CardMiniView* Card = nullptr;
        explicit operator bool() const { return Go != nullptr; }
    };
    struct DisplayEntry {
        text::IconRef Icon;
        tables::Grade Grade = tables::Grade::C;
        std::string Title;
        std::string Description;
        bool IsRandom = false;
        std::string Code;
    };
    struct LadderRung {
        text::ObtainableItem Reward;
        RewardSlotState State = RewardSlotState::Locked;
    };

    ItemBox();
    ~ItemBox() override;

    // The slot parent (none: the box itself), the services, and what taps read.
    void Construct(managers::IAddressableService* addressable, managers::IAtlasService* atlas, ItemSlotInfoContext info);
    void SetContent(platform::engine::GameObject* content) { content_ = content; }
    void SetItemSlotAddress(std::string address) { itemSlotRef_ = std::move(address); }
    // The small card cell's address; empty (the default): card items become item slots.
    void SetCardSlotAddress(std::string address) { cardSlotRef_ = std::move(address); }
    float slotSize = 1;
    bool infoOnClick = false;

    void Set(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked, bool lightOutline);
    platform::async::Task<void> SetRevealAsync(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked,
                                     double staggerSeconds, platform::async::CancellationToken ct = {});
    void SetDisplay(std::vector<DisplayEntry> entries);
    void SetLadder(std::vector<LadderRung> rungs, std::function<void()> claim);
    const std::vector<text::ObtainableItem>& Items() const { return items_; }
    // The item view of every slot in slot order; none for a card slot.
    std::vector<ItemSlotView*> Views() const;
    const std::vector<Slot>& Slots() const;

    // Centres a rectangle: pivot and anchors (0.5, 0.5), anchored position zero.
    static void ResetRect(platform::engine::GameObject& go);
    static void ShowDisplayInfo(ItemSlotView* view, const DisplayEntry& entry, ISpeachView* speach);

    // The builds themselves (Set, SetDisplay and SetLadder start them without waiting).
    platform::async::Task<bool> BuildItemsAsync(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked,
                                      bool lightOutline, platform::async::CancellationToken ct);
    platform::async::Task<bool> BuildDisplayAsync(std::vector<DisplayEntry> entries);
    platform::async::Task<bool> BuildLadderAsync(std::vector<LadderRung> rungs, std::function<void()> claim);

protected:
    void OnDestroy() override;

private:
    using Populator = core::MixedSlotPopulator<SlotKind, Slot>;
    Populator& GetPopulator();
    platform::async::Task<Slot> SpawnAsync(SlotKind kind, int32_t index, platform::async::CancellationToken ct);
    void Place(platform::engine::GameObject& go, int32_t index);
    void ScaleItemSlot(ItemSlotView& view) const;
    std::shared_ptr<const domain::Card> ApplyCard(CardMiniView& card, const text::ObtainableItem& item, bool isChecked);
    void Present(platform::engine::GameObject& go) const;
    std::vector<SlotKind> KindsOf(const std::vector<text::ObtainableItem>& items);
    void WireItems(const std::vector<text::ObtainableItem>& items);

    platform::engine::GameObject* content_ = nullptr;
    managers::IAddressableService* addressable_ = nullptr;
    managers::IAtlasService* atlas_ = nullptr;
    ItemSlotInfoContext info_;
    std::string itemSlotRef_ = "Common/ItemSlot";
    std::string cardSlotRef_;
    std::vector<text::ObtainableItem> items_;
    bool revealBuild_ = false;
    bool cardRefWarned_ = false;
    std::unique_ptr<Populator> populator_;
    // The card each card cell shows, by slot, kept alive while shown (the cells hold plain
    // pointers).
    std::vector<std::shared_ptr<const domain::Card>> shownCards_;
    platform::reactive::CompositeDisposable infoSubs_;
    platform::async::CancellationTokenSource destroyed_;
};

}  // namespace cb::ui
