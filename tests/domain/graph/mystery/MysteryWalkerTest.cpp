// Playing mystery events: lines, choices and effects in order, back-outs to the last choice
// with the same random branches, combos (cancelable members first), the gates of options
// (conditions gray or hide, loop nodes gray once used up, the worse gate wins), random nodes
// under choices and in the main flow, the ends of a walk (a pick outside the list, the step
// limit, cancellation), waits on the virtual clock, and a walk of every shipped sample event.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "domain/graph/mystery/MysteryOptionResolver.h"
#include "domain/graph/mystery/MysteryRoomSeed.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "tests/domain/graph/mystery/MysteryWalkFixture.h"
#include "tests/fixtures/NullBattleContext.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

using walktest::Define;
using walktest::Graph;
using walktest::Journal;
using walktest::NodeOf;
using walktest::RecordingMysteryView;

class MysteryWalkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        walktest::Flags().clear();
    }
    // Walks the graph to its end (the view answers at once).
    void Walk(const std::string& text, int32_t roomSeed = 0) {
        std::vector<std::string> errors;
        definition = Define(text, &errors);
        ASSERT_NE(definition, nullptr) << (errors.empty() ? "" : errors.front());
        auto walking = MysteryWalker::RunAsync(definition, &view, roomSeed, context, {});
        ASSERT_TRUE(walking.IsCompleted());
        ASSERT_FALSE(walking.IsFaulted());
    }
    // The battle the walk is given (none unless a test sets it).
    IBattleContext* context = nullptr;
    std::shared_ptr<MysteryDefinition> definition;
    RecordingMysteryView view;
};

std::string Step(const std::string& id, const std::string& tag, const std::string& out = "", const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "$type": "TestStepEffect", "ScriptKey": ")" + tag + R"(", "Tag": ")" + tag + "\"" + extra +
           (out.empty() ? "" : R"(, "out": [)" + out + "]") + "}";
}

TEST_F(MysteryWalkerTest, LinesChoiceAndTheChosenEffectRunInOrderAndTheBranchLineIsNotShown) {
    view.Chooser = [](const std::vector<MROption>&) { return 1; };
    Walk(Graph("hi", R"(
        {"id": "hi", "$type": "MRNarrationNode", "TextKey": "Hello", "Anim": "Slot_02", "out": ["c"]},
        {"id": "c", "$type": "MRChoiceNode", "out": ["aside", "b"]},
        {"id": "aside", "$type": "MRDialogueNode", "TextKey": "Aside", "out": ["a"]},)" +
                              Step("a", "A", "", R"(, "Anim": "Slot_01")") + "," + Step("b", "B", R"("bye")", R"(, "Anim": "Slot_03")") + R"(,
        {"id": "bye", "$type": "MRDialogueNode", "TextKey": "Bye"})"));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"line:Hello@2", "pick:A|B", "anim:3", "line:Bye@0", "end"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"run:B"}));
    EXPECT_EQ(view.LineTypes, (std::vector<DialogueType>{DialogueType::Narration, DialogueType::Dialogue}));
    ASSERT_EQ(view.Offers.size(), 1u);
    // The option reached through the line has the effect as its head, with its texts.
    EXPECT_EQ(view.Offers[0][0].HeadNode, NodeOf(*definition, "a"));
    EXPECT_EQ(view.Offers[0][0].Description, "does A");
    EXPECT_EQ(view.Offers[0][0].Anim, EventNpcAniName::Slot_01);
}

TEST_F(MysteryWalkerTest, ABackOutReturnsToTheLastChoiceWithTheSameRandomPicks) {
    // The random branch picks one of two cancelable effects; the first run of either backs out.
    const std::string nodes = R"({"id": "c", "$type": "MRChoiceNode", "out": ["r", "leave"]},
        {"id": "r", "$type": "MRRandomNode", "out": ["x", "y"]},)" +
                              Step("x", "X", "", R"(, "Cancelable": true, "BackOuts": 1)") + "," +
                              Step("y", "Y", "", R"(, "Cancelable": true, "BackOuts": 1)") + "," + Step("leave", "Leave");
    for (int32_t seed : {1, 2, 3, 4, 5, 6}) {
        Journal().clear();
        view = RecordingMysteryView{};
        Walk(Graph("c", nodes), seed);
        ASSERT_EQ(view.Offers.size(), 2u) << "offered again after the back-out";
        EXPECT_EQ(view.Offers[0][0].HeadNode, view.Offers[1][0].HeadNode) << "seed " << seed;
        ASSERT_EQ(Journal().size(), 2u);
        EXPECT_EQ(Journal()[0], Journal()[1]) << "the same branch both times";
        EXPECT_EQ(view.Ends, 1);
    }
}

