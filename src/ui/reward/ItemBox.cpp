/*
 * Fills a box with item or card cells from a list, reusing the cells it already has. Every build
 * goes through one shared populator: it takes one kind per entry, gets missing cells from
 * SpawnAsync and hands each slot to a callback that fills it. Only after a build reports that it
 * finished are taps wired, into one subscription set that the next wiring clears first. Item,
 * display and ladder builds share these slots, so each replaces what the last one showed. A token
 * cancelled in OnDestroy is handed to the builds started without waiting and to the previews
 * opened by taps.
 */
#include "ui/reward/ItemBox.h"

#include <algorithm>

#include "core/jobs/MixedSlotPopulator.h"
#include "core/routines/TaskExtensions.h"
#include "managers/assets/IAddressableService.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "domain/card/Card.h"
#include "ui/cardmini/CardMiniView.h"
#include "ui/itemslot/ItemSlotView.h"

namespace cb::ui {

// Defined here because the header only forward-declares MixedSlotPopulator, and a unique_ptr needs
// the complete type to destroy it.
ItemBox::ItemBox() = default;
ItemBox::~ItemBox() = default;

// Must come before the first build: spawning throws without the asset service. Card cells copy the
// info when they are spawned, so a later call does not reach the openers of existing cells.
void ItemBox::Construct(managers::IAddressableService* addressable, managers::IAtlasService* atlas, ItemSlotInfoContext info) {
    addressable_ = addressable, atlas_ = atlas, info_ = info;
}

// Created on first use. Its callbacks hold this and read the services when they run, not when the
// populator is made.
ItemBox::Populator& ItemBox::GetPopulator() {
    if (!populator_)
        populator_ = std::make_unique<Populator>(
            [this](const SlotKind& kind, int32_t index, platform::async::CancellationToken ct) { return SpawnAsync(kind, index, ct); },
            [this](const Slot& slot) {
                if (slot.Go && addressable_) addressable_->Destroy(slot.Go);
            });
    return *populator_;
}

// Reading the slots does not create the populator; before the first build callers get a reference
// to one shared empty list.
const std::vector<ItemBox::Slot>& ItemBox::Slots() const {
    static const std::vector<Slot> none;
    return populator_ ? populator_->Views() : none;
}

// Card slots stay in the list as null, so that index i here is still entry i of the build. Callers
// must check for null.
std::vector<ItemSlotView*> ItemBox::Views() const {
    std::vector<ItemSlotView*> views;
    for (const Slot& slot : Slots()) views.push_back(slot.Item);
    return views;
}

void ItemBox::ResetRect(platform::engine::GameObject& go) {
    platform::ui::RectTransform& rt = platform::ui::RectTransform::Of(go);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetAnchoredPosition({0, 0});
}

// Produces one cell under the content object, or under the box itself when none is set. The index
// matters only for the sibling order.
platform::async::Task<ItemBox::Slot> ItemBox::SpawnAsync(SlotKind kind, int32_t index, platform::async::CancellationToken ct) {
    if (!addressable_) throw std::logic_error("[ItemBox] No asset service");
    platform::engine::GameObject* parent = content_ ? content_ : &GetGameObject();
    const std::string& address = kind == SlotKind::Card ? cardSlotRef_ : itemSlotRef_;
    platform::engine::GameObject* go = co_await addressable_->InstantiateAsync(address, parent, false, ct);
    Slot slot{kind, go, nullptr, nullptr};
    if (go && kind == SlotKind::Card) slot.Card = go->GetComponent<CardMiniView>();
    if (go && kind == SlotKind::Item) slot.Item = go->GetComponent<ItemSlotView>();
    // An instance without the component of its kind is unusable. It is destroyed here because the
    // empty slot returned no longer carries a pointer by which it could be released.
    if (!slot.Item && !slot.Card) {
        if (go) addressable_->Destroy(go);
        co_return Slot{};
    }
    if (slot.Item) slot.Item->SetAtlas(atlas_);
    // A card cell is initialised once, at spawn; an item cell instead gets a new view model in
    // every build.
    if (slot.Card) {
        slot.Card->SetAtlas(atlas_);
        slot.Card->Initialize();
        // The cell's own card viewer: the card popup, handed the card item it shows.
        const ItemSlotInfoContext info = info_;
        // The opener captures copies of the info and the token rather than this, so it never
        // reaches back into the box.
        const platform::async::CancellationToken owner = destroyed_.Token();
        slot.Card->SetCardViewOpener([info, owner](const domain::Card& card) {
            core::TaskExtensions::FireAndLog(
                ItemSlotInfoRouter::OpenPreviewAsync(ItemSlotInfoRouter::CardViewKey,
                                                     text::ObtainableItem::FromCard(std::string(card.CodeName())), info, owner),
                "OpenCardView", __FILE__, __LINE__);
        });
    }
    ResetRect(*go);
    Place(*go, index);
    co_return slot;
}

// Right after the slot before it, else right before the slot after it, else where it landed.
void ItemBox::Place(platform::engine::GameObject& go, int32_t index) {
    // Moving a child forward first removes it from its old place, which shifts the later siblings
    // down by one; hence target - 1. With the previous slot at 2 the target is 3: a cell at 5
    // moves to 3, while a cell at 0 moves to 2, since the previous slot drops to 1.
    const std::vector<Slot>& slots = GetPopulator().Views();
    auto at = [&](int32_t i) -> platform::engine::GameObject* {
        return i >= 0 && i < static_cast<int32_t>(slots.size()) ? slots[static_cast<size_t>(i)].Go : nullptr;
    };
    if (platform::engine::GameObject* before = at(index - 1)) {
        const int target = before->SiblingIndex() + 1;
        go.SetSiblingIndex(go.SiblingIndex() < target ? target - 1 : target);
    } else if (platform::engine::GameObject* after = at(index + 1)) {
        const int target = after->SiblingIndex();
        go.SetSiblingIndex(go.SiblingIndex() < target ? target - 1 : target);
    }
}

// A size of zero or less leaves the cell's scale as it is. A changed slotSize shows from the next
// build on.
void ItemBox::ScaleItemSlot(ItemSlotView& view) const {
    if (slotSize > 0) view.GetGameObject().GetTransform().SetLocalScale({slotSize, slotSize, slotSize});
}

// A card cell is scaled uniformly so that its height matches an item slot's.
std::shared_ptr<const domain::Card> ItemBox::ApplyCard(CardMiniView& card, const text::ObtainableItem& item, bool isChecked) {
    // The cell gets only a plain pointer, so the caller must store the returned card for as long
    // as the cell shows it.
    std::shared_ptr<const domain::Card> shown = item.Card(info_.lookup);
    card.SetCard(shown.get());
    card.SetCount(item.Value());
    card.SetChecked(isChecked);
    card.SuppressCardView = !infoOnClick;
    platform::engine::GameObject& go = card.GetGameObject();
    const platform::ui::RectTransform* rt = platform::ui::RectTransform::Find(go);
    const float height = rt ? rt->Size().y : 0;
    // With slotSize 1 the target is 195, so a cell 390 high gets scale 0.5. A slotSize of zero or
    // less counts as 1, and a missing or zero height gives scale 1.
    const float target = (slotSize > 0 ? slotSize : 1) * ITEM_SLOT_HEIGHT;
    const float s = height > 0 ? target / height : 1;
    go.GetTransform().SetLocalScale({s, s, 1});
    return shown;
}

// A reveal build leaves its slots inactive for SetRevealAsync to switch on in turn. Other builds
// must reactivate, because a reused slot may still be hidden from a reveal that stopped early.
void ItemBox::Present(platform::engine::GameObject& go) const {
    if (revealBuild_) go.SetActive(false);
    else if (!go.ActiveSelf()) go.SetActive(true);
}

// Gives exactly one kind per item, in order, so slot i belongs to item i. A card item counts as a
// card only if the lookup resolves it: with a card address, a known card, a currency and an
// unknown card give Card, Item, Item.
std::vector<ItemBox::SlotKind> ItemBox::KindsOf(const std::vector<text::ObtainableItem>& items) {
    std::vector<SlotKind> kinds;
    kinds.reserve(items.size());
    for (const text::ObtainableItem& item : items) {
        const bool card = item.ObtainableItemType() == text::ObtainableItemType::Card && item.Card(info_.lookup);
        if (card && !cardSlotRef_.empty()) {
            kinds.push_back(SlotKind::Card);
            continue;
        }
        if (card && !cardRefWarned_) {
            cardRefWarned_ = true;
            log::Warning("[ItemBox] " + GetGameObject().Name() + ": _cardSlotRef 미배선 — 카드 항목을 ItemSlot로 표시한다.");
        }
        kinds.push_back(SlotKind::Item);
    }
    return kinds;
}

// Clearing first drops the taps of the previous build, so that the set holds those of one build
// only.
void ItemBox::WireItems(const std::vector<text::ObtainableItem>& items) {
    infoSubs_.Clear();
    ItemSlotInfoRouter::Wire(infoSubs_, Views(), items, info_, destroyed_.Token());
}

void ItemBox::Set(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked, bool lightOutline) {
    // Items() reports the new list at once, before the slots are built. Display and ladder builds
    // leave it unchanged.
    items_ = items;
    core::TaskExtensions::FireAndLog(BuildItemsAsync(std::move(items), isDisplayName, isChecked, lightOutline, destroyed_.Token()),
                                     "Set", __FILE__, __LINE__);
}

platform::async::Task<bool> ItemBox::BuildItemsAsync(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked,
                                           bool lightOutline, platform::async::CancellationToken ct) {
    shownCards_.resize(items.size());
    // The callback may refer to the parameters because they are copies in this coroutine's frame,
    // which lives until the await is over.
    const bool finished = co_await GetPopulator().ReconcileAsync(
        KindsOf(items),
        [&](int32_t i, const Slot& slot, bool) {
            const text::ObtainableItem& item = items[static_cast<size_t>(i)];
            if (slot.Card) {
                // The old card is released only by this assignment, after ApplyCard has pointed
                // the cell at the new one.
                shownCards_[static_cast<size_t>(i)] = ApplyCard(*slot.Card, item, isChecked);
            } else {
                shownCards_[static_cast<size_t>(i)] = nullptr;
                auto vm = std::make_unique<ObtainItemSlotViewModel>(atlas_, item, info_.lookup, isDisplayName, isChecked);
                vm->IsVisibleLightOutline.SetValue(lightOutline);
                slot.Item->Initialize(std::move(vm));
                ScaleItemSlot(*slot.Item);
            }
            Present(*slot.Go);
        },
        ct);
    // Each build gives the item slots new view models, so the taps have to be subscribed again on
    // the new commands.
    if (finished && infoOnClick) WireItems(items);
    co_return finished;
}

platform::async::Task<void> ItemBox::SetRevealAsync(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked,
                                          double staggerSeconds, platform::async::CancellationToken ct) {
    items_ = items;
    // Present reads this flag during the build. It is reset on the exception path too, or later
    // builds would hide their slots.
    revealBuild_ = true;
    bool finished = false;
    try {
        finished = co_await BuildItemsAsync(items, isDisplayName, isChecked, false, ct);
    } catch (...) {
        revealBuild_ = false;
        throw;
    }
    revealBuild_ = false;
    if (!finished) co_return;
    // A copy: a newer build may change the slots while this one waits.
    const std::vector<Slot> slots = Slots();
    for (const Slot& slot : slots) {
        if (!slot) continue;
        slot.Go->SetActive(true);
        if (slot.Item) {
            slot.Item->PlayIntro(0.0f, false);
            slot.Item->PlayParticle();
        } else if (slot.Card) {
            slot.Card->PlayIntro();
        }
        // The wait also follows the last slot: three slots at 0.1 seconds start at 0, 0.1 and 0.2,
        // and the task ends at about 0.3. Empty slots add no wait.
        co_await platform::async::Delay(staggerSeconds, ct);
    }
}

void ItemBox::SetDisplay(std::vector<DisplayEntry> entries) {
    core::TaskExtensions::FireAndLog(BuildDisplayAsync(std::move(entries)), "SetDisplay", __FILE__, __LINE__);
}

platform::async::Task<bool> ItemBox::BuildDisplayAsync(std::vector<DisplayEntry> entries) {
    const bool finished = co_await GetPopulator().ReconcileAsync(
        std::vector<SlotKind>(entries.size(), SlotKind::Item),
        [&](int32_t i, const Slot& slot, bool) {
            const DisplayEntry& e = entries[static_cast<size_t>(i)];
            slot.Item->Initialize(std::make_unique<DisplayItemSlotViewModel>(atlas_, e.Icon, e.Grade));
            ScaleItemSlot(*slot.Item);
            Present(*slot.Go);
        },
        destroyed_.Token());
    if (!finished) co_return false;
    infoSubs_.Clear();
    const std::vector<ItemSlotView*> views = Views();
    const ItemSlotInfoContext info = info_;
    const platform::async::CancellationToken owner = destroyed_.Token();
    for (size_t i = 0; i < std::min(views.size(), entries.size()); ++i) {
        ItemSlotView* view = views[i];
        if (!view || !view->ViewModel()) continue;
        const DisplayEntry entry = entries[i];
        // A random entry with a code opens the odds popup for one draw from that pool. Without a
        // code it is treated like the rest: a tooltip if it has a title, otherwise no tap is
        // wired.
        if (entry.IsRandom && !entry.Code.empty()) {
            infoSubs_.Add(view->ViewModel()->Command.Subscribe([entry, info, owner](const auto&) {
                const text::ObtainableItem pool(text::RandomObtain(entry.Code, 1));
                const char* key = ItemSlotInfoRouter::IsCardPool(entry.Code, info.lookup) ? ItemSlotInfoRouter::CardOddsKey
                                                                                            : ItemSlotInfoRouter::ItemOddsKey;
                core::TaskExtensions::FireAndLog(ItemSlotInfoRouter::OpenPreviewAsync(key, pool, info, owner),
                                                 "WireDisplayInfoClicks", __FILE__, __LINE__);
            }));
        } else if (!entry.Title.empty()) {
            infoSubs_.Add(view->ViewModel()->Command.Subscribe([view, entry, info](const auto&) { ShowDisplayInfo(view, entry, info.speach); }));
        }
    }
    co_return true;
}

// Without a speech view the tap does nothing.
void ItemBox::ShowDisplayInfo(ItemSlotView* view, const DisplayEntry& entry, ISpeachView* speach) {
    if (!view || !speach) return;
    speach->ShowAt(platform::ui::RectTransform::Find(view->GetGameObject()), entry.Icon, entry.Title, entry.Description);
}

void ItemBox::SetLadder(std::vector<LadderRung> rungs, std::function<void()> claim) {
    core::TaskExtensions::FireAndLog(BuildLadderAsync(std::move(rungs), std::move(claim)), "SetLadder", __FILE__, __LINE__);
}

platform::async::Task<bool> ItemBox::BuildLadderAsync(std::vector<LadderRung> rungs, std::function<void()> claim) {
    const bool finished = co_await GetPopulator().ReconcileAsync(
        std::vector<SlotKind>(rungs.size(), SlotKind::Item),
        [&](int32_t i, const Slot& slot, bool) {
            const LadderRung& r = rungs[static_cast<size_t>(i)];
            slot.Item->Initialize(std::make_unique<LadderRewardSlotViewModel>(atlas_, r.Reward, info_.lookup, r.State));
            ScaleItemSlot(*slot.Item);
            Present(*slot.Go);
        },
        destroyed_.Token());
    if (!finished) co_return false;
    infoSubs_.Clear();
    const std::vector<ItemSlotView*> views = Views();
    // Every claimable rung runs this one callback, which is not told which rung was tapped. An
    // empty callback makes the tap do nothing.
    auto shared = std::make_shared<std::function<void()>>(std::move(claim));
    const ItemSlotInfoContext info = info_;
    const platform::async::CancellationToken owner = destroyed_.Token();
    for (size_t i = 0; i < std::min(views.size(), rungs.size()); ++i) {
        ItemSlotView* view = views[i];
        if (!view || !view->ViewModel()) continue;
        const LadderRung rung = rungs[i];
        if (rung.State == RewardSlotState::Claimable) {
            infoSubs_.Add(view->ViewModel()->Command.Subscribe([shared](const auto&) {
                if (*shared) (*shared)();
            }));
        } else {
            // Locked, claimed and in-progress rungs show their reward's info instead. The lambda
            // owns its copy of the rung, since the list goes away with the coroutine.
            infoSubs_.Add(view->ViewModel()->Command.Subscribe(
                [view, rung, info, owner](const auto&) { ItemSlotInfoRouter::Route(view, &rung.Reward, info, owner); }));
        }
    }
    co_return true;
}

void ItemBox::OnDestroy() {
    destroyed_.Cancel();
    infoSubs_.Clear();
}

}  // namespace cb::ui
