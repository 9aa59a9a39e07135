#include "domain/graph/enemy/BuffNode.h"

#include <memory>
#include <optional>

#include "core/pool/IconAtlas.h"
#include "core/routines/TaskExtensions.h"
#include "domain/buff/Buff.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/creature/AllyScope.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyGraphEnumNames.h"
#include "domain/graph/enemy/EnemyRoom.h"
#include "platform/async/CompletionSource.h"
#include "platform/async/WhenAll.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

std::string_view ToString(EnemyBuffTarget target) {
    switch (target) {
        case EnemyBuffTarget::Self: return "Self";
        case EnemyBuffTarget::LowestHp: return "LowestHp";
        case EnemyBuffTarget::All: return "All";
    }
    return "";
}

namespace {

// The battle the node acts in or shows its intent in serves the templates of its tables.
std::shared_ptr<const Buff> BuffTemplate(const std::string& code, const BattleRunDataFacet* context) {
    if (!context || code.empty()) return nullptr;
    return context->BuffTemplate(code);
}

std::string BuffName(const std::string& code, const char* fallbackKey, IBattleContext* context) {
    const auto buff = BuffTemplate(code, context);
    if (buff && !buff->DisplayName().empty()) return buff->DisplayName();
    return text::ExtensionLocalization::Localize(fallbackKey);
}

// The buff's description is worked out from its behaviour each time it is asked: once here.
std::string BuffDesc(const std::string& code, const char* fallbackKey, IBattleContext* context) {
    if (const auto buff = BuffTemplate(code, context)) {
        std::string description = buff->Description();
        if (!description.empty()) return description;
    }
    return text::ExtensionLocalization::Localize(fallbackKey);
}

core::IconSpritePtr BuffIcon(const std::string& code, IBattleContext* context) {
    const auto buff = BuffTemplate(code, context);
    if (!buff) return nullptr;
    return core::IconAtlas::Get("Buff", buff->IconKey().view());
}

// One application through the list of `through` (null when that creature has no buff list).
platform::async::Task<void> AwaitApplied(platform::async::Task<CreatureBuffHandler::BuffPtr> applied) { co_await std::move(applied); }

// Not a coroutine: most buffs are applied at once, and only an application still under way is
// awaited by one. A throw ends the returned task, as it would end a coroutine's.
platform::async::Task<void> Apply(Creature& through, const Buff& buff, Creature& caster, Creature& receiver, const platform::async::CancellationToken& ct,
                                  int32_t count) {
    using platform::async::Task;
    try {
        auto* list = dynamic_cast<CreatureBuffHandler*>(&through.BuffHandler());
        if (!list) return Task<void>::CompletedTask();
        auto applied = list->ApplyBuff(buff, &caster, &receiver, nullptr, ct, count);
        if (!applied.IsCompleted()) return AwaitApplied(std::move(applied));
        if (!applied.IsCompletedSuccessfully()) return Task<void>::FromException(applied.Exception());
        return Task<void>::CompletedTask();
    } catch (...) {
        return Task<void>::FromException(std::current_exception());
    }
}

}  // namespace

// ---- BuffNode

const tb::BehaviorClassInfo& BuffNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<BuffNode>("BuffNode", "cb::domain::BuffNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Buff", &BuffNode::Buff)
                                                  .Field("Count", &BuffNode::Count)
                                                  .Field("Target", &BuffNode::Target)
                                                  .Build();
    return info;
}

std::string BuffNode::ActionName(IBattleContext* context) const { return BuffName(Buff, NameKey, context); }
std::string BuffNode::ActionDesc(IBattleContext* context) const { return BuffDesc(Buff, DescKey, context); }
core::IconSpritePtr BuffNode::GetIcon(IBattleContext* context) const {
    if (auto icon = BuffIcon(Buff, context)) return icon;
    return ActionNode::GetIcon(context);
}
std::string BuffNode::GetScript(Creature&, IBattleContext*) const { return std::to_string(Count); }

std::vector<Creature*> BuffNode::GetTargets(Creature& actor, IBattleContext* context) const {
    switch (Target) {
        case EnemyBuffTarget::LowestHp: {
            const std::vector<Creature*> alive = EnemyRoom::AliveEnemies(context);
            Creature* lowest = nullptr;
            for (Creature* enemy : alive)
                if (enemy && (!lowest || enemy->CurrentHp() < lowest->CurrentHp())) lowest = enemy;
            if (!lowest) return {};
            return {lowest};
        }
        case EnemyBuffTarget::All: return EnemyRoom::AliveEnemies(context);
        default: return {&actor};
    }
}