TEST_F(MysteryWalkerTest, AStartEffectThatBacksOutEndsTheWalkAtOnce) {
    Walk(Graph("x", Step("x", "X", R"("bye")", R"(, "Cancelable": true, "BackOuts": 1)") +
                        R"(, {"id": "bye", "$type": "MRDialogueNode", "TextKey": "Bye"})"));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"end"}));
}

TEST_F(MysteryWalkerTest, AComboRunsItsCancelableMembersFirstAndABackOutSpendsNothing) {
    // cost (fixed) is listed before pick (cancelable): the pick still runs first.
    const std::string nodes = R"({"id": "c", "$type": "MRChoiceNode", "out": ["combo", "leave"]},
        {"id": "combo", "$type": "MRComboNode", "ScriptKey": "Deal", "out": ["cost", "pick"]},)" +
                              Step("cost", "Cost", R"("after")") + "," + Step("pick", "Pick", "", R"(, "Cancelable": true, "BackOuts": 1)") +
                              "," + Step("leave", "Leave") + R"(, {"id": "after", "$type": "MRDialogueNode", "TextKey": "After"})";
    int32_t picks = 0;
    view.Chooser = [&](const std::vector<MROption>&) { return picks++ < 2 ? 0 : 1; };
    Walk(Graph("c", nodes));
    // First try: the pick backs out, the cost never runs. Second: pick, then cost, then the
    // walk goes on after the combo's first member.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"run:Pick", "run:Pick", "run:Cost"}));
    EXPECT_EQ(view.Events.back(), "end");
    EXPECT_EQ(view.Events[view.Events.size() - 2], "line:After@0");
    EXPECT_EQ(view.Offers.size(), 2u);
    EXPECT_EQ(view.Offers[0][0].Description, "does Cost\ndoes Pick");
}

TEST_F(MysteryWalkerTest, GatesTextsAndEffectsAreHandedTheBattleOfTheirWalk) {
    // Two walks of one definition (its nodes are shared) in two battles on one thread: every node
    // reads the battle of the walk it is in, never the other.
    const std::string nodes = R"({"id": "c", "$type": "MRChoiceNode", "out": ["gate", "leave"]},
        {"id": "gate", "$type": "TestFlagCondition", "Flag": "f", "out": ["combo"]},
        {"id": "combo", "$type": "MRComboNode", "ScriptKey": "Deal", "out": ["cost"]},)" +
                              Step("cost", "Cost") + "," + Step("leave", "Leave");
    walktest::Flags().insert("f");
    test::NullBattleContext first;
    test::NullBattleContext second;
    for (IBattleContext* battle : {static_cast<IBattleContext*>(&first), static_cast<IBattleContext*>(&second),
                                   static_cast<IBattleContext*>(nullptr)}) {
        view = RecordingMysteryView{};
        view.Chooser = [](const std::vector<MROption>&) { return 0; };
        context = battle;
        Walk(Graph("c", nodes));
        const auto* gate = dynamic_cast<const walktest::TestFlagCondition*>(NodeOf(*definition, "gate"));
        const auto* cost = dynamic_cast<const walktest::TestStepEffect*>(NodeOf(*definition, "cost"));
        const auto* leave = dynamic_cast<const walktest::TestStepEffect*>(NodeOf(*definition, "leave"));
        ASSERT_TRUE(gate && cost && leave);
        EXPECT_EQ(gate->evaluatedIn, battle);
        EXPECT_EQ(cost->describedIn, battle);
        EXPECT_EQ(leave->describedIn, battle);
        EXPECT_EQ(cost->ranIn, battle) << "a combo member runs in the walk's battle";
        EXPECT_EQ(leave->ranIn, nullptr) << "never chosen";
    }
}

