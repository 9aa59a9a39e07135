#include "managers/observer/ObserverManager.h"

#include <string>
#include <utility>

#include "platform/async/ExceptionText.h"
#include "platform/base/Log.h"
#include "platform/base/SpareBlocks.h"

namespace cb::managers {

namespace detail {
void LogSubscriberFailure(std::string_view stream, std::exception_ptr failure) noexcept {
    try {
        log::Error("[ObserverManager] " + std::string(stream) + " 구독자 실패: " + platform::async::DescribeException(failure));
    } catch (...) {
        // Logging must never turn one subscriber's failure into the emitter's.
    }
}
}  // namespace detail

ObserverManager::~ObserverManager() {
    // A listener's end may drop another's subscription: none reaches back into the hub now.
    for (const auto& entry : battle_) entry->Owner = nullptr;
    const auto entries = std::move(battle_);
}

Subscription ObserverManager::AddBattle(BattleListener listener) {
    // Creatures join every battle: their blocks are reused (SpareBlocks).
    battle_.push_back(std::allocate_shared<BattleEntry>(::cb::detail::SpareAllocator<BattleEntry>(), std::move(listener), this));
    ++listening_;
    if (battle_.back()->Listener.Types == kEveryType && !battle_.back()->Listener.Heard) ++hearingAll_;
    MarkReachStale();
    return Subscription(battle_.back());
}

void ObserverManager::Leave(BattleEntry* entry) {
    entry->Ended = true;
    --listening_;
    if (entry->Listener.Types == kEveryType && !entry->Listener.Heard) --hearingAll_;
    ++changes_;
    if (delivering_ != 0) {
        endedKept_ = true;
        return;
    }
    for (auto it = battle_.begin(); it != battle_.end(); ++it) {
        if (it->get() != entry) continue;
        // Freed only once the list is whole again: the listener's end may end another.
        const std::shared_ptr<BattleEntry> last = std::move(*it);
        battle_.erase(it);
        return;
    }
}

void ObserverManager::EraseEnded() {
    endedKept_ = false;
    std::vector<std::shared_ptr<BattleEntry>> ended;
    size_t kept = 0;
    for (auto& entry : battle_) {
        if (entry->Ended) {
            ended.push_back(std::move(entry));
        } else {
            battle_[kept++] = std::move(entry);
        }
    }
    battle_.resize(kept);
    ++changes_;
}

uint64_t ObserverManager::Gather() {
    uint64_t reach = 0;
    for (const auto& entry : battle_) {
        if (entry->Ended) continue;
        const BattleListener& listener = entry->Listener;
        reach |= listener.Heard ? *listener.Heard : listener.Types == kEveryType ? ~uint64_t{0} : listener.Types;
    }
    triggerReach_ = reach;
    reachStale_ = false;
    return reach;
}

void ObserverManager::Plan(Route& route, size_t count, tables::BattleTrigger type, uint64_t bit) {
    route.Positions.clear();
    for (size_t position = 0; position < count; ++position) {
        const BattleEntry& entry = *battle_[position];
        if (!entry.Ended && HeardBy(entry.Listener, type, bit)) route.Positions.push_back(static_cast<uint32_t>(position));
    }
    route.Changes = changes_;
}

void ObserverManager::Call(const BattleListener& listener, const domain::BattleTriggerEvent& event) {
    try {
        listener.Fn(event);
    } catch (...) {
        detail::LogSubscriberFailure("BattleTrigger", std::current_exception());
    }
}

void ObserverManager::Deliver(const domain::BattleTriggerEvent& event, uint64_t bit) {
    if (reachStale_ && (Gather() & bit) == 0) return;
    struct Delivering {
        explicit Delivering(ObserverManager& hub) : Hub(hub) { ++Hub.delivering_; }
        ~Delivering() {
            if (--Hub.delivering_ == 0 && Hub.endedKept_) Hub.EraseEnded();
        }
        ObserverManager& Hub;
    } const delivering(*this);
    const size_t count = battle_.size();
    size_t next = 0;
    const auto value = static_cast<uint32_t>(event.Type);
    // While some listener hears every type (a display's, say), every trigger walks the whole list
    // and reads each mask as its turn comes, so a mask changed without telling the hub is heard too.
    if (value < kRouted && hearingAll_ == 0) {
        Route& route = routes_[value];
        if (route.Changes != changes_) Plan(route, count, event.Type, bit);
        const uint64_t changes = changes_;
        // A nested delivery plans this route again only after a change, which ends this walk
        // before it reads another position.
        const std::vector<uint32_t>& positions = route.Positions;
        for (size_t i = 0; i < positions.size(); ++i) {
            if (changes_ != changes) break;
            const uint32_t position = positions[i];
            next = size_t{position} + 1;
            Call(battle_[position]->Listener, event);
        }
        if (changes_ == changes) return;
    }
    for (; next < count; ++next) {
        const BattleEntry& entry = *battle_[next];
        if (!entry.Ended && HeardBy(entry.Listener, event.Type, bit)) Call(entry.Listener, event);
    }
}

void ObserverManager::EmitMetaTrigger(MetaTrigger type, MetaPayload payload) {
    const MetaTriggerEvent event{type, std::move(payload)};
    meta_.Emit(event);
}

void ObserverManager::EmitOneShotMetaTrigger(MetaTrigger type, MetaPayload payload) {
    const MetaTriggerEvent event{type, payload};
    meta_.Emit(event);
    oneShot_.Buffer(type, std::move(payload));
}

}  // namespace cb::managers