platform::async::Task<void> BuffNode::PlayCastMotionAsync(Creature& creature, platform::async::CancellationToken ct) {
    if (!creature.IsAlive() || !creature.BuffState) co_return;
    // The state is held here so the end listener can be removed even after the creature is gone.
    const std::shared_ptr<CreatureBuff> state = creature.BuffState;
    // What the end listener shares with this frame, reached by its address (a listener holding
    // only a pointer is kept without an allocation); the frame outlives the listener, which ends
    // with it. Without a visual the cast has ended inside the push: nothing is left to wait on,
    // and the completion is made only for a cast still under way.
    struct Watch {
        bool Ended = false;
        std::optional<platform::async::CompletionSource<void>> Done;
    } watch;
    Watch* const shared = &watch;
    Subscription end = state->OnBuffEnd.Subscribe([shared](Creature&) {
        if (shared->Ended) return;
        shared->Ended = true;
        // Taken first: the result may resume the frame, which ends this listener.
        std::optional<platform::async::CompletionSource<void>> done = shared->Done;
        if (done) done->TrySetResult();
    });
    // Taken before the push: the creature is not touched once its cast has run.
    platform::async::CancellationToken lifetime = creature.LifetimeToken();
    creature.GetCreatureHandler().Push(creature, state);
    if (watch.Ended) co_return;
    platform::async::CompletionSource<void> done = watch.Done.emplace();
    auto cancelled = ct.Register([done]() mutable { done.TrySetCanceled(); });
    // A creature destroyed mid-cast never ends it: nothing must wait for ever.
    auto gone = lifetime.Register([done]() mutable { done.TrySetCanceled(); });
    co_await AwaitQuietly(done.Task());
    watch.Ended = true;
}

platform::async::Task<void> BuffNode::OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) {
    const auto buff = BuffTemplate(Buff, context);
    if (!buff) co_return;
    const std::vector<Creature*> targets = GetTargets(creature, context);
    // One block for every target's application, not one per growth.
    std::vector<platform::async::Task<void>> applications;
    applications.reserve(targets.size());
    for (Creature* target : targets)
        if (target && AllyScope::IsAlive(target)) applications.push_back(Apply(creature, *buff, creature, *target, ct, Count));
    core::TaskExtensions::FireAndLog(PlayCastMotionAsync(creature, ct));
    platform::async::Task<void> all = AwaitReported(platform::async::WhenAll(std::move(applications)), "[BuffNode] 버프 적용 중 예외: {0}");
    co_await std::move(all);
}

// ---- DebuffNode

const tb::BehaviorClassInfo& DebuffNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<DebuffNode>("DebuffNode", "cb::domain::DebuffNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Buff", &DebuffNode::Buff)
                                                  .Field("Count", &DebuffNode::Count)
                                                  .Build();
    return info;
}

std::string DebuffNode::ActionName(IBattleContext* context) const { return BuffName(Buff, NameKey, context); }
std::string DebuffNode::ActionDesc(IBattleContext* context) const { return BuffDesc(Buff, DescKey, context); }
core::IconSpritePtr DebuffNode::GetIcon(IBattleContext* context) const {
    if (auto icon = BuffIcon(Buff, context)) return icon;
    return ActionNode::GetIcon(context);
}
std::string DebuffNode::GetScript(Creature&, IBattleContext*) const { return std::to_string(Count); }

platform::async::Task<void> DebuffNode::OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) {
    if (!creature.IsAlive()) co_return;
    const auto buff = BuffTemplate(Buff, context);
    if (!buff) co_return;
    std::vector<Creature*> targets;
    EnemyTargetPool::Fill(context, targets);
    if (targets.empty()) co_return;
    std::vector<platform::async::Task<void>> applications;
    applications.reserve(targets.size());
    // Through the receiver's own list: its apply event and latest applied buff are the receiver's.
    for (Creature* target : targets) applications.push_back(Apply(*target, *buff, creature, *target, ct, Count));
    platform::async::Task<void> all = AwaitReported(platform::async::WhenAll(std::move(applications)), "[DebuffNode] 디버프 적용 중 예외: {0}");
    co_await std::move(all);
}

}  // namespace cb::domain
