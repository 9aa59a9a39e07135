#pragma once
// The base of every single enemy action: it first shows what it is going to do (the intent, with
// an icon from the "EnemyBehavior" atlas and a number), and later carries it out. Port 0 is the
// node that follows the action; it has no other port.

#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/IEnemyAction.h"
#include "domain/graph/enemy/MoveNode.h"

namespace cb::domain {

class ActionNode : public MoveNode, public IEnemyAction {
public:
    static constexpr const char* DefaultAtlas = "EnemyBehavior";

    // ---- IEnemyAction
    void PerformProphesy(Creature& creature, IBattleContext* context) override { OnProphesy(creature, context); }
    void PerformRemoveProphesy(Creature& creature, BattleSidesFacet* sides) override { OnRemoveProphesy(creature, sides); }
    platform::async::Task<void> PerformExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) override {
        return OnExecuteAsync(creature, context, std::move(ct));
    }
    void AppendBehaviors(std::vector<IEnemyAction*>& out) override { out.push_back(this); }
    // None without a context or without an icon name; otherwise the icon of AtlasName.
    core::IconSpritePtr GetIcon(IBattleContext* context) const override;
    std::string GetDisplayScript(Creature& creature, IBattleContext* context) const override { return GetScript(creature, context); }
    std::string DisplayName(IBattleContext* context) const override { return ActionName(context); }
    std::string Description(IBattleContext* context) const override { return ActionDesc(context); }
    void DisplayNameInto(IBattleContext* context, std::string& out) const override { ActionNameInto(context, out); }
    void DescriptionInto(IBattleContext* context, std::string& out) const override { ActionDescInto(context, out); }

    // ---- MoveNode
    MoveNode* GetNext() const override { return ChildAt(0); }
    IEnemyAction* AsAction() override { return this; }

    // Awaits an effect of the action: a cancellation ends it quietly, any other failure is
    // logged with `format` ("[Node] ... {0}", {0} the failure) and the action goes on. The
    // format is kept by view until the task ends: give a literal.
    static platform::async::Task<void> AwaitReported(platform::async::Task<void> task, std::string_view format);
    // Awaits a motion's completion signal or a wait; a cancellation ends it quietly.
    static platform::async::Task<void> AwaitQuietly(platform::async::Task<void> task);

protected:
    virtual platform::async::Task<void> OnExecuteAsync(Creature& creature, IBattleContext* context, platform::async::CancellationToken ct) = 0;
    virtual void OnProphesy(Creature&, IBattleContext*) {}
    virtual void OnRemoveProphesy(Creature&, BattleSidesFacet*) {}
    virtual std::string_view AtlasName() const { return DefaultAtlas; }
    virtual std::string_view IconName() const { return {}; }
    virtual std::string ActionName(IBattleContext*) const { return {}; }
    virtual std::string ActionDesc(IBattleContext*) const { return {}; }
    // ActionName and ActionDesc written over out (what they give, in out's storage).
    virtual void ActionNameInto(IBattleContext* context, std::string& out) const { out = ActionName(context); }
    virtual void ActionDescInto(IBattleContext* context, std::string& out) const { out = ActionDesc(context); }
    virtual std::string GetScript(Creature&, IBattleContext*) const { return {}; }

};

}  // namespace cb::domain