TEST_F(MysteryWalkerTest, ALoopNodeGraysItsOptionAfterItsCountAndABackOutUsesNoPass) {
    // "ask" backs out once; it is offered until it was carried out twice.
    const std::string nodes = R"({"id": "c", "$type": "MRChoiceNode", "out": ["twice", "leave"]},
        {"id": "twice", "$type": "MRLoopNode", "Count": 2, "out": ["ask"]},)" +
                              Step("ask", "Ask", R"("c")", R"(, "Cancelable": true, "BackOuts": 1)") + "," + Step("leave", "Leave");
    Walk(Graph("c", nodes));
    std::vector<std::string> picks;
    for (const std::string& event : view.Events)
        if (event.rfind("pick:", 0) == 0) picks.push_back(event);
    EXPECT_EQ(picks, (std::vector<std::string>{"pick:Ask|Leave", "pick:Ask|Leave", "pick:Ask|Leave", "pick:Ask(gray)|Leave"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"run:Ask", "run:Ask", "run:Ask", "run:Leave"}));
    EXPECT_EQ(view.Ends, 1);
}

TEST_F(MysteryWalkerTest, ALoopOfCountZeroNeverGrays) {
    const std::string nodes = R"({"id": "c", "$type": "MRChoiceNode", "out": ["ever"]},
        {"id": "ever", "$type": "MRLoopNode", "Count": 0, "out": ["ask"]},)" +
                              Step("ask", "Ask", R"("c")");
    Walk(Graph("c", nodes));
    // Only the step limit ends it: every offer stays active (each round costs two steps).
    ASSERT_EQ(view.Offers.size(), static_cast<size_t>(MysteryWalker::MAX_STEPS / 2));
    EXPECT_EQ(view.Offers.back()[0].State, MROptionState::Active);
    EXPECT_EQ(view.Ends, 1);
}

struct GateCase {
    const char* name;
    std::vector<std::string> gates;  // the nodes ahead of the head, in branch order (fields only)
    std::vector<std::string> flags;
    MROptionState expected;
};

TEST_F(MysteryWalkerTest, GatesOnABranchRateItsOptionAndTheWorseGateWins) {
    const std::string grayF = R"("$type": "TestFlagCondition", "Flag": "f")";
    const std::string grayG = R"("$type": "TestFlagCondition", "Flag": "g")";
    const std::string hideF = R"("$type": "TestFlagCondition", "Flag": "f", "GrayOutWhenFalse": false)";
    const GateCase cases[] = {
        {"true condition", {grayF}, {"f"}, MROptionState::Active},
        {"false graying condition", {grayF}, {}, MROptionState::Gray},
        {"false hiding condition", {hideF}, {}, MROptionState::Hidden},
        {"hide then gray", {hideF, grayG}, {}, MROptionState::Hidden},
        {"gray then hide", {grayG, hideF}, {}, MROptionState::Hidden},
        {"one of two false", {grayF, grayG}, {"g"}, MROptionState::Gray},
        {"unused loop", {R"("$type": "MRLoopNode", "Count": 1)"}, {}, MROptionState::Active},
        {"line and choice before the head", {R"("$type": "MRDialogueNode", "TextKey": "t")", R"("$type": "MRChoiceNode")"}, {},
         MROptionState::Active},
    };
    for (const GateCase& c : cases) {
        walktest::Flags() = std::set<std::string>(c.flags.begin(), c.flags.end());
        std::string nodes;
        for (size_t i = 0; i < c.gates.size(); ++i) {
            const std::string next = i + 1 < c.gates.size() ? "g" + std::to_string(i + 1) : "h";
            nodes += R"({"id": "g)" + std::to_string(i) + R"(", "out": [")" + next + R"("], )" + c.gates[i] + "},";
        }
        auto def = Define(Graph("g0", nodes + Step("h", "H")));
        ASSERT_NE(def, nullptr) << c.name;
        MysteryWalkState state;
        const MROption option = MysteryOptionResolver::Resolve(NodeOf(*def, "g0"), state);
        EXPECT_EQ(option.State, c.expected) << c.name;
        EXPECT_EQ(option.HeadNode, NodeOf(*def, "h")) << c.name;
        EXPECT_EQ(option.Script, "H") << c.name;
    }
}

TEST_F(MysteryWalkerTest, AHeadBehind64PassiveNodesIsHidden) {
    for (int32_t passive : {63, 64}) {
        std::string nodes;
        for (int32_t i = 0; i < passive; ++i)
            nodes += R"({"id": "t)" + std::to_string(i) + R"(", "$type": "MRDialogueNode", "TextKey": "t", "out": [")" +
                     (i + 1 < passive ? "t" + std::to_string(i + 1) : std::string("h")) + "\"]},";
        auto def = Define(Graph("t0", nodes + Step("h", "H")));
        ASSERT_NE(def, nullptr);
        MysteryWalkState state;
        const MROption option = MysteryOptionResolver::Resolve(NodeOf(*def, "t0"), state);
        if (passive == 63) {
            EXPECT_EQ(option.State, MROptionState::Active);
        } else {
            EXPECT_EQ(option.State, MROptionState::Hidden);
            EXPECT_EQ(option.HeadNode, nullptr);
            EXPECT_EQ(option.Script, "");
        }
    }
}

