/*
 * Drives one event from its root to its end, one node per loop step. RunAsync owns the walk state
 * in its coroutine frame and lends it to RunChoiceAsync, which presents the options and returns
 * the node to go to. Loop passes take two stages: RunChoiceAsync notes them in PendingLoops, and
 * RunAsync settles them when the next effect or combo has reported its result. A null next node
 * ends the walk.
 */
#include "domain/graph/mystery/MysteryWalker.h"

#include <utility>
#include <vector>

#include "domain/graph/mystery/IMysteryView.h"
#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryGraphReader.h"
#include "domain/graph/mystery/MysteryOptionResolver.h"

namespace cb::domain {

namespace {

// The head just carried out settles the loop passes of the option that led to it.
void SettleLoopPasses(MysteryWalkState& state, bool carriedOut) {
    // A loop without an entry starts at 0, so its first pass makes the count 1.
    if (carriedOut)
        for (const MRLoopNode* loop : state.PendingLoops) ++state.LoopUsed[loop];
    // Cleared after either result: effects further down the same branch also settle, and would
    // otherwise count the same passes again.
    state.PendingLoops.clear();
}

}  // namespace

platform::async::Task<void> MysteryWalker::RunAsync(std::shared_ptr<const MysteryDefinition> def, IMysteryView* view, int32_t roomSeed,
                                          IBattleContext* context, platform::async::CancellationToken ct) {
    if (!def || !def->Root || !view) co_return;
    MysteryWalkState state;
    state.Context = context;
    state.RoomSeed = roomSeed;
    MRNode* node = def->Root;
    for (int32_t steps = 0; node && steps < MAX_STEPS; ++steps) {
        // Checked before each node, so a cancelled walk starts no further line, choice or effect.
        ct.ThrowIfCancellationRequested();
        MRNode* next = nullptr;
        if (auto* text = dynamic_cast<MRTextNode*>(node)) {
            auto showing = view->ShowLineAsync(text->ResolvedText(), text->LineType(), text->Anim, ct);
            co_await std::move(showing);
            next = FirstChild(node);
        } else if (auto* choice = dynamic_cast<MRChoiceNode*>(node)) {
            state.LastChoice = choice;
            auto choosing = RunChoiceAsync(choice, state, *view, ct);
            next = co_await std::move(choosing);
        } else if (auto* effect = dynamic_cast<MREffectNode*>(node)) {
            auto executing = effect->ExecuteAsync(context, ct);
            const bool ok = co_await std::move(executing);
            SettleLoopPasses(state, ok);
            // LastChoice is still null if no choice has been reached yet; a back-out then ends the
            // walk.
            next = ok ? FirstChild(node) : state.LastChoice;
        } else if (auto* combo = dynamic_cast<MRComboNode*>(node)) {
            auto executing = ExecuteComboAsync(combo, context, ct);
            const bool ok = co_await std::move(executing);
            SettleLoopPasses(state, ok);
            next = ok ? ComboContinuation(combo) : state.LastChoice;
        } else if (auto* random = dynamic_cast<MRRandomNode*>(node)) {
            next = MysteryOptionResolver::PickInline(random, state);
        } else {
            next = FirstChild(node);  // gates are not evaluated in the main flow
        }
        node = next;
    }
    auto ending = view->EndAsync(ct);
    co_await std::move(ending);
}

platform::async::Task<MRNode*> MysteryWalker::RunChoiceAsync(MRChoiceNode* choice, MysteryWalkState& state, IMysteryView& view,
                                                   platform::async::CancellationToken ct) {
    std::vector<MROption> options;
    // Runs parallel to options. Hidden options are skipped, so the view's index does not match the
    // position among the choice's children: with A hidden and B and C shown, index 0 means B in
    // both lists.
    std::vector<MRNode*> entries;
    MRNode* firstHiddenHead = nullptr;
    for (MRNode* entry : MysteryOptionResolver::Children(choice)) {
        MROption option = MysteryOptionResolver::Resolve(entry, state);
        if (option.State == MROptionState::Hidden) {
            if (!firstHiddenHead && option.HeadNode) firstHiddenHead = option.HeadNode;
            continue;
        }
        options.push_back(std::move(option));
        entries.push_back(entry);
    }
    // Forgets passes noted for an earlier option, so that the next effect cannot settle them by
    // mistake.
    state.PendingLoops.clear();
    if (options.empty()) co_return firstHiddenHead ? Continuation(firstHiddenHead) : nullptr;
    auto picking = view.PickAsync(options, ct);
    const int32_t index = co_await std::move(picking);
    if (index < 0 || index >= static_cast<int32_t>(options.size())) co_return nullptr;
    const MROption& chosen = options[static_cast<size_t>(index)];
    // A gray option's gate holds it back (too little gold, a relic missing): a view that let it
    // be picked is refused, and the same options are offered again (one step of the walk each).
    if (chosen.State != MROptionState::Active) co_return choice;
    // Reached only by an active pick, so a refused one plays no animation.
    view.PlayNpcAnim(chosen.Anim);
    // The branch starts at the choice's own child, which can lie above the head, so the entry is
    // needed besides the head. The passes are just noted here, as the head has not run yet.
    state.PendingLoops = MysteryOptionResolver::LoopsOnBranch(entries[static_cast<size_t>(index)], chosen.HeadNode, state);
    co_return chosen.HeadNode;
}

platform::async::Task<bool> MysteryWalker::ExecuteComboAsync(MRComboNode* combo, IBattleContext* context, platform::async::CancellationToken ct) {
    std::vector<MREffectNode*> members;
    if (combo)
        for (MRNode* member : combo->Members())
            if (auto* effect = dynamic_cast<MREffectNode*>(member)) members.push_back(effect);
    // The player's choices (and back-outs) come before any fixed cost or gain is applied.
    for (MREffectNode* member : members) {
        if (!member->IsCancelable()) continue;
        auto executing = member->ExecuteAsync(context, ct);
        // Leaves before the second loop, so after a back-out none of the fixed members has run.
        if (!co_await std::move(executing)) co_return false;
    }
    for (MREffectNode* member : members) {
        if (member->IsCancelable()) continue;
        auto executing = member->ExecuteAsync(context, ct);
        (void)co_await std::move(executing);
    }
    co_return true;
}

MRNode* MysteryWalker::ComboContinuation(const MRComboNode* combo) {
    // Two steps down: from the combo to its first member, then to that member's first child. The
    // children of the other members have no say in where the walk goes.
    return combo ? FirstChild(FirstChild(combo)) : nullptr;
}

MRNode* MysteryWalker::Continuation(MRNode* head) {
    // A combo needs its own case because its first child is one of its members; going there would
    // carry out part of a head that is meant to be skipped.
    if (const auto* combo = dynamic_cast<const MRComboNode*>(head)) return ComboContinuation(combo);
    return FirstChild(head);
}

MRNode* MysteryWalker::FirstChild(const MRNode* node) { return MysteryOptionResolver::FirstChild(node); }

}  // namespace cb::domain
