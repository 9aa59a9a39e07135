#pragma once
// Plays a mystery event's graph against the event view, from the definition's root:
//   a line is shown (the walk goes on with its first child); a choice offers its options
//   (MysteryOptionResolver) and goes on at the chosen head; an effect is carried out and the
//   walk goes on with its first child, or back to the last choice when the player backed out;
//   a combo runs its cancelable members first, then the others, and goes on after its first
//   member; a random node goes on with its member for the visit; gates (conditions, loops) are
//   passed straight on in the main flow.
// At most MAX_STEPS nodes are walked (every cycle ends), then the view is closed with EndAsync.
// Choosing an option whose branch runs through loop nodes uses one pass of each once the head
// has been carried out (a back-out uses none), so a loop node grays its option after Count
// passes. Cancellation and failures of the view or of effects end the walk's task with that
// failure, without EndAsync.

#include <cstdint>
#include <memory>

#include "domain/graph/mystery/MysteryWalkState.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"

namespace cb::domain {

class IBattleContext;
class IMysteryView;
class MRChoiceNode;
class MRComboNode;
class MRNode;
class MysteryDefinition;

class MysteryWalker {
public:
    static constexpr int32_t MAX_STEPS = 512;

    // Returns at once, without telling the view, when the definition, its root or the view is
    // missing. The nodes reach the run through context (null: they do nothing to it).
    static platform::async::Task<void> RunAsync(std::shared_ptr<const MysteryDefinition> def, IMysteryView* view, int32_t roomSeed,
                                      IBattleContext* context, platform::async::CancellationToken ct);
    // Offers the choice's options; the chosen head, or none to end the walk (a pick outside the
    // list), or the choice itself to offer it again (a pick of a gray option, which the view
    // should not have allowed). With every option hidden: the walk goes on after the first
    // hidden option's head (without carrying it out), or ends when no hidden option has one.
    static platform::async::Task<MRNode*> RunChoiceAsync(MRChoiceNode* choice, MysteryWalkState& state, IMysteryView& view,
                                               platform::async::CancellationToken ct);
    // The combo's effect members: cancelable ones first, in order, stopping with false at the
    // first back-out; then the others, in order, whatever they return. True unless backed out.
    static platform::async::Task<bool> ExecuteComboAsync(MRComboNode* combo, IBattleContext* context, platform::async::CancellationToken ct);
    // Where the walk goes on after a combo: the next node of its first member.
    static MRNode* ComboContinuation(const MRComboNode* combo);
    // Where the walk goes on after an option head without carrying it out.
    static MRNode* Continuation(MRNode* head);
    static MRNode* FirstChild(const MRNode* node);
};

}  // namespace cb::domain