TEST_F(MysteryWalkerTest, ARandomNodeUnderAChoiceRecordsAPickOnlyOnceAMemberIsPossible) {
    auto def = Define(Graph("r", R"({"id": "r", "$type": "MRRandomNode", "out": ["g1", "g2"]},
        {"id": "g1", "$type": "TestFlagCondition", "Flag": "f", "GrayOutWhenFalse": false, "out": ["a"]},
        {"id": "g2", "$type": "TestFlagCondition", "Flag": "f", "GrayOutWhenFalse": false, "out": ["b"]},)" +
                            Step("a", "A") + "," + Step("b", "B")));
    ASSERT_NE(def, nullptr);
    auto* random = dynamic_cast<MRRandomNode*>(NodeOf(*def, "r"));
    MysteryWalkState state;
    state.RoomSeed = 77;
    EXPECT_EQ(MysteryOptionResolver::ResolveRandom(random, state, MROptionState::Active).State, MROptionState::Hidden);
    EXPECT_TRUE(state.RandomPicks.empty());
    walktest::Flags() = {"f"};
    const MROption option = MysteryOptionResolver::ResolveRandom(random, state, MROptionState::Gray);
    EXPECT_EQ(option.State, MROptionState::Gray) << "the outer gate still counts";
    ASSERT_EQ(state.RandomPicks.count(random), 1u);
    const MRNode* member = state.RandomPicks[random];
    EXPECT_EQ(option.HeadNode, member == NodeOf(*def, "g1") ? NodeOf(*def, "a") : NodeOf(*def, "b"));
    // The main flow meets the same member.
    EXPECT_EQ(MysteryOptionResolver::PickInline(random, state), member);
}

TEST_F(MysteryWalkerTest, ARandomMemberLeadingBackIntoItsRandomNodeIsHiddenNotEndless) {
    auto def = Define(Graph("c", R"({"id": "c", "$type": "MRChoiceNode", "out": ["r"]},
        {"id": "r", "$type": "MRRandomNode", "out": ["back", "h"]},
        {"id": "back", "$type": "MRDialogueNode", "TextKey": "t", "out": ["r"]},)" +
                            Step("h", "H")));
    ASSERT_NE(def, nullptr);
    MysteryWalkState state;
    const MROption option = MysteryOptionResolver::Resolve(NodeOf(*def, "r"), state);
    // Only the member with a head can be picked.
    EXPECT_EQ(option.State, MROptionState::Active);
    EXPECT_EQ(option.HeadNode, NodeOf(*def, "h"));
}

TEST_F(MysteryWalkerTest, RandomNodesWhoseBranchesJoinAgainAreResolvedOnceNotOncePerPath) {
    // r0 .. r11 each lead twice to the next; behind the last a gate, then a head (or nothing).
    // Worked out per path, a gate behind which nothing lies is looked at 2^12 times; once
    // settled, each random node is worked out once and the gate is looked at a few times.
    for (const bool withHead : {true, false}) {
        SCOPED_TRACE(withHead ? "a head at the end" : "nothing at the end");
        const int32_t depth = 12;
        std::string nodes;
        for (int32_t i = 0; i < depth; ++i) {
            const std::string next = "\"r" + std::to_string(i + 1) + "\"";
            nodes += R"({"id": "r)" + std::to_string(i) + R"(", "$type": "MRRandomNode", "out": [)" + next + ", " + next + "]},";
        }
        nodes += R"({"id": "r)" + std::to_string(depth) + R"(", "$type": "MRRandomNode", "out": ["gate"]},
            {"id": "gate", "$type": "TestFlagCondition", "Flag": "f")" + (withHead ? R"(, "out": ["h"]},)" + Step("h", "H") : "}");
        auto def = Define(Graph("r0", nodes));
        ASSERT_NE(def, nullptr);
        Journal().clear();
        MysteryWalkState state;
        const MROption option = MysteryOptionResolver::Resolve(NodeOf(*def, "r0"), state);
        EXPECT_EQ(option.State, withHead ? MROptionState::Gray : MROptionState::Hidden);
        EXPECT_EQ(option.HeadNode, withHead ? NodeOf(*def, "h") : nullptr);
        EXPECT_LE(Journal().size(), 4u) << "the gate was looked at once per path";
        // The picks are recorded as the walk will follow them.
        EXPECT_EQ(state.RandomPicks.count(NodeOf(*def, "r0")), withHead ? 1u : 0u);
    }
}

