/*
 * Runs the lobby's tab bar: it lays out the buttons, loads the tabs' pages into a cache and shows
 * the page of the chosen tab. InitAsync wires the buttons, preloads the pages and then opens Main;
 * taps go through OnClickTab to Switch, which moves the selection at once and leaves the page to
 * ShowTabAsync. Loads can finish in any order, so currentType_ decides which page may appear, and
 * spawning_ keeps a page from being loaded twice at the same time. OnDestroy cancels the token
 * that the loading coroutines watch.
 */
#include "lobby/tabs/UIRobbyTab.h"

#include <algorithm>
#include <exception>
#include <string>

#include "lobby/lock/UnlockGate.h"
#include "lobby/tabs/RobbyTabButton.h"
#include "lobby/tabs/RobbyTabContent.h"
#include "managers/assets/IAddressableService.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/async/WhenAll.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace cb::lobby {

void UIRobbyTab::SetButton(RobbyTabType type, RobbyTabButton* button) {
    if (type != RobbyTabType::None) buttons_[Slot(type)] = button;
}

void UIRobbyTab::SetPageReference(RobbyTabType type, platform::assets::AssetReference reference) {
    if (type != RobbyTabType::None) pageRefs_[Slot(type)] = std::move(reference);
}

platform::async::Task<void> UIRobbyTab::InitAsync() {
    const platform::async::CancellationToken ct = destroyCts_.Token();
    orderedTabs_.clear();
    for (RobbyTabType type : OrderedRobbyTabs) {
        RobbyTabButton* button = buttons_[Slot(type)];
        if (button != nullptr) button->Set();
        // A missing button is still pushed as null, so the other tabs keep their positions and its
        // place stays empty.
        orderedTabs_.push_back(button);
    }
    for (RobbyTabButton* button : orderedTabs_) {
        if (button == nullptr) continue;
        platform::ui::RectTransform& rect = button->Rect();
        // With centred anchors and pivot, the anchored x is the offset of the button's middle from
        // the parent's middle, which is the coordinate ApplySelectionLayout computes.
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition({rect.AnchoredPosition().x, 0});
    }
    ApplySelectionLayout(RobbyTabType::Main, false);
    for (RobbyTabType type : OrderedRobbyTabs) {
        RobbyTabButton* button = buttons_[Slot(type)];
        if (button == nullptr) continue;
        // Removing the click event first keeps a repeated InitAsync from handling one tap twice.
        button->RemoveEvent(ui::UIEvent::Click);
        button->AddClickEvent(MakeHandler([this, type](platform::ui::PointerEventData&) { OnClickTab(type); }));
    }
    std::vector<platform::async::Task<void>> loads;
    for (RobbyTabType type : OrderedRobbyTabs) loads.push_back(PrewarmTabAsync(type));
    // Ordinary load errors end as null pages in SpawnAsync, so one broken page does not keep Main
    // from opening.
    co_await platform::async::WhenAll(std::move(loads));
    ct.ThrowIfCancellationRequested();
    Switch(RobbyTabType::Main);
}

RobbyTabContent* UIRobbyTab::Cached(RobbyTabType type) const {
    auto it = cache_.find(type);
    return it == cache_.end() ? nullptr : it->second.Get();
}

// Gives a page whose InitAsync has finished, or null when there is no asset service or the load
// failed with a standard exception. Cancellation is rethrown unlogged, so callers stop instead of
// treating it as a failed page.
platform::async::Task<RobbyTabContent*> UIRobbyTab::SpawnAsync(RobbyTabType type, const char* failureText) {
    const platform::async::CancellationToken ct = destroyCts_.Token();
    platform::engine::Ref<RobbyTabContent> page;
    try {
        if (assets_ != nullptr) page = co_await assets_->InstantiateAsync<RobbyTabContent>(pageRefs_[Slot(type)], nullptr, false, ct);
        ct.ThrowIfCancellationRequested();
        if (page) co_await page->InitAsync();
        ct.ThrowIfCancellationRequested();
    } catch (const platform::async::OperationCanceledException&) {
        throw;
    } catch (const std::exception& e) {
        log::Error(std::string(failureText) + std::string(RobbyTabTypeName(type)) + ": " + e.what());
        // A page whose start failed is not kept: left in the scene it would show over the
        // lobby uncached, and every later tap would add another.
        if (RobbyTabContent* failed = page.Get()) assets_->Destroy(&failed->GetGameObject());
        co_return nullptr;
    }
    co_return page.Get();
}

platform::async::Task<void> UIRobbyTab::PrewarmTabAsync(RobbyTabType type) {
    const platform::async::CancellationToken ct = destroyCts_.Token();
    if (!pageRefs_[Slot(type)].RuntimeKeyIsValid()) co_return;
    if (Cached(type) != nullptr || spawning_.count(type) != 0) co_return;
    spawning_.insert(type);
    RobbyTabContent* page = nullptr;
    try {
        page = co_await SpawnAsync(type, "[UIRobbyTab] 탭 프리웜 실패 ");
    } catch (...) {
        // After cancellation this object may already be destroyed, so spawning_ is touched only
        // while the local token is still live.
        if (!ct.IsCancellationRequested()) spawning_.erase(type);
        throw;
    }
    spawning_.erase(type);
    if (page == nullptr) co_return;
    page->Hide();
    cache_[type] = page;
}

