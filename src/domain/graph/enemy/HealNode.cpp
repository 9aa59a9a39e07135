/*
 * Heals one living enemy and shows the effect for it. The target comes from a scan of the room,
 * its HP changes at once through HpRecovery, and only then is the heal effect started, whose task
 * is what the caller waits on. Name and description are looked up by key, without using the
 * battle.
 */
#include "domain/graph/enemy/HealNode.h"

#include "core/common/CommonHelper.h"
#include "domain/creature/Creature.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/enemy/EnemyRoom.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorClassInfo& HealNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<HealNode>("HealNode", "cb::domain::HealNode")
                                                  .Root(MoveNode::StaticRoot())
                                                  .Field("Value", &HealNode::Value)
                                                  .Build();
    return info;
}

std::string HealNode::ActionName(IBattleContext*) const { return text::ExtensionLocalization::Localize(NameKey); }
std::string HealNode::ActionDesc(IBattleContext*) const { return text::ExtensionLocalization::Localize(DescKey); }
void HealNode::ActionNameInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(NameKey, out); }
void HealNode::ActionDescInto(IBattleContext*, std::string& out) const { text::ExtensionLocalization::LocalizeInto(DescKey, out); }
std::string HealNode::GetScript(Creature&, IBattleContext*) const { return core::CommonHelper::Format_H("{0}%", Value); }

// The factor 0.01 turns percent into a share: max HP 80 with value 30 changes HP by about 24.
void HealNode::HpRecovery(Creature& target, float value) { target.ChangeHp(target.MaxHp() * value * 0.01f); }

platform::async::Task<void> HealNode::OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) {
    // Not a coroutine: nothing waits before the effect starts, and the effect reads its target
    // and token during the call. A throw ends the returned task, as it would end a coroutine's.
    try {
        Creature* target = nullptr;
        {
            // The inner scope ends the reading before the heal, so its storage is back with the
            // thread if the heal or the effect reads the enemies again.
            const EnemyRoom::AliveList alive(context);
            // The strict comparison keeps the earlier enemy on ties: values 40, 25, 25 pick the
            // second.
            for (Creature* enemy : alive.Get())
                if (enemy && (!target || enemy->HpValue() < target->HpValue())) target = enemy;
        }
        // A null context gives an empty list and so ends here, which is why the context can be
        // used unchecked further down.
        if (!target) return platform::async::Task<void>::CompletedTask();
        HpRecovery(*target, Value);
        const IInGameEffectSettings* settings = context ? context->EffectSettings() : nullptr;
        std::string effect = settings ? std::string(settings->HealRef()) : std::string();
        Creature* const targets[] = {target};
        return AwaitReported(context->PlayEffectAsync(std::move(effect), &creature, targets, 1, nullptr, ct), "[HealNode] 회복 이펙트 중 예외: {0}");
    } catch (...) {
        return platform::async::Task<void>::FromException(std::current_exception());
    }
}

}  // namespace cb::domain
