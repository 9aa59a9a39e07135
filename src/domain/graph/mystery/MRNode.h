#pragma once
// The nodes of a mystery event graph. A graph's nodes are read with the behaviour contract under
// the root "MRNode" and belong to the loaded graph; a definition and its nodes are shared by
// every visit of the event, so nodes hold no per-visit state.
//
// Ports: a node's out-connections in stored order. "First child" is the target of port 0;
// a port without target, or leading to a node that did not read as a mystery node, counts as
// nothing. Limits (checked by the graph lint): lines, effects, conditions and loops 1, choices 3,
// combos and random nodes unlimited (their connections are their members).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/graph/mystery/MysteryEnums.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::domain {

class Card;
class BattleRunDataFacet;
class BattleSidesFacet;
class IBattleContext;
class Relics;

class MRNode : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    ~MRNode() override = default;

    // The target of port 0 (none when the node has no connection there).
    MRNode* FirstChild() const { return ChildAt(0); }
    MRNode* ChildAt(size_t port) const { return port < outputs_.size() ? outputs_[port] : nullptr; }
    // The targets of every port that leads to a mystery node, in port order.
    std::vector<MRNode*> Children() const;
    const std::vector<MRNode*>& Outputs() const { return outputs_; }
    void SetOutputs(std::vector<MRNode*> outputs) { outputs_ = std::move(outputs); }

    // The node's id and its place in the graph's stored node list (seeded picks depend on it).
    const std::string& NodeId() const { return nodeId_; }
    int32_t GraphIndex() const { return graphIndex_; }
    // The place seeded picks mix in: the graph index; a node that belongs to no graph mixes in
    // the bare multiplier, as the first node of a graph does.
    int32_t SeedPlace() const { return graphIndex_ < 0 ? 0 : graphIndex_; }
    void SetPlace(std::string id, int32_t index) {
        nodeId_ = std::move(id);
        graphIndex_ = index;
    }

private:
    std::vector<MRNode*> outputs_;
    std::string nodeId_;
    int32_t graphIndex_ = -1;
};

// A node during which the event NPC plays an animation.
class MRAnimNode : public MRNode {
public:
    EventNpcAniName Anim = EventNpcAniName::Default;
};

// One line of text.
class MRTextNode : public MRAnimNode {
public:
    std::string TextKey;
    virtual DialogueType LineType() const = 0;
    // The text of TextKey in the current language.
    std::string ResolvedText() const;
};

// An NPC line in a speech bubble.
class MRDialogueNode final : public MRTextNode {
    CB_BEHAVIOR_CLASS()
public:
    DialogueType LineType() const override { return DialogueType::Dialogue; }
};

// A narration line in a text box.
class MRNarrationNode final : public MRTextNode {
    CB_BEHAVIOR_CLASS()
public:
    DialogueType LineType() const override { return DialogueType::Narration; }
};

// The choice: each connection starts one option (at most three).
class MRChoiceNode final : public MRNode {
    CB_BEHAVIOR_CLASS()
public:
    static constexpr size_t MAX_OPTIONS = 3;
};

// A card or relic the mystery panel explains in a bubble of its own; exactly one is set.
struct ExtraDescRef {
    std::shared_ptr<const ::cb::domain::Card> Card;
    std::shared_ptr<const ::cb::domain::Relics> Relic;
    static ExtraDescRef ForCard(std::shared_ptr<const ::cb::domain::Card> card) { return {std::move(card), nullptr}; }
    static ExtraDescRef ForRelic(std::shared_ptr<const ::cb::domain::Relics> relic) { return {nullptr, std::move(relic)}; }
};

using ExtraDescList = std::optional<std::vector<ExtraDescRef>>;

// The node an option starts with: its button's title, the NPC's animation, the description under
// the title and the extra bubbles.
class IOptionHead {
public:
    virtual ~IOptionHead() = default;
    virtual std::string Script() const = 0;
    virtual EventNpcAniName Anim() const = 0;
    virtual std::string Description(IBattleContext* context) const = 0;
    virtual ExtraDescList GetExtraDescriptions(IBattleContext* context) const = 0;
};

// An option head that carries out one effect on the run.
class MREffectNode : public MRAnimNode, public IOptionHead {
public:
    std::string ScriptKey;

    // Whether the effect asks the player something and can be backed out of.
    virtual bool IsCancelable() const { return false; }
    // True when the effect is done and the walk goes on; false when the player backed out (or
    // there was nothing to choose), so the walk returns to the last choice.
    virtual platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken ct);
    // The text under the option's title (empty by default).
    virtual std::string GetEffectDescription(IBattleContext*) const { return {}; }
    ExtraDescList GetExtraDescriptions(IBattleContext*) const override { return std::nullopt; }

    std::string ResolvedScript() const;
    std::string Script() const override { return ResolvedScript(); }
    EventNpcAniName Anim() const override { return MRAnimNode::Anim; }
    std::string Description(IBattleContext* context) const override { return GetEffectDescription(context); }
};

// A node whose connections are its members.
class MRMemberNode : public MRAnimNode {
public:
    std::vector<MRNode*> Members() const { return Children(); }
};

// An option head that bundles several effects (its members) into one option.
class MRComboNode final : public MRMemberNode, public IOptionHead {
    CB_BEHAVIOR_CLASS()
public:
    std::string ScriptKey;

    std::string ResolvedScript() const;
    std::string Script() const override { return ResolvedScript(); }
    EventNpcAniName Anim() const override { return MRAnimNode::Anim; }
    // The non-empty descriptions of the effect members, in member order, one per line.
    std::string Description(IBattleContext* context) const override;
    // The effect members' lists joined in member order; none when all are none or empty.
    ExtraDescList GetExtraDescriptions(IBattleContext* context) const override;
};

// Picks one of its members with the room's seed.
class MRRandomNode final : public MRMemberNode {
    CB_BEHAVIOR_CLASS()
public:
    // The member for the room seed (none without members): a fresh seeded generator on
    // roomSeed ^ ((GraphIndex() + 1) x 0x9E3779B1), one Next(count).
    MRNode* Pick(int32_t roomSeed) const;
    static int32_t SeededIndex(int32_t roomSeed, int32_t nodeIndex, int32_t count);
};

// A gate on an option: the option passes only while Evaluate holds. A false gate grays the
// option when GrayOutWhenFalse is set and hides it otherwise.
class MRConditionNode : public MRNode {
public:
    bool GrayOutWhenFalse = true;
    virtual bool Evaluate(IBattleContext*) const { return true; }
};

// A gate that grays the option behind it once the visit's use count of this node reaches Count;
// Count 0 or less never grays.
class MRLoopNode final : public MRNode {
    CB_BEHAVIOR_CLASS()
public:
    int32_t Count = 1;
    bool Exhausted(int32_t uses) const { return Count > 0 && uses >= Count; }
};

}  // namespace cb::domain