platform::async::Task<void> UIRobbyTab::ShowTabAsync(RobbyTabType type) {
    const platform::async::CancellationToken ct = destroyCts_.Token();
    if (!pageRefs_[Slot(type)].RuntimeKeyIsValid()) co_return;
    if (RobbyTabContent* cached = Cached(type)) {
        if (currentType_ == type) {
            cached->Show();
            current_ = cached;
        }
        co_return;
    }
    // Another call is already loading this page, so a repeated tap adds no second copy.
    if (spawning_.count(type) != 0) co_return;
    spawning_.insert(type);
    RobbyTabContent* page = nullptr;
    try {
        page = co_await SpawnAsync(type, "[UIRobbyTab] 탭 로드 실패 ");
    } catch (...) {
        if (!ct.IsCancellationRequested()) spawning_.erase(type);
        throw;
    }
    spawning_.erase(type);
    if (page == nullptr) co_return;
    cache_[type] = page;
    // The choice may have moved during the load. Tap Shop, then Equip while Shop still loads:
    // currentType_ is Equip here, so the Shop page is cached but hidden, ready for its next visit.
    if (currentType_ == type) {
        page->Show();
        current_ = page;
    } else {
        page->Hide();
    }
}

// Open by default: a tab counts as unlocked when it has no button, no tag, or when there is no
// tutorial record at all.
bool UIRobbyTab::IsUnLock(RobbyTabType type) const {
    RobbyTabButton* button = TabButton(type);
    if (button == nullptr || button->UnlockTag().empty()) return true;
    if (!UnlockGate::HasTutorialRecord()) return true;
    return UnlockGate::Evaluate(button->UnlockTag());
}

void UIRobbyTab::OnClickTab(RobbyTabType type) {
    if (!IsUnLock(type)) {
        // TabButton cannot give null here, since IsUnLock returns true for a tab without a button.
        UnlockHint::ShowToastAsync(std::string(TabButton(type)->UnlockTag()), hintTutorials_, destroyCts_.Token()).Forget();
        return;
    }
    RobbyTabContent* shown = Current();
    // A tap on the current tab is ignored only once its page is shown. Before that it reaches
    // Switch again, which lets a tap retry a load that failed.
    if (type == currentType_ && shown != nullptr && shown->IsShown()) return;
    Switch(type);
}

void UIRobbyTab::Switch(RobbyTabType type) {
    if (!IsUnLock(type)) return;
    // Set before ShowTabAsync, which compares against it. current_ then stays empty until the new
    // page is shown, so listeners of the change event may run while that page is still loading.
    currentType_ = type;
    if (RobbyTabContent* shown = Current()) shown->Hide();
    current_.Reset();
    ApplySelectionLayout(type, hasAnimatedOnce_);
    hasAnimatedOnce_ = true;
    ShowTabAsync(type).Forget();
    OnChangeTabHandler.Raise(type);
}

// Widens the selected tab by d and takes d in equal parts from the others, so the row keeps its
// total of n x w and stays centred on 0. With w = 200, d = 40 and five tabs, the selected one is
// 240 wide and the others 190. If the third is selected, x starts at -500 and the centres are
// -405, -215, 0, 215 and 405.
void UIRobbyTab::ApplySelectionLayout(RobbyTabType selected, bool animate) {
    const size_t n = orderedTabs_.size();
    if (n == 0) return;
    const RobbyTabButton* selectedButton = TabButton(selected);
    int s = -1;
    // The null check matters because absent buttons are null in orderedTabs_ and would otherwise
    // match an absent selected button.
    for (size_t i = 0; i < n; ++i)
        if (selectedButton != nullptr && orderedTabs_[i] == selectedButton) s = static_cast<int>(i);
    const float w = neutralWidth_;
    const float d = selectedDelta_;
    // A single tab has no others to take width from, and the test also avoids dividing by zero.
    const float other = n > 1 ? w - d / static_cast<float>(n - 1) : w;
    float x = -w * static_cast<float>(n) / 2;
    for (size_t i = 0; i < n; ++i) {
        const bool isSelected = static_cast<int>(i) == s;
        const float width = isSelected ? w + d : other;
        const float centre = x + width / 2;
        x += width;
        if (orderedTabs_[i] != nullptr) orderedTabs_[i]->ApplyState(isSelected, width, centre, animate);
    }
}

RobbyTabContent* UIRobbyTab::GetContent(RobbyTabType type) const { return Cached(type); }

RobbyTabButton* UIRobbyTab::TabButton(RobbyTabType type) const {
    return type == RobbyTabType::None ? nullptr : buttons_[Slot(type)];
}

// Null for the types not listed, and also for a listed tab without a button or an icon, so callers
// must check.
const platform::ui::Sprite* UIRobbyTab::GetTabIcon(RobbyTabType type) const {
    if (type != RobbyTabType::Training && type != RobbyTabType::Equip && type != RobbyTabType::Shop) return nullptr;
    RobbyTabButton* button = TabButton(type);
    return button ? button->IconSprite() : nullptr;
}

platform::engine::Transform* UIRobbyTab::GetTabTransform(RobbyTabType type) const {
    if (type != RobbyTabType::Training && type != RobbyTabType::Equip && type != RobbyTabType::Shop) return nullptr;
    RobbyTabButton* button = TabButton(type);
    return button ? &button->GetGameObject().GetTransform() : nullptr;
}

void UIRobbyTab::ApplyUnlock(RobbyTabType type) {
    // Set reads the gate afresh and can be repeated without adding a subscription.
    if (RobbyTabButton* button = TabButton(type)) button->Set();
}

void UIRobbyTab::OnDestroy() {
    // Cancelled before the base teardown, so a load that resumes later finds its token cancelled.
    destroyCts_.Cancel();
    UIFrame::OnDestroy();
}

}  // namespace cb::lobby
