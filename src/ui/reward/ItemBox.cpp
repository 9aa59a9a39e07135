#include "ui/reward/ItemBox.h"

#include <algorithm>

#include "core/jobs/MixedSlotPopulator.h"
#include "core/routines/TaskExtensions.h"
#include "managers/assets/IAddressableService.h"
#include "platform/async/Awaitables.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "ui/itemslot/ItemSlotView.h"

namespace cb::ui {

ItemBox::ItemBox() = default;
ItemBox::~ItemBox() = default;

void ItemBox::Construct(managers::IAddressableService* addressable, managers::IAtlasService* atlas, ItemSlotInfoContext info) {
    addressable_ = addressable, atlas_ = atlas, info_ = info;
}

ItemBox::Populator& ItemBox::GetPopulator() {
    if (!populator_)
        populator_ = std::make_unique<Populator>(
            [this](const SlotKind& kind, int32_t index, async::CancellationToken ct) { return SpawnAsync(kind, index, ct); },
            [this](ItemSlotView* const& view) {
                if (view && addressable_) addressable_->Destroy(&view->GetGameObject());
            });
    return *populator_;
}

std::vector<ItemSlotView*> ItemBox::Views() const {
    return populator_ ? populator_->Views() : std::vector<ItemSlotView*>{};
}

void ItemBox::ResetRect(engine::GameObject& go) {
    RectTransform& rt = RectTransform::Of(go);
    rt.SetPivot({0.5f, 0.5f});
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetAnchoredPosition({0, 0});
}

async::Task<ItemSlotView*> ItemBox::SpawnAsync(SlotKind /*kind*/, int32_t index, async::CancellationToken ct) {
    if (!addressable_) throw std::logic_error("[ItemBox] No asset service");
    engine::GameObject* parent = content_ ? content_ : &GetGameObject();
    engine::GameObject* go = co_await addressable_->InstantiateAsync(itemSlotRef_, parent, false, ct);
    ItemSlotView* view = go ? go->GetComponent<ItemSlotView>() : nullptr;
    if (!view) {
        if (go) addressable_->Destroy(go);
        co_return nullptr;
    }
    view->SetAtlas(atlas_);
    ResetRect(*go);
    Place(*view, index);
    co_return view;
}

// Right after the slot before it, else right before the slot after it, else where it landed.
void ItemBox::Place(ItemSlotView& view, int32_t index) {
    const std::vector<ItemSlotView*>& views = GetPopulator().Views();
    auto at = [&](int32_t i) -> ItemSlotView* { return i >= 0 && i < static_cast<int32_t>(views.size()) ? views[static_cast<size_t>(i)] : nullptr; };
    engine::GameObject& go = view.GetGameObject();
    if (ItemSlotView* before = at(index - 1)) {
        const int target = before->GetGameObject().SiblingIndex() + 1;
        go.SetSiblingIndex(go.SiblingIndex() < target ? target - 1 : target);
    } else if (ItemSlotView* after = at(index + 1)) {
        const int target = after->GetGameObject().SiblingIndex();
        go.SetSiblingIndex(go.SiblingIndex() < target ? target - 1 : target);
    }
}

void ItemBox::Present(ItemSlotView& view) const {
    engine::GameObject& go = view.GetGameObject();
    if (slotSize > 0) go.GetTransform().SetLocalScale({slotSize, slotSize, slotSize});
    if (revealBuild_) go.SetActive(false);
    else if (!go.ActiveSelf()) go.SetActive(true);
}

std::vector<ItemBox::SlotKind> ItemBox::KindsOf(const std::vector<text::ObtainableItem>& items) {
    for (const text::ObtainableItem& item : items)
        if (item.ObtainableItemType() == text::ObtainableItemType::Card && !cardRefWarned_) {
            cardRefWarned_ = true;
            log::Warning("[ItemBox] " + GetGameObject().Name() + ": _cardSlotRef 미배선 — 카드 항목을 ItemSlot로 표시한다.");
        }
    return std::vector<SlotKind>(items.size(), SlotKind::Item);
}

void ItemBox::WireItems(const std::vector<text::ObtainableItem>& items) {
    infoSubs_.Clear();
    ItemSlotInfoRouter::Wire(infoSubs_, Views(), items, info_, destroyed_.Token());
}

void ItemBox::Set(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked, bool lightOutline) {
    items_ = items;
    core::TaskExtensions::FireAndLog(BuildItemsAsync(std::move(items), isDisplayName, isChecked, lightOutline, destroyed_.Token()),
                                     "Set", __FILE__, __LINE__);
}

async::Task<bool> ItemBox::BuildItemsAsync(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked,
                                           bool lightOutline, async::CancellationToken ct) {
    const bool finished = co_await GetPopulator().ReconcileAsync(
        KindsOf(items),
        [&](int32_t i, ItemSlotView* const& view, bool) {
            auto vm = std::make_unique<ObtainItemSlotViewModel>(atlas_, items[static_cast<size_t>(i)], info_.lookup,
                                                                isDisplayName, isChecked);
            vm->IsVisibleLightOutline.SetValue(lightOutline);
            view->Initialize(std::move(vm));
            Present(*view);
        },
        ct);
    if (finished && infoOnClick) WireItems(items);
    co_return finished;
}

async::Task<void> ItemBox::SetRevealAsync(std::vector<text::ObtainableItem> items, bool isDisplayName, bool isChecked,
                                          double staggerSeconds, async::CancellationToken ct) {
    items_ = items;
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
    for (ItemSlotView* view : Views()) {
        if (!view) continue;
        view->GetGameObject().SetActive(true);
        view->PlayIntro(0.0f, false);
        view->PlayParticle();
        co_await async::Delay(staggerSeconds, ct);
    }
}

void ItemBox::SetDisplay(std::vector<DisplayEntry> entries) {
    core::TaskExtensions::FireAndLog(BuildDisplayAsync(std::move(entries)), "SetDisplay", __FILE__, __LINE__);
}

async::Task<bool> ItemBox::BuildDisplayAsync(std::vector<DisplayEntry> entries) {
    const bool finished = co_await GetPopulator().ReconcileAsync(
        std::vector<SlotKind>(entries.size(), SlotKind::Item),
        [&](int32_t i, ItemSlotView* const& view, bool) {
            const DisplayEntry& e = entries[static_cast<size_t>(i)];
            view->Initialize(std::make_unique<DisplayItemSlotViewModel>(atlas_, e.Icon, e.Grade));
            Present(*view);
        },
        destroyed_.Token());
    if (!finished) co_return false;
    infoSubs_.Clear();
    const std::vector<ItemSlotView*> views = Views();
    const ItemSlotInfoContext info = info_;
    const async::CancellationToken owner = destroyed_.Token();
    for (size_t i = 0; i < std::min(views.size(), entries.size()); ++i) {
        ItemSlotView* view = views[i];
        if (!view || !view->ViewModel()) continue;
        const DisplayEntry entry = entries[i];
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

void ItemBox::ShowDisplayInfo(ItemSlotView* view, const DisplayEntry& entry, ISpeachView* speach) {
    if (!view || !speach) return;
    speach->ShowAt(RectTransform::Find(view->GetGameObject()), entry.Icon, entry.Title, entry.Description);
}

void ItemBox::SetLadder(std::vector<LadderRung> rungs, std::function<void()> claim) {
    core::TaskExtensions::FireAndLog(BuildLadderAsync(std::move(rungs), std::move(claim)), "SetLadder", __FILE__, __LINE__);
}

async::Task<bool> ItemBox::BuildLadderAsync(std::vector<LadderRung> rungs, std::function<void()> claim) {
    const bool finished = co_await GetPopulator().ReconcileAsync(
        std::vector<SlotKind>(rungs.size(), SlotKind::Item),
        [&](int32_t i, ItemSlotView* const& view, bool) {
            const LadderRung& r = rungs[static_cast<size_t>(i)];
            view->Initialize(std::make_unique<LadderRewardSlotViewModel>(atlas_, r.Reward, info_.lookup, r.State));
            Present(*view);
        },
        destroyed_.Token());
    if (!finished) co_return false;
    infoSubs_.Clear();
    const std::vector<ItemSlotView*> views = Views();
    auto shared = std::make_shared<std::function<void()>>(std::move(claim));
    const ItemSlotInfoContext info = info_;
    const async::CancellationToken owner = destroyed_.Token();
    for (size_t i = 0; i < std::min(views.size(), rungs.size()); ++i) {
        ItemSlotView* view = views[i];
        if (!view || !view->ViewModel()) continue;
        const LadderRung rung = rungs[i];
        if (rung.State == RewardSlotState::Claimable) {
            infoSubs_.Add(view->ViewModel()->Command.Subscribe([shared](const auto&) {
                if (*shared) (*shared)();
            }));
        } else {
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
