/*
 * Implements the nodes of mystery events: it registers their authored fields for the behaviour
 * reader, resolves text keys through localization, and works on the nodes wired to their ports.
 * Combo nodes join what their effect members say, and random nodes choose one member from the
 * room's seed and their own place. The class descriptions all share the root that MRNode gives.
 */
#include "domain/graph/mystery/MRNode.h"

#include "domain/dungeon/SeededRandom.h"
#include "domain/graph/mystery/MysteryEnumNames.h"
#include "text/language/ExtensionLocalization.h"

namespace cb::domain {

namespace tb = ::cb::tables;

const tb::BehaviorRootInfo& MRNode::StaticRoot() {
    // Built on the first call and kept, so class descriptions can ask for it whatever the order in
    // which they are set up.
    static const tb::BehaviorRootInfo root{"MRNode", false};
    return root;
}

// Leaves out empty ports, so a position here is not a port number: ports A, none, B give A, B.
std::vector<MRNode*> MRNode::Children() const {
    std::vector<MRNode*> out;
    for (MRNode* target : outputs_)
        if (target) out.push_back(target);
    return out;
}

std::string MRTextNode::ResolvedText() const { return ::cb::text::Localize(TextKey); }

// Both fields are members of base classes but are registered here by name. MRNarrationNode repeats
// the list, so a change to a shared field has to be made in both.
const tb::BehaviorClassInfo& MRDialogueNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MRDialogueNode>("MRDialogueNode", "cb::domain::MRDialogueNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("TextKey", &MRTextNode::TextKey)
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& MRNarrationNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MRNarrationNode>("MRNarrationNode", "cb::domain::MRNarrationNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("TextKey", &MRTextNode::TextKey)
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& MRChoiceNode::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<MRChoiceNode>("MRChoiceNode", "cb::domain::MRChoiceNode").Root(MRNode::StaticRoot()).Build();
    return info;
}

// The base version uses neither argument and completes at once with true.
platform::async::Task<bool> MREffectNode::ExecuteAsync(IBattleContext*, platform::async::CancellationToken) { return platform::async::Task<bool>::FromResult(true); }

std::string MREffectNode::ResolvedScript() const { return ::cb::text::Localize(ScriptKey); }

std::string MRComboNode::ResolvedScript() const { return ::cb::text::Localize(ScriptKey); }

// Gives one line per effect member, in member order. Other nodes and empty descriptions add
// nothing, and the break is put only between kept lines, so "a", "", "b" gives two lines with no
// gap.
std::string MRComboNode::Description(IBattleContext* context) const {
    std::string out;
    for (MRNode* member : Members()) {
        const auto* effect = dynamic_cast<const MREffectNode*>(member);
        if (!effect) continue;
        const std::string line = effect->GetEffectDescription(context);
        if (line.empty()) continue;
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

// Joins the members' lists in order and keeps duplicates. The result is nullopt rather than an
// empty list, so a list that is present has at least one entry.
ExtraDescList MRComboNode::GetExtraDescriptions(IBattleContext* context) const {
    std::vector<ExtraDescRef> all;
    for (MRNode* member : Members()) {
        const auto* effect = dynamic_cast<const MREffectNode*>(member);
        if (!effect) continue;
        if (auto list = effect->GetExtraDescriptions(context)) all.insert(all.end(), list->begin(), list->end());
    }
    if (all.empty()) return std::nullopt;
    return all;
}

const tb::BehaviorClassInfo& MRComboNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MRComboNode>("MRComboNode", "cb::domain::MRComboNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("ScriptKey", &MRComboNode::ScriptKey)
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

int32_t MRRandomNode::SeededIndex(int32_t roomSeed, int32_t nodeIndex, int32_t count) {
    // Pick turns -1 into null, so a random node without members picks nothing.
    if (count <= 0) return -1;
    // Adding 1 keeps node 0 from giving a mix of zero, which would leave the room seed as it is.
    // The product wraps at 32 bits: node 0 gives 0x9E3779B1, node 1 gives 0x3C6EF362. The factor
    // is odd, so different places in one room get different seeds.
    const uint32_t mix = static_cast<uint32_t>(nodeIndex + 1) * 0x9E3779B1u;
    SeededRandom random(static_cast<int32_t>(static_cast<uint32_t>(roomSeed) ^ mix));
    return random.Next(count);
}

// The same room seed, place and member count give the same index, so a repeated call picks the
// same member. Adding or reordering members can change the pick for a seed.
MRNode* MRRandomNode::Pick(int32_t roomSeed) const {
    const std::vector<MRNode*> members = Members();
    const int32_t index = SeededIndex(roomSeed, SeedPlace(), static_cast<int32_t>(members.size()));
    return index < 0 ? nullptr : members[static_cast<size_t>(index)];
}

const tb::BehaviorClassInfo& MRRandomNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MRRandomNode>("MRRandomNode", "cb::domain::MRRandomNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("Anim", &MRAnimNode::Anim)
                                                  .Build();
    return info;
}

const tb::BehaviorClassInfo& MRLoopNode::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<MRLoopNode>("MRLoopNode", "cb::domain::MRLoopNode")
                                                  .Root(MRNode::StaticRoot())
                                                  .Field("Count", &MRLoopNode::Count)
                                                  .Build();
    return info;
}

}  // namespace cb::domain