TEST_F(MysteryWalkerTest, AChoiceWithEveryOptionHiddenGoesOnAfterTheFirstHiddenHeadWithoutRunningIt) {
    const std::string hidden = R"({"id": "gate", "$type": "TestFlagCondition", "Flag": "f", "GrayOutWhenFalse": false, "out": ["a"]},)";
    Walk(Graph("c", R"({"id": "c", "$type": "MRChoiceNode", "out": ["gate"]},)" + hidden + Step("a", "A", R"("next")") +
                        R"(, {"id": "next", "$type": "MRDialogueNode", "TextKey": "Next"})"));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"line:Next@0", "end"}));
    EXPECT_TRUE(Journal().size() == 1 && Journal()[0] == "evaluate:f") << "A never ran";

    // Without any hidden head the walk ends.
    view = RecordingMysteryView{};
    Walk(Graph("c", R"({"id": "c", "$type": "MRChoiceNode", "out": ["t"]},
        {"id": "t", "$type": "MRDialogueNode", "TextKey": "t"})"));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"end"}));
}

TEST_F(MysteryWalkerTest, ConditionsAndLoopsInTheMainFlowArePassedWithoutEvaluating) {
    Walk(Graph("a", Step("a", "A", R"("gate")") + R"(,
        {"id": "gate", "$type": "TestFlagCondition", "Flag": "f", "GrayOutWhenFalse": false, "out": ["loop"]},
        {"id": "loop", "$type": "MRLoopNode", "Count": 1, "out": ["t"]},
        {"id": "t", "$type": "MRDialogueNode", "TextKey": "Through"})"));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"line:Through@0", "end"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"run:A"}));
}

TEST_F(MysteryWalkerTest, APickOutsideTheListEndsTheWalk) {
    for (int32_t pick : {-1, 2}) {
        view = RecordingMysteryView{};
        view.Chooser = [pick](const std::vector<MROption>&) { return pick; };
        Journal().clear();
        Walk(Graph("c", R"({"id": "c", "$type": "MRChoiceNode", "out": ["a", "b"]},)" + Step("a", "A") + "," + Step("b", "B")));
        EXPECT_EQ(view.Events, (std::vector<std::string>{"pick:A|B", "end"})) << pick;
        EXPECT_TRUE(Journal().empty());
    }
}

TEST_F(MysteryWalkerTest, APickOfAGrayOptionIsRefusedAndTheChoiceOfferedAgain) {
    // "pay" is gray (its gold gate is false): a view that lets it be picked anyway does not get
    // it carried out; the same options come back and the next pick counts.
    const std::string nodes = R"({"id": "c", "$type": "MRChoiceNode", "out": ["gold", "leave"]},
        {"id": "gold", "$type": "TestFlagCondition", "Flag": "rich", "out": ["pay"]},)" +
                              Step("pay", "Pay", "", R"(, "Anim": "Slot_01")") + "," + Step("leave", "Leave", "", R"(, "Anim": "Slot_02")");
    int32_t picks = 0;
    view.Chooser = [&](const std::vector<MROption>&) { return picks++ < 2 ? 0 : 1; };
    Walk(Graph("c", nodes));
    EXPECT_EQ(view.Events, (std::vector<std::string>{"pick:Pay(gray)|Leave", "pick:Pay(gray)|Leave", "pick:Pay(gray)|Leave", "anim:2",
                                                     "end"}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"evaluate:rich", "evaluate:rich", "evaluate:rich", "run:Leave"}));

    // A view that only ever picks the gray option: nothing runs, and the step limit ends it.
    view = RecordingMysteryView{};
    view.Chooser = [](const std::vector<MROption>&) { return 0; };
    Journal().clear();
    Walk(Graph("c", nodes));
    EXPECT_EQ(view.Offers.size(), static_cast<size_t>(MysteryWalker::MAX_STEPS));
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "run:Pay"), 0);
    EXPECT_EQ(view.Events.back(), "end");
    EXPECT_EQ(view.Ends, 1);
}

