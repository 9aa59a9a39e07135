/*
 * Keeps an ordered handler chain per event kind and runs it when the pointer event arrives. The
 * integer value of the kind is the index into the chains, and a kind outside the range is ignored.
 * Pointer callbacks end in Run, and a click adds its sound after the handlers.
 */
#include "ui/framework/UIEventHandler.h"

#include <algorithm>

#include "managers/sound/ISoundService.h"

namespace cb::ui {

namespace {
// The size of this table is also the limit IsKnown applies before chains_ is indexed, so the
// table, the enum and the chain array must grow together.
constexpr std::array<std::string_view, 6> kEventNames{"Click", "PointDown", "PointUp", "Enter", "Exit", "Trigger"};

bool IsKnown(UIEvent kind) {
    const auto v = static_cast<int32_t>(kind);
    return v >= 0 && v < static_cast<int32_t>(kEventNames.size());
}
}  // namespace

std::string_view UIEventName(UIEvent kind) {
    return IsKnown(kind) ? kEventNames[static_cast<size_t>(kind)] : std::string_view{};
}

std::optional<UIEvent> UIEventFromName(std::string_view name) {
    for (size_t i = 0; i < kEventNames.size(); ++i)
        if (kEventNames[i] == name) return static_cast<UIEvent>(i);
    return std::nullopt;
}

UIEventHandler::Chain* UIEventHandler::Find(UIEvent kind) {
    return IsKnown(kind) ? &chains_[static_cast<size_t>(kind)] : nullptr;
}

void UIEventHandler::Add(UIEvent kind, const HandlerRef& handler) {
    Chain* chain = Find(kind);
    if (!chain || !handler) return;
    // Keeps a handler at most once per chain and moves it to the end: adding A to [A, B] gives [B,
    // A].
    Remove(kind, handler);
    chain->push_back(handler);
}

void UIEventHandler::Remove(UIEvent kind, const HandlerRef& handler) {
    if (Chain* chain = Find(kind)) chain->erase(std::remove(chain->begin(), chain->end(), handler), chain->end());
}

void UIEventHandler::Clear(UIEvent kind) {
    if (Chain* chain = Find(kind)) chain->clear();
}

void UIEventHandler::ClearAll() {
    for (Chain& chain : chains_) chain.clear();
}

const UIEventHandler::Chain* UIEventHandler::GetChain(UIEvent kind) const {
    if (!IsKnown(kind)) return nullptr;
    const Chain& chain = chains_[static_cast<size_t>(kind)];
    return chain.empty() ? nullptr : &chain;
}

void UIEventHandler::Run(UIEvent kind, platform::ui::PointerEventData& e) {
    const Chain* chain = GetChain(kind);
    if (!chain) return;
    // The copied shared pointers keep a handler alive even if it removes itself while running. A
    // handler added during the run is first called at the next event.
    const Chain copy = *chain;
    for (const HandlerRef& h : copy) (*h)(e);
}

void UIEventHandler::OnPointerClick(platform::ui::PointerEventData& e) {
    // Tested before the run, so the sound still plays when a handler empties the chain.
    if (!GetChain(UIEvent::Click)) return;
    Run(UIEvent::Click, e);
    if (managers::ISoundService* sound = UiClickSound::Get()) sound->PlaySFX(ClickSound);
}

}  // namespace cb::ui
