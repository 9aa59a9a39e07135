#pragma once
// Playing mystery events in tests: a recording event view that picks options by a rule of the
// test (optionally waiting on the scheduler's clock for each line and pick), an effect node that
// journals its runs and can back out a given number of times, and a condition node on named
// flags. Graph documents are written inline and read by a registry holding every mystery node
// plus these two.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "domain/graph/mystery/IMysteryView.h"
#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryEnumNames.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "domain/graph/mystery/MysteryWalker.h"
#include "platform/async/Awaitables.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain::walktest {

// What the tests' nodes did, in order ("run:<tag>", "evaluate:<flag>").
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}
inline std::set<std::string>& Flags() {
    static std::set<std::string> flags;
    return flags;
}

// An effect that journals each run and backs out (returns false) its first BackOuts runs.
class TestStepEffect final : public MREffectNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string Tag;
    bool Cancelable = false;
    int32_t BackOuts = 0;
    mutable int32_t runs = 0;
    // The battle context of the last run and of the last description asked.
    IBattleContext* ranIn = nullptr;
    mutable IBattleContext* describedIn = nullptr;
    bool IsCancelable() const override { return Cancelable; }
    platform::async::Task<bool> ExecuteAsync(IBattleContext* context, platform::async::CancellationToken) override {
        Journal().push_back("run:" + Tag);
        ranIn = context;
        return platform::async::Task<bool>::FromResult(runs++ >= BackOuts);
    }
    std::string GetEffectDescription(IBattleContext* context) const override {
        describedIn = context;
        return "does " + Tag;
    }
};

inline const ::cb::tables::BehaviorClassInfo& TestStepEffect::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = ::cb::tables::BehaviorClassBuilder<TestStepEffect>("TestStepEffect")
                                                            .Root(MRNode::StaticRoot())
                                                            .Field("ScriptKey", &MREffectNode::ScriptKey)
                                                            .Field("Anim", &MRAnimNode::Anim)
                                                            .Field("Tag", &TestStepEffect::Tag)
                                                            .Field("Cancelable", &TestStepEffect::Cancelable)
                                                            .Field("BackOuts", &TestStepEffect::BackOuts)
                                                            .Build();
    return info;
}

// True while its flag is set.
class TestFlagCondition final : public MRConditionNode {
    CB_BEHAVIOR_CLASS()
public:
    std::string Flag;
    mutable IBattleContext* evaluatedIn = nullptr;
    bool Evaluate(IBattleContext* context) const override {
        evaluatedIn = context;
        Journal().push_back("evaluate:" + Flag);
        return Flags().count(Flag) > 0;
    }
};

inline const ::cb::tables::BehaviorClassInfo& TestFlagCondition::StaticClass() {
    static const ::cb::tables::BehaviorClassInfo info = ::cb::tables::BehaviorClassBuilder<TestFlagCondition>("TestFlagCondition")
                                                            .Root(MRNode::StaticRoot())
                                                            .Field("Flag", &TestFlagCondition::Flag)
                                                            .Field("GrayOutWhenFalse", &MRConditionNode::GrayOutWhenFalse)
                                                            .Build();
    return info;
}

inline ::cb::tables::BehaviorTypeRegistry& WalkRegistry() {
    static ::cb::tables::BehaviorTypeRegistry registry;
    static const bool registered = RegisterMysteryGraphNodes(registry) && registry.Register(TestStepEffect::StaticClass()) &&
                                   registry.Register(TestFlagCondition::StaticClass());
    (void)registered;
    return registry;
}

inline std::string Graph(const std::string& start, const std::string& nodes, const std::string& name = "Walk") {
    return R"({"graph": "MysteryGraph", "name": ")" + name + R"(", "start": ")" + start + R"(", "nodes": [)" + nodes + "]}";
}

// The definition of an inline graph (null, with the errors in `errors`, when it does not read).
inline std::shared_ptr<MysteryDefinition> Define(const std::string& text, std::vector<std::string>* errors = nullptr,
                                                 const std::string& code = "Walk") {
    std::vector<std::string> found;
    auto definition = MysteryLookup::FromDocument(text, code, WalkRegistry(), found);
    if (errors) *errors = found;
    return definition;
}

// The node of that id in the definition's graph.
inline MRNode* NodeOf(const MysteryDefinition& definition, const std::string& id) {
    for (const auto& node : definition.Graph->Nodes)
        if (node && node->NodeId() == id) return node.get();
    return nullptr;
}

class RecordingMysteryView final : public IMysteryView {
public:
    // Picks an index from the offered options; by default the first active one (-1 when none).
    std::function<int32_t(const std::vector<MROption>&)> Chooser = FirstActive;
    // When above zero, every line and pick waits that many seconds on the scheduler's clock.
    double WaitSeconds = 0;

    std::vector<std::string> Events;  // "line:<text>", "pick:<scripts>", "anim:<n>", "end"
    std::vector<std::vector<MROption>> Offers;
    std::vector<DialogueType> LineTypes;
    int32_t Ends = 0;

    static int32_t FirstActive(const std::vector<MROption>& options) {
        for (size_t i = 0; i < options.size(); ++i)
            if (options[i].State == MROptionState::Active) return static_cast<int32_t>(i);
        return -1;
    }

    platform::async::Task<void> ShowLineAsync(std::string text, DialogueType type, EventNpcAniName anim, platform::async::CancellationToken ct) override {
        Events.push_back("line:" + text + "@" + std::to_string(static_cast<int32_t>(anim)));
        LineTypes.push_back(type);
        if (WaitSeconds > 0) co_await platform::async::Delay(WaitSeconds, ct);
    }
    platform::async::Task<int32_t> PickAsync(std::vector<MROption> options, platform::async::CancellationToken ct) override {
        std::string scripts;
        for (const MROption& option : options) scripts += (scripts.empty() ? "" : "|") + option.Script + StateMark(option.State);
        Events.push_back("pick:" + scripts);
        Offers.push_back(options);
        if (WaitSeconds > 0) co_await platform::async::Delay(WaitSeconds, ct);
        co_return Chooser(options);
    }
    void PlayNpcAnim(EventNpcAniName anim) override { Events.push_back("anim:" + std::to_string(static_cast<int32_t>(anim))); }
    platform::async::Task<void> EndAsync(platform::async::CancellationToken) override {
        Events.push_back("end");
        ++Ends;
        co_return;
    }

private:
    static std::string StateMark(MROptionState state) {
        return state == MROptionState::Gray ? "(gray)" : state == MROptionState::Hidden ? "(hidden)" : "";
    }
};

}  // namespace cb::domain::walktest