TEST_F(MysteryWalkerTest, ACycleEndsAfterTheStepLimit) {
    Walk(Graph("a", R"({"id": "a", "$type": "MRDialogueNode", "TextKey": "A", "out": ["b"]},
        {"id": "b", "$type": "MRDialogueNode", "TextKey": "B", "out": ["a"]})"));
    EXPECT_EQ(view.Events.size(), static_cast<size_t>(MysteryWalker::MAX_STEPS) + 1);
    EXPECT_EQ(view.Events.back(), "end");
    EXPECT_EQ(view.Ends, 1);
}

TEST_F(MysteryWalkerTest, MissingPiecesReturnWithoutTellingTheView) {
    auto empty = MysteryWalker::RunAsync(nullptr, &view, 0, nullptr, {});
    EXPECT_TRUE(empty.IsCompleted());
    auto def = Define(Graph("a", Step("a", "A")));
    ASSERT_NE(def, nullptr);
    auto noView = MysteryWalker::RunAsync(def, nullptr, 0, nullptr, {});
    EXPECT_TRUE(noView.IsCompleted());
    EXPECT_TRUE(view.Events.empty());
    EXPECT_TRUE(Journal().empty());
}

class MysteryWalkClockTest : public MysteryWalkerTest {
protected:
    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
};

TEST_F(MysteryWalkClockTest, TheWalkWaitsForTheViewOnTheClockAndACancellationEndsItWithoutEnd) {
    const std::string text = Graph("t", R"({"id": "t", "$type": "MRDialogueNode", "TextKey": "Wait", "out": ["c"]},
        {"id": "c", "$type": "MRChoiceNode", "out": ["a"]},)" +
                                            Step("a", "A"));
    auto def = Define(text);
    ASSERT_NE(def, nullptr);
    view.WaitSeconds = 2.0;
    auto walking = MysteryWalker::RunAsync(def, &view, 0, nullptr, {});
    EXPECT_FALSE(walking.IsCompleted()) << "the line is still showing";
    EXPECT_EQ(view.Events, (std::vector<std::string>{"line:Wait@0"}));
    clock.RunUntilIdle();
    ASSERT_TRUE(walking.IsCompleted());
    EXPECT_FALSE(walking.IsFaulted());
    EXPECT_EQ(view.Events, (std::vector<std::string>{"line:Wait@0", "pick:A", "anim:0", "end"}));

    // Cancelled while the line shows: the task ends cancelled, nothing more happens.
    view = RecordingMysteryView{};
    view.WaitSeconds = 2.0;
    Journal().clear();
    platform::async::CancellationTokenSource source;
    auto cancelled = MysteryWalker::RunAsync(def, &view, 0, nullptr, source.Token());
    clock.AdvanceSeconds(1.0);
    source.Cancel();
    clock.RunUntilIdle();
    ASSERT_TRUE(cancelled.IsCompleted());
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_EQ(view.Ends, 0);
    EXPECT_TRUE(Journal().empty());
}

// The Wanderer's fortune (a random node in the main flow) for the first visits of a run with
// master seed 12345. Golden values, recorded once from this implementation: they pin that a
// room plays out the same on every build (seeded generator, FNV-1a over the event code, the
// node's place in the graph).
TEST_F(MysteryWalkerTest, ASeededWalkGivesTheSameLinesForTheSameRoomSeed) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/Common/Wanderer.json");
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    auto def = MysteryLookup::FromDocument(text.str(), "Wanderer", walktest::WalkRegistry(), errors);
    ASSERT_NE(def, nullptr) << (errors.empty() ? "" : errors.front());
    std::vector<std::string> fortunes;
    for (int32_t visit = 0; visit < 6; ++visit) {
        const int32_t seed = MysteryRoomSeed::Compute(visit, 12345, "Wanderer");
        std::vector<std::string> runs[2];
        for (auto& events : runs) {
            RecordingMysteryView walker;
            auto walking = MysteryWalker::RunAsync(def, &walker, seed, nullptr, {});
            ASSERT_TRUE(walking.IsCompleted());
            events = walker.Events;
        }
        EXPECT_EQ(runs[0], runs[1]) << "visit " << visit;
        ASSERT_GE(runs[0].size(), 2u);
        fortunes.push_back(runs[0][1]);
    }
    const std::string good = "line:Mystery.Wanderer.Good@1", bad = "line:Mystery.Wanderer.Bad@3";
    EXPECT_EQ(fortunes, (std::vector<std::string>{good, bad, bad, good, bad, bad}));
}

}  // namespace
}  // namespace cb::domain
