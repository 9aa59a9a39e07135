/*
 * Offers anchors to the drop registry as fallback targets for flying coins. Registration needs
 * both an injected registry and an enabled component, which can come in either order, so Construct
 * and OnEnable both lead to RegisterAll and registered_ keeps it from running twice. The registry
 * is handed references to the entries, which are held by pointer so that they stay in place when
 * the list grows.
 */
#include "lobby/currency/CurrencyFlyDestinationTable.h"

#include "platform/anim/TweenProps.h"
#include "platform/engine/Transform.h"

namespace cb::lobby {

void CurrencyFlyDestinationTable::Entry::OnArrive() {
    if (!anchor_ || punchScale <= 0 || punchDuration <= 0) return;
    // Captured once, before the first punch changes it. Every punch restarts from this scale, so
    // coins arriving in quick succession do not add up.
    if (!originCaptured_) {
        originScale_ = anchor_->LocalScale();
        originCaptured_ = true;
    }
    bounce_.Kill(true);
    anchor_->SetLocalScale(originScale_);
    platform::anim::TweenManager* tweens = tweens_ ? tweens_ : platform::anim::Tweens::Get();
    if (tweens) bounce_ = platform::anim::DOPunchScale(*anchor_, {punchScale, punchScale, punchScale}, punchDuration, 1, 0.5f, tweens);
}

CurrencyFlyDestinationTable::Entry& CurrencyFlyDestinationTable::AddEntry(std::string code, platform::engine::Transform* anchor) {
    return *entries_.emplace_back(std::make_unique<Entry>(std::move(code), anchor));
}

void CurrencyFlyDestinationTable::Construct(ui::ICurrencyDropRegistry* registry) {
    registry_ = registry;
    if (IsActiveAndEnabled()) RegisterAll();
}

void CurrencyFlyDestinationTable::RegisterAll() {
    if (registered_ || !registry_) return;
    for (const auto& entry : entries_)
        if (entry->IsValid()) registry_->RegisterFallback(entry->Code(), *entry);
    registered_ = true;
}

void CurrencyFlyDestinationTable::UnregisterAll() {
    if (!registered_) return;
    for (const auto& entry : entries_) {
        // The same test as in RegisterAll, so only entries that were registered are taken out.
        if (!entry->IsValid()) continue;
        registry_->UnregisterFallback(entry->Code(), *entry);
        entry->KillPunch();
    }
    registered_ = false;
}

}  // namespace cb::lobby
