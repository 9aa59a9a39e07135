/*
 * Runs the panel on which flying coins land, with one slot and one anchor per currency code.
 * BeginFlight counts the flight, finds or clones the slot, hands it the gain and places the anchor
 * that DestPointFor returns; OnArrive passes a landing on to the slot, and EndFlight takes the
 * flight off the count. A single run loop polls IsSettled, holds, slides the slots out and
 * destroys them. BeginFlight has to come before DestPointFor, or the coins get the slot root or an
 * anchor placed for an earlier flight.
 */
#include "ui/currency/FlyDest.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/routines/TaskExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OperationCanceledException.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "ui/currency/FlyDestSlot.h"

namespace cb::ui {

namespace {

// The object at the same place below copyRoot as part is below originalRoot; none when part is
// not below originalRoot.
platform::engine::GameObject* Mirror(const platform::engine::GameObject* part, const platform::engine::GameObject& originalRoot, platform::engine::GameObject& copyRoot) {
    if (!part) return nullptr;
    // Sibling indexes are gathered from the part upwards and walked in reverse from the copy's
    // root: child 1 of child 0 gives {1, 0}, followed as 0, then 1. The root itself gives an empty
    // path and so the copy's root.
    std::vector<int> path;
    for (const platform::engine::GameObject* at = part; at != &originalRoot; at = at->Parent()) {
        if (!at) return nullptr;
        path.push_back(at->SiblingIndex());
    }
    platform::engine::GameObject* at = &copyRoot;
    for (auto i = path.rbegin(); i != path.rend() && at; ++i) at = *i < at->ChildCount() ? at->Child(*i) : nullptr;
    return at;
}

template <class T>
T* MirrorPart(const T* part, const platform::engine::GameObject& originalRoot, platform::engine::GameObject& copyRoot) {
    platform::engine::GameObject* go = Mirror(part ? &part->GetGameObject() : nullptr, originalRoot, copyRoot);
    return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

void FlyDest::Awake() {
    platform::engine::GameObject& go = GetGameObject();
    platform::ui::RectTransform::Of(go);
    // A canvas already on the object is reused, but its mode and order are overwritten. Order
    // 10001 keeps the panel just under the coin layer's 10002.
    platform::ui::Canvas* canvas = go.GetComponent<platform::ui::Canvas>();
    if (!canvas) canvas = &go.AddComponent<platform::ui::Canvas>();
    canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(SORTING_ORDER);
}

platform::ui::RectTransform& FlyDest::Root() { return slotRoot_ ? *slotRoot_ : platform::ui::RectTransform::Of(GetGameObject()); }

void FlyDest::FindParts() {
    // The search runs once, even if it finds nothing. The slot root is settled before the
    // template, because the template is sought among the direct children of Root().
    if (std::exchange(partsSought_, true)) return;
    platform::engine::GameObject& own = GetGameObject();
    if (!slotRoot_)
        for (int i = 0; i < own.ChildCount() && !slotRoot_; ++i)
            if (own.Child(i)->Name() == "SlotRoot") slotRoot_ = platform::ui::RectTransform::Find(*own.Child(i));
    if (slotTemplate_) return;
    platform::engine::GameObject& root = Root().GetGameObject();
    for (int i = 0; i < root.ChildCount() && !slotTemplate_; ++i) slotTemplate_ = root.Child(i)->GetComponent<FlyDestSlot>();
}

FlyDestSlot* FlyDest::SlotFor(const std::string& code) const {
    auto it = slots_.find(code);
    return it == slots_.end() ? nullptr : it->second;
}

void FlyDest::BeginFlight(const std::string& code, int32_t amount, int32_t coins) {
    if (code.empty()) return;
    FindParts();
    // Counted before the loop starts, so that its first check finds a flight and waits. The flight
    // counts even when no slot can be made.
    ++activeFlights_;
    if (FlyDestSlot* slot = AcquireSlot(code)) {
        slot->Push(amount, coins);
        PlaceAnchor(code, *slot);
    }
    if (!running_) {
        // Set before the loop is started and cleared when it ends, so that further flights join
        // the running loop instead of starting a second one.
        running_ = true;
        core::TaskExtensions::FireAndLog(RunLoopAsync(destroyed_.Token()), "BeginFlight", __FILE__, __LINE__);
    }
}

FlyDestSlot* FlyDest::AcquireSlot(const std::string& code) {
    if (FlyDestSlot* slot = SlotFor(code)) {
        // While the loop waits or holds, the slot is home or on its way there. Only during an
        // exit, or with no loop running, does it need to slide in again.
        if (!running_ || exiting_) slot->PlayIn();
        return slot;
    }
    if (!slotTemplate_) {
        log::Error("[FlyDest] 슬롯 템플릿 미배선 — 착지 슬롯을 만들 수 없습니다.");
        return nullptr;
    }
    if (!source_) log::Error("[FlyDest] No currency change source: the slot of " + code + " cannot show the balance");
    const platform::engine::GameObject& original = slotTemplate_->GetGameObject();
    platform::engine::GameObject& go = GetGameObject().GetWorld().Instantiate(original, &Root().GetGameObject());
    go.SetName(code);
    go.SetActive(true);
    FlyDestSlot* slot = go.GetComponent<FlyDestSlot>();
    if (!slot) {
        GetGameObject().GetWorld().Destroy(go);
        return nullptr;
    }
    // The slot's copy constructor leaves the parts empty, so the template's parts are matched by
    // position in the copy. This comes before Setup, which looks by name only for parts still
    // unset.
    slot->SetParts(MirrorPart(slotTemplate_->ValuePart(), original, go), MirrorPart(slotTemplate_->IconPart(), original, go));
    const std::optional<platform::ui::Sprite> icon = icons_ ? icons_(code) : std::nullopt;
    // Setup has to run before PlayIn: it records the home position that PlayIn slides to and lifts
    // the slot above it.
    slot->Setup(code, source_, icon.value_or(platform::ui::Sprite{}));
    slot->PlayIn();
    slots_[code] = slot;
    return slot;
}

// The anchor stands where the slot's icon will be once the slot is home, so that coins fly to
// the icon's final place while the slot is still sliding in.
void FlyDest::PlaceAnchor(const std::string& code, FlyDestSlot& slot) {
    // The anchor outlives its slot: ExitAsync destroys only the slot, and the next flight of the
    // code moves the same anchor into place.
    platform::ui::RectTransform*& anchor = anchors_[code];
    if (!anchor) {
        platform::engine::GameObject& go = GetGameObject().GetWorld().CreateGameObject(AnchorPrefix + code, &Root().GetGameObject());
        anchor = &platform::ui::RectTransform::Of(go);
    }
    platform::ui::RectTransform& slotRect = platform::ui::RectTransform::Of(slot.GetGameObject());
    anchor->SetAnchors(slotRect.AnchorMin(), slotRect.AnchorMax());
    anchor->SetPivot(slotRect.Pivot());
    anchor->SetSizeDelta({0, 0});
    const Vector2 now = slotRect.AnchoredPosition();
    // The slot is put home just long enough to read the icon's world position, then put back. With
    // home y 0 and the slot waiting at 300, the icon is measured at 0 and the slot is at 300 again
    // before anything else runs.
    slotRect.SetAnchoredPosition(slot.HomePosition());
    // Push has just changed the text, which can shift the icon in a layout, so the layout is
    // brought up to date before the icon is measured.
    if (slot.ValuePart()) platform::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(slot.GetGameObject());
    const Vector3 icon = slot.LandingPoint().Position();
    slotRect.SetAnchoredPosition(now);
    anchor->GetGameObject().GetTransform().SetPosition(icon);
}

platform::engine::Transform* FlyDest::DestPointFor(const std::string& code) {
    auto it = anchors_.find(code);
    if (it != anchors_.end() && it->second) return &it->second->GetGameObject().GetTransform();
    return &Root().GetGameObject().GetTransform();
}

void FlyDest::OnArrive(const std::string& code) {
    if (FlyDestSlot* slot = SlotFor(code)) slot->OnArrive();
}

// At -1 the next BeginFlight would bring the count only to 0, and its flight would not be seen as
// active.
void FlyDest::EndFlight() { activeFlights_ = std::max(0, activeFlights_ - 1); }

bool FlyDest::IsSettled() const {
    if (activeFlights_ > 0) return false;
    return std::all_of(slots_.begin(), slots_.end(), [](const auto& s) { return !s.second || s.second->IsSettled(); });
}

platform::async::Task<void> FlyDest::RunLoopAsync(platform::async::CancellationToken ct) {
    try {
        for (;;) {
            while (!IsSettled()) co_await platform::async::NextFrame(ct);
            // A gain during the hold sends the loop back to waiting, and the next hold starts over
            // with its full time.
            if (!co_await HoldAsync(ct)) continue;
            co_await ExitAsync(ct);
            // A flight begun during the exit starts no loop of its own, since running_ is still
            // set; this check gives it another round here.
            if (IsSettled()) break;
        }
    } catch (const platform::async::OperationCanceledException&) {
        // The panel is being destroyed (the only canceller): it may be gone already, so this
        // ends without touching it.
        co_return;
    } catch (...) {
        // With running_ left set, no later flight could start a loop and the slots would stay. The
        // error itself goes on to FireAndLog.
        running_ = false;
        exiting_ = false;
        throw;
    }
    running_ = false;
    exiting_ = false;
}

// Settled frame after frame for the whole hold time; false at the first unsettled frame.
platform::async::Task<bool> FlyDest::HoldAsync(platform::async::CancellationToken ct) {
    platform::async::Scheduler& scheduler = platform::async::Scheduler::Require();
    // If the panel settles at 10.0, the hold ends at 10.5 by default; a gain seen at 10.3 returns
    // false. A hold time of zero returns true at once.
    const double end = scheduler.NowOf(platform::async::DelayType::Scaled) + holdSeconds;
    while (scheduler.NowOf(platform::async::DelayType::Scaled) < end) {
        co_await platform::async::NextFrame(ct);
        if (!IsSettled()) co_return false;
    }
    co_return true;
}

// Every settled slot slides out; those still settled once the slowest is out go. A slot that
// got new coins meanwhile stays (its flight brought it back in).
platform::async::Task<void> FlyDest::ExitAsync(platform::async::CancellationToken ct) {
    // Tells AcquireSlot that an existing slot may be sliding out and has to be brought back in.
    exiting_ = true;
    // Codes are kept rather than pointers, so each slot is looked up and checked again after the
    // wait.
    std::vector<std::string> leaving;
    float longest = 0;
    for (auto& [code, slot] : slots_) {
        if (!slot || !slot->IsSettled()) continue;
        slot->PlayOut();
        leaving.push_back(code);
        longest = std::max(longest, slot->SlideOutDuration());
    }
    co_await platform::async::Delay(longest, ct);
    for (const std::string& code : leaving) {
        FlyDestSlot* slot = SlotFor(code);
        if (!slot || !slot->IsSettled()) continue;
        slots_.erase(code);
        GetGameObject().GetWorld().Destroy(slot->GetGameObject());
    }
    exiting_ = false;
}

// Cancels the token the run loop waits on, which ends the loop at its pending frame or delay wait.
void FlyDest::OnDestroy() { destroyed_.Cancel(); }

}  // namespace cb::ui
