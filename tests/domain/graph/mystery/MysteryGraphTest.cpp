// Mystery event graphs: reading documents into definitions (errors, warnings, settings), the
// option-head contract of combos, the seeded random pick and the visit seed (golden values: the
// seeded generator's published sequences), the HP effects (the HP cost never kills), the HP
// condition, the lookup's cache, and the sample events in content/.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "domain/creature/IRelicHooks.h"
#include "domain/dungeon/DeterministicRandom.h"
#include "domain/graph/mystery/MysteryConditions.h"
#include "domain/graph/mystery/MysteryEffects.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "domain/graph/mystery/MysteryOptionResolver.h"
#include "domain/graph/mystery/MysteryRoomSeed.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/base/Log.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tests/domain/graph/mystery/MysteryFixture.h"
#include "support/SourceTree.h"

namespace cb::domain {
namespace {

using mysterytest::MysteryBattle;

::cb::tables::BehaviorTypeRegistry& Registry() {
    // Both statics are set up on the first call only, so the node kinds are registered once and
    // each later call gets the same registry. The expectation runs on every call, so a failed
    // registration shows in each test that loads a document and not just in the first.
    static ::cb::tables::BehaviorTypeRegistry registry;
    static const bool registered = RegisterMysteryGraphNodes(registry);
    EXPECT_TRUE(registered);
    return registry;
}

// Pastes the parts together as raw text with no escaping: nodes is the inside of the list without
// its brackets, settings is a whole JSON object. An empty start leaves the "start" key out instead
// of writing an empty id, which is how the tests get a document with no start. Doc(N, "a") gives
// {"graph": "MysteryGraph", "name": "Test", "settings": {}, "start": "a", "nodes": [N]}.
std::string Doc(const std::string& nodes, const std::string& start, const std::string& settings = "{}", const std::string& name = "Test") {
    std::string startPart = start.empty() ? "" : R"("start": ")" + start + R"(", )";
    return R"({"graph": "MysteryGraph", "name": ")" + name + R"(", "settings": )" + settings + ", " + startPart + R"("nodes": [)" + nodes +
           "]}";
}

// What one reading left behind. A refused document has a null definition and its reasons in
// errors; warnings may be filled although the definition is there.
struct Loaded {
    std::shared_ptr<MysteryDefinition> definition;
    std::vector<std::string> errors, warnings;
};

// The code is separate from the name inside the document, and messages differ in which they quote:
// the missing start error names the code, the warning about a choice without options names the
// document.
Loaded Load(const std::string& text, const std::string& code = "Test") {
    Loaded out;
    out.definition = MysteryLookup::FromDocument(text, code, Registry(), out.errors, &out.warnings);
    return out;
}

// Finds a node by id, passing over null slots. The pointer still belongs to the graph's node list,
// so the caller keeps its Loaded for as long as it uses the node. An unknown id marks the test as
// failed but does not stop it, and null comes back.
MRNode* Node(const MysteryDefinition& definition, const std::string& id) {
    for (const auto& node : definition.Graph->Nodes)
        if (node && node->NodeId() == id) return node.get();
    ADD_FAILURE() << "no node " << id;
    return nullptr;
}

TEST(MysteryReaderTest, EachFailingCheckGivesItsOneError) {
    // The whole list is compared here and in the next checks, so a reader that went on after its
    // first failure and added a second message would not pass.
    EXPECT_EQ(MysteryGraphReader::Convert(nullptr, "X").Errors, std::vector<std::string>{"graph == null"});

    // No start is set on this graph either, yet only the empty code is reported, so the code is
    // checked before the start. With no code to quote, the message falls back on the graph's own
    // name.
    auto named = std::make_shared<MysteryGraph>();
    named->Name = "Asset";
    EXPECT_EQ(MysteryGraphReader::Convert(named, "").Errors, std::vector<std::string>{"'Asset': 식별 코드 비어있음"});

    const Loaded noStart = Load(Doc(R"({"id": "a", "$type": "MREffNoneNode"})", ""), "Code");
    EXPECT_EQ(noStart.definition, nullptr);
    EXPECT_EQ(noStart.errors, std::vector<std::string>{"'Code': prime 노드 없음 — 첫 노드를 Make Start로 지정해야 함"});

    // Built by hand to reach a check that a document does not get to: a start is marked as present
    // but its recorded type is not a mystery node. The message repeats that type, so StartType has
    // to be kept even when no usable start node exists.
    auto foreign = std::make_shared<MysteryGraph>();
    foreign->HasStart = true;
    foreign->StartType = "AttackNode";
    const auto result = MysteryGraphReader::Convert(foreign, "Code");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Errors, std::vector<std::string>{"'Code': prime 노드가 MRNode 아님 (AttackNode)"});

    // A node of another kind of graph does not read as a mystery node: the document is refused.
    const Loaded enemyNode = Load(Doc(R"({"id": "a", "$type": "IdleNode"})", "a"));
    EXPECT_EQ(enemyNode.definition, nullptr);
    ASSERT_FALSE(enemyNode.errors.empty());
    EXPECT_NE(enemyNode.errors.front().find("node 'a'"), std::string::npos) << enemyNode.errors.front();
}

TEST(MysteryReaderTest, SettingsAreCopiedAndMissingOnesAreFresh) {
    const Loaded full = Load(Doc(R"({"id": "a", "$type": "MREffNoneNode"})", "a",
                                 R"({"IconDim": "d", "IconDark": "k", "IconBright": "b", "NpcRef": "npc", "NpcPosition": [1, 2.5, -3],
                                     "MapEnvMode": "LightsOff", "RoomMode": "Treasure", "EnterOnce": true})"),
                             "Fountain");
    // The first error is printed when the load fails; the empty() test is needed because front()
    // on an empty vector is undefined.
    ASSERT_NE(full.definition, nullptr) << (full.errors.empty() ? "" : full.errors.front());
    const MysteryDefinition& d = *full.definition;
    EXPECT_EQ(d.CodeName, "Fountain");
    EXPECT_EQ(d.IconDim, "d");
    EXPECT_EQ(d.IconDark, "k");
    EXPECT_EQ(d.IconBright, "b");
    EXPECT_EQ(d.NpcRef, "npc");
    // The three numbers of the list go to x, y and z in that order. All of them are exact in a
    // float, so plain equality is enough.
    EXPECT_EQ(d.NpcPosition.x, 1.0f);
    EXPECT_EQ(d.NpcPosition.y, 2.5f);
    EXPECT_EQ(d.NpcPosition.z, -3.0f);
    EXPECT_EQ(d.MapEnvMode, MapEnvMode::LightsOff);
    EXPECT_TRUE(d.EnterOnce);
    // The room mode is read through the graph's settings, while the values above are fields of the
    // definition itself.
    EXPECT_EQ(d.Graph->Settings().RoomMode, MysteryRoomMode::Treasure);
    EXPECT_EQ(d.Root, Node(d, "a"));

    // Written out in full because Doc always puts in a "settings" key, if only an empty object,
    // and this case needs a document without one.
    const Loaded bare = Load(R"({"graph": "MysteryGraph", "name": "T", "start": "a", "nodes": [{"id": "a", "$type": "MREffNoneNode"}]})");
    ASSERT_NE(bare.definition, nullptr);
    EXPECT_EQ(bare.definition->MapEnvMode, MapEnvMode::LightsOn);
    EXPECT_FALSE(bare.definition->EnterOnce);
    EXPECT_EQ(bare.definition->NpcPosition.x, 0.0f);
    EXPECT_EQ(bare.definition->Graph->Settings().RoomMode, MysteryRoomMode::Default);

    // Two numbers are not a position: the reader refuses the whole document instead of filling in
    // a zero, and marks the error as coming from the settings.
    const Loaded badSettings = Load(Doc(R"({"id": "a", "$type": "MREffNoneNode"})", "a", R"({"NpcPosition": [1, 2]})"));
    EXPECT_EQ(badSettings.definition, nullptr);
    ASSERT_FALSE(badSettings.errors.empty());
    EXPECT_NE(badSettings.errors.front().find("settings: "), std::string::npos);
}

TEST(MysteryReaderTest, ChoicesWithoutOptionsWarnOncePerChoiceAndStillConvert) {
    // c1 has no "out" at all and c2 has one empty port; both count as having no options. The
    // warning names the document and not the node, so the two lines read the same and only their
    // number shows that each choice was looked at.
    const Loaded two = Load(Doc(R"({"id": "c1", "$type": "MRChoiceNode"}, {"id": "c2", "$type": "MRChoiceNode", "out": [null]},
                                   {"id": "line", "$type": "MRDialogueNode", "out": ["c1"]})",
                                "line", "{}", "Asset"));
    ASSERT_NE(two.definition, nullptr);
    EXPECT_TRUE(two.errors.empty());
    EXPECT_EQ(two.warnings, (std::vector<std::string>(2, "'Asset' 선택 노드: 연결된 옵션이 없음.")));
    EXPECT_EQ(two.definition->Root->FirstChild(), Node(*two.definition, "c1"));
}

TEST(MysteryReaderTest, AnyNodeKindMayStart) {
    // No fields are given, so each kind has to load on its defaults. The trace names the kind in a
    // failure, since the assertion below ends the whole test and not just one pass.
    for (const char* type : {"MRIfHpPercentNode", "MREffHpCostNode", "MRLoopNode", "MRRandomNode", "MRComboNode"}) {
        SCOPED_TRACE(type);
        const Loaded loaded = Load(Doc(std::string(R"({"id": "s", "$type": ")") + type + R"(", "out": ["end"]},
                                           {"id": "end", "$type": "MRNarrationNode"})",
                                       "s"));
        ASSERT_NE(loaded.definition, nullptr);
        EXPECT_EQ(loaded.definition->Root->ClassInfo().Name, type);
        // The target stands after the node that links to it, while in the choice test above it
        // stands before, so links may point either way in the node list.
        EXPECT_EQ(loaded.definition->Root->FirstChild(), Node(*loaded.definition, "end"));
    }
}

TEST(MysteryReaderTest, FieldsAndLineTypesReadAsWritten) {
    // One chain of five nodes, d to n to l to g to h, where some fields are left out on purpose so
    // that both written and default values are checked.
    const Loaded loaded = Load(Doc(R"({"id": "d", "$type": "MRDialogueNode", "TextKey": "Mystery.A", "Anim": "Slot_02", "out": ["n"]},
                                      {"id": "n", "$type": "MRNarrationNode", "TextKey": "Mystery.B", "out": ["l"]},
                                      {"id": "l", "$type": "MRLoopNode", "out": ["g"]},
                                      {"id": "g", "$type": "MRIfHpPercentNode", "GrayOutWhenFalse": false, "out": ["h"]},
                                      {"id": "h", "$type": "MREffHpCostNode", "ScriptKey": "Mystery.Cost", "HpCostPercent": 12.5})",
                                   "d"));
    ASSERT_NE(loaded.definition, nullptr);
    const MysteryDefinition& d = *loaded.definition;
    auto* dialogue = dynamic_cast<MRTextNode*>(Node(d, "d"));
    auto* narration = dynamic_cast<MRTextNode*>(Node(d, "n"));
    ASSERT_TRUE(dialogue && narration);
    EXPECT_EQ(dialogue->LineType(), DialogueType::Dialogue);
    EXPECT_EQ(dialogue->Anim, EventNpcAniName::Slot_02);
    EXPECT_EQ(dialogue->ResolvedText(), "Mystery.A");  // no language table: the key itself
    EXPECT_EQ(narration->LineType(), DialogueType::Narration);
    EXPECT_EQ(narration->Anim, EventNpcAniName::Default);
    auto* loop = dynamic_cast<MRLoopNode*>(Node(d, "l"));
    ASSERT_NE(loop, nullptr);
    // The document gives no Count, so this is the default: a loop option that can be used once.
    EXPECT_EQ(loop->Count, 1);
    auto* gate = dynamic_cast<MRIfHpPercentNode*>(Node(d, "g"));
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->GrayOutWhenFalse);
    // Compare and Threshold are defaults too. The HP condition test further down relies on them
    // when it starts from a fresh gate.
    EXPECT_EQ(gate->Compare, CompareOp::LessEqual);
    EXPECT_EQ(gate->Threshold, 50.0f);
    auto* cost = dynamic_cast<MREffHpCostNode*>(Node(d, "h"));
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->HpCostPercent, 12.5f);
    EXPECT_EQ(cost->Script(), "Mystery.Cost");
    EXPECT_EQ(cost->FirstChild(), nullptr);
}

// A count above zero is used up when the uses reach or pass it: with 2, one use leaves it open and
// three close it. Zero and negative counts mean no limit, so 100 uses of a zero count leave it
// open.
TEST(MysteryLoopTest, ALoopGraysOnceItsCountIsUsedAndZeroNeverGrays) {
    struct Case {
        int32_t count, uses;
        bool exhausted;
    } cases[] = {{1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 3, true}, {0, 100, false}, {-1, 5, false}};
    for (const auto& c : cases) {
        MRLoopNode loop;
        loop.Count = c.count;
        EXPECT_EQ(loop.Exhausted(c.uses), c.exhausted) << c.count << " after " << c.uses;
    }
}

TEST(MysteryComboTest, DescriptionJoinsTheEffectMembersThatHaveOne) {
    // Only c is reachable from the start, but two and empty are in the graph's node list as well,
    // so they can be looked up by id. In c the cost gives a line, none has an empty text and pick
    // is a random node, not an effect.
    const Loaded loaded = Load(Doc(R"({"id": "c", "$type": "MRComboNode", "ScriptKey": "Mystery.Combo", "Anim": "Slot_03",
                                       "out": ["cost", "none", "pick"]},
                                      {"id": "cost", "$type": "MREffHpCostNode", "HpCostPercent": 10},
                                      {"id": "none", "$type": "MREffNoneNode"},
                                      {"id": "pick", "$type": "MRRandomNode", "out": ["heal"]},
                                      {"id": "heal", "$type": "MREffHealNode"},
                                      {"id": "two", "$type": "MRComboNode", "out": ["cost", "heal"]},
                                      {"id": "empty", "$type": "MRComboNode", "out": ["pick"]})",
                                   "c"));
    ASSERT_NE(loaded.definition, nullptr);
    // IOptionHead is a different base from the MRNode pointer that the lookup returns, so the cast
    // is checked at run time and gives null for a node that is no option head. The assertion below
    // has to come before the first use.
    auto head = [&](const char* id) { return dynamic_cast<IOptionHead*>(Node(*loaded.definition, id)); };
    ASSERT_TRUE(head("c") && head("two") && head("empty"));
    // The random member's effect is not a member itself; the empty description adds no line.
    EXPECT_EQ(head("c")->Description(nullptr), "Code.MysteryEffect.HpCost");
    // The line break stands between two descriptions only, with none at the end, and the lines
    // follow the order of the "out" list.
    EXPECT_EQ(head("two")->Description(nullptr), "Code.MysteryEffect.HpCost\nCode.MysteryEffect.Heal");
    EXPECT_EQ(head("empty")->Description(nullptr), "");
    EXPECT_EQ(head("c")->Anim(), EventNpcAniName::Slot_03);
    EXPECT_EQ(head("c")->Script(), "Mystery.Combo");
    EXPECT_FALSE(head("c")->GetExtraDescriptions(nullptr).has_value());
}

TEST(MysteryRandomTest, TheSeededPickDependsOnTheRoomSeedAndTheNodesPlace) {
    // The stream seed is roomSeed ^ ((index + 1) x 0x9E3779B1): for index 0 and 1 that is the
    // run's enemy and mystery stream seeds of 12345, whose first Range(0, 100) are 31 and 33.
    EXPECT_EQ(MRRandomNode::SeededIndex(12345, 0, 100), 31);
    // For index 1 the product is 2 x 0x9E3779B1 = 0x13C6EF362, of which the low 32 bits,
    // 0x3C6EF362, go into the seed.
    EXPECT_EQ(MRRandomNode::SeededIndex(12345, 1, 100), 33);
    // With nothing to choose from the result is -1, which must not be used as an index; a random
    // node without members picks null instead, as checked below. A count of 1 can give only 0,
    // whatever the place.
    EXPECT_EQ(MRRandomNode::SeededIndex(12345, 0, 0), -1);
    EXPECT_EQ(MRRandomNode::SeededIndex(12345, 4, 1), 0);

    const Loaded loaded = Load(Doc(R"({"id": "pad", "$type": "MREffNoneNode"},
                                      {"id": "r", "$type": "MRRandomNode", "out": ["a", null, "b"]},
                                      {"id": "a", "$type": "MREffNoneNode"}, {"id": "b", "$type": "MREffNoneNode"},
                                      {"id": "none", "$type": "MRRandomNode"})",
                                   "r"));
    ASSERT_NE(loaded.definition, nullptr);
    auto* random = dynamic_cast<MRRandomNode*>(Node(*loaded.definition, "r"));
    ASSERT_NE(random, nullptr);
    // The pad node exists to push r to the second place, so that the index used below is 1 and not
    // the 0 that a lost index could also give.
    EXPECT_EQ(random->GraphIndex(), 1);
    ASSERT_EQ(random->Members().size(), 2u);  // the empty port is no member
    for (int32_t seed : {0, 7, -99, 12345, 2147483647}) {
        // The arguments 1 and 2 are r's place in the graph and its number of members. The empty
        // port is left out of the range, so the draw is over a and b and cannot land on a gap.
        MRNode* expected = random->Members()[static_cast<size_t>(MRRandomNode::SeededIndex(seed, 1, 2))];
        EXPECT_EQ(random->Pick(seed), expected) << seed;
        // A repeated call gives the same node, so picking must not advance any state held in the
        // node.
        EXPECT_EQ(random->Pick(seed), random->Pick(seed));
    }
    EXPECT_EQ(dynamic_cast<MRRandomNode*>(Node(*loaded.definition, "none"))->Pick(5), nullptr);

    // A random node that belongs to no graph mixes in the multiplier alone (as a graph's first
    // node does), not zero: its stream is the one seeded roomSeed ^ 0x9E3779B1.
    const MRRandomNode loose;
    ASSERT_EQ(loose.GraphIndex(), -1);
    EXPECT_EQ(MysteryOptionResolver::SeededIndex(&loose, 12345, 100), 31);
    // A null node is treated like one outside a graph and gives 31 as well. The node r, at index
    // 1, gives 33 as in the direct call above, so the resolver takes the place from the node.
    EXPECT_EQ(MysteryOptionResolver::SeededIndex(nullptr, 12345, 100), 31);
    EXPECT_EQ(MysteryOptionResolver::SeededIndex(random, 12345, 100), 33);
}

// An empty text hashes no units and returns the FNV-1a starting value, 2166136261, which as a
// signed 32-bit number is 2166136261 - 4294967296 = -2128831035. These values pin the hash:
// changing it would change the picks of every seeded event.
TEST(MysteryRoomSeedTest, TheEventCodeIsHashedWithFnv1a) {
    // Golden values (FNV-1a over UTF-16 code units, worked out by hand from the definition).
    EXPECT_EQ(DeterministicRandom::TextHash(""), -2128831035);
    EXPECT_EQ(DeterministicRandom::TextHash("Fountain"), -2089359083);
    EXPECT_EQ(DeterministicRandom::TextHash("Mystery_Fountain"), 1578513723);
    EXPECT_EQ(MysteryRoomSeed::Compute(3, 12345, "Fountain"), -546891419);
    // Each input changes the seed.
    const int32_t base = MysteryRoomSeed::Compute(3, 12345, "Fountain");
    EXPECT_NE(MysteryRoomSeed::Compute(4, 12345, "Fountain"), base);
    EXPECT_NE(MysteryRoomSeed::Compute(3, 12346, "Fountain"), base);
    EXPECT_NE(MysteryRoomSeed::Compute(3, 12345, "Fountains"), base);
    // Seeds of 0 visits of an empty code are the master seed mixed with the empty hash alone.
    EXPECT_EQ(MysteryRoomSeed::Compute(0, 0, ""), static_cast<int32_t>(static_cast<uint32_t>(-2128831035) * 397u));
}

class MysteryEffectTest : public ::testing::Test {
protected:
    // Runs the effect in the fixture's battle, or in none.
    bool Run(MREffectNode& effect) { return Run(effect, &battle); }
    // The context goes to the effect as given, null included. The task must already be complete on
    // return, since nothing here would drive it on, and the result is the effect's own answer
    // whether the event goes on.
    static bool Run(MREffectNode& effect, IBattleContext* context) {
        auto task = effect.ExecuteAsync(context, {});
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    // Declared before the battle because members are built in order and destroyed in reverse: the
    // bindings are there before the battle is made and go only after it.
    mysterytest::CombatBindings bindings;
    MysteryBattle battle;
};

// The fraction is dropped, not rounded: 25% of 37 is 9.25 and costs 9, 99% of 1 is 0.99 and costs
// nothing. Negative percents cost 0. At 100% the result is the full 80, so keeping the player
// alive is not the work of this function.
TEST_F(MysteryEffectTest, HpCostTruncatesThePercentOfCurrentHp) {
    struct Case {
        int32_t hp;
        float percent;
        int32_t cost;
    } cases[] = {{37, 25, 9}, {100, 10, 10}, {3, 50, 1}, {1, 99, 0}, {50, 0, 0}, {50, -10, 0}, {80, 100, 80}};
    for (const auto& c : cases) EXPECT_EQ(MREffHpCostNode::ComputeCost(c.hp, c.percent), c.cost) << c.hp << " " << c.percent;
}

TEST_F(MysteryEffectTest, HpCostGoesThroughTheDamageIntakeButNeverKills) {
    Creature& hero = battle.AddHero();
    struct Case {
        float hp, percent, after;
    } cases[] = {{37, 25, 28}, {100, 100, 1}, {1, 100, 1}, {60, 0, 60}, {2, 99, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // The HP is set afresh for each case. 25% of 37 costs 9 and leaves 28; 100% of 100 would
        // leave 0 but is held at 1; 99% of 2 is cut to 1 and leaves 1 without help from the floor.
        hero.SetCurrentHp(c.hp);
        MREffHpCostNode cost;
        cost.HpCostPercent = c.percent;
        EXPECT_TRUE(Run(cost));
        EXPECT_EQ(hero.CurrentHp(), c.after);
        EXPECT_TRUE(hero.IsAlive());
        EXPECT_EQ(hero.DamageFloor(), 0);  // the floor was for the cost's hit only
    }
    // A floor set by someone else stays.
    hero.SetCurrentHp(50);
    // The cost is 45, which would leave 5, but the higher floor of 20 holds. The effect has to put
    // back the floor it found: resetting it to 0 would pass the cases above and fail here.
    hero.SetDamageFloor(20);
    MREffHpCostNode cost;
    cost.HpCostPercent = 90;
    EXPECT_TRUE(Run(cost));
    EXPECT_EQ(hero.CurrentHp(), 20);
    EXPECT_EQ(hero.DamageFloor(), 20);
}

TEST_F(MysteryEffectTest, HealRaisesThePlayerAndEveryBuddyByTheirMaximum) {
    Creature& hero = battle.AddHero();
    Creature& buddy = battle.AddBuddy("Buddy");
    hero.SetCurrentHp(50);
    buddy.SetCurrentHp(10);
    MREffHealNode heal;
    heal.HealPercent = 10;
    EXPECT_TRUE(Run(heal));
    // Each creature is healed by a share of its own maximum, not of its current HP or of the
    // hero's maximum.
    EXPECT_EQ(hero.CurrentHp(), 50 + hero.MaxHp() * 0.1f);
    EXPECT_EQ(buddy.CurrentHp(), 10 + buddy.MaxHp() * 0.1f);
    heal.HealPercent = 0;
    EXPECT_TRUE(Run(heal));
    // The same value as after the first heal, so zero percent adds nothing. Its description is
    // empty too, and a combo leaves out members without one.
    EXPECT_EQ(hero.CurrentHp(), 50 + hero.MaxHp() * 0.1f);
    EXPECT_EQ(heal.GetEffectDescription(&battle), "");
}

// Effects work only on the context they are handed and do not look for a bound battle. A cost that
// found the hero anyway would take 20 of the 40 HP. The result is still true, so an event without
// a battle moves on.
TEST_F(MysteryEffectTest, WithoutAContextEffectsDoNothingAndGoOn) {
    Creature& hero = battle.AddHero();
    hero.SetCurrentHp(40);
    MREffHpCostNode cost;
    cost.HpCostPercent = 50;
    MREffHealNode heal;
    heal.HealPercent = 10;
    MREffNoneNode none;
    EXPECT_TRUE(Run(cost, nullptr));
    EXPECT_TRUE(Run(heal, nullptr));
    EXPECT_TRUE(Run(none, nullptr));
    EXPECT_EQ(hero.CurrentHp(), 40) << "the hero's own battle exists, but none was given";
    EXPECT_FALSE(none.IsCancelable());
    EXPECT_EQ(none.Description(nullptr), "");
}

TEST_F(MysteryEffectTest, HpConditionComparesThePlayersPercentOr100WithoutOne) {
    MRIfHpPercentNode gate;  // LessEqual 50
    // The missing player must count as 100 and not as 0, since 0 would satisfy LessEqual 50 and
    // open the gate.
    EXPECT_FALSE(gate.Evaluate(&battle));  // no player: 100
    Creature& hero = battle.AddHero();
    hero.SetCurrentHp(hero.MaxHp() * 0.5f);
    // Exactly 50 percent still passes, because the limit itself is included.
    EXPECT_TRUE(gate.Evaluate(&battle));
    hero.SetCurrentHp(hero.MaxHp() * 0.6f);
    EXPECT_FALSE(gate.Evaluate(&battle));
    // The HP was set by multiplying with 0.6f, so the percent has been through float arithmetic
    // and must still compare equal to 60.
    gate.Compare = CompareOp::Equal;
    gate.Threshold = 60;
    EXPECT_TRUE(gate.Evaluate(&battle));
    gate.Threshold = 100;
    // No context reads as 100 as well, and Equal 100 accepts no other value.
    EXPECT_TRUE(gate.Evaluate(nullptr));
}

// A run that holds nothing but gold. Any other currency code gives 0, so a condition that asked
// for the wrong one would fail the cases that should hold.
class GoldRun final : public IRunData {
public:
    int64_t gold = 0;
    std::span<IRelicHooks* const> Relics() const override { return {}; }
    int64_t GetCurrencyCount(std::string_view code) const override { return code == "Gold" ? gold : 0; }
};

TEST_F(MysteryEffectTest, GoldConditionComparesTheRunsGoldOr0WithoutARun) {
    MRIfGoldNode gate;  // GreaterEqual 100
    EXPECT_FALSE(gate.Evaluate(&battle));  // no run data: 0
    GoldRun run;
    battle.run = &run;
    struct Case {
        int64_t gold;
        CompareOp op;
        int32_t threshold;
        bool holds;
    } cases[] = {{100, CompareOp::GreaterEqual, 100, true},  {99, CompareOp::GreaterEqual, 100, false},
                 {40, CompareOp::Less, 50, true},            {50, CompareOp::Less, 50, false},
                 {int64_t{1} << 40, CompareOp::Greater, 2000000000, true}, {0, CompareOp::Equal, 0, true}};
    // The case with 1 << 40 gold guards the width of the comparison: 1099511627776 is above
    // 2000000000, but cut to 32 bits it would be 0 and fail. The cases at 99 and 50 sit right at
    // the limits of GreaterEqual and Less.
    for (const auto& c : cases) {
        run.gold = c.gold;
        gate.Compare = c.op;
        gate.Threshold = c.threshold;
        EXPECT_EQ(gate.Evaluate(&battle), c.holds) << c.gold << " vs " << c.threshold;
    }
    run.gold = 500;
    gate.Compare = CompareOp::GreaterEqual;
    gate.Threshold = 100;
    EXPECT_TRUE(gate.Evaluate(&battle));
    // The gate has just passed with 500 gold, so the refusal comes from the null context alone: it
    // counts as 0 gold, and 0 is below 100.
    EXPECT_FALSE(gate.Evaluate(nullptr));
}

class MysteryLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is static and outlives each fixture. It is emptied before and after every
        // test, so that no test gets a definition loaded through another test's battle and the
        // load counts start from nothing.
        MysteryLookup::Clear();
        // MysteryAsync is given no registry, so the node kinds have to be in the shared one and
        // not in the local one used by Load.
        RegisterMysteryGraphNodes(::cb::tables::BehaviorTypeRegistry::Shared());
    }
    void TearDown() override { MysteryLookup::Clear(); }
    std::shared_ptr<MysteryDefinition> Request(const std::string& code, platform::async::CancellationToken ct = {}) {
        auto task = MysteryLookup::MysteryAsync(code, &battle, ct);
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }
    mysterytest::CombatBindings bindings;
    MysteryBattle battle;
};

TEST_F(MysteryLookupTest, ADefinitionLoadsOnceFromItsAddressUntilCleared) {
    // The lookup asks for "Common/" followed by the code, so the text is stored under that
    // address.
    battle.documents.texts["Common/Spring"] = Doc(R"({"id": "a", "$type": "MREffNoneNode"})", "a", "{}", "Spring");
    auto first = Request("Spring");
    ASSERT_NE(first, nullptr);
    // Compares the pointers: the second request must return the same object, and the single
    // recorded load confirms that no document was read again.
    EXPECT_EQ(Request("Spring"), first);
    EXPECT_EQ(battle.documents.loads, (std::vector<std::string>{"Common/Spring"}));
    EXPECT_EQ(MysteryLookup::CachedCount(), 1u);
    EXPECT_EQ(Request(""), nullptr);
    // Spring is in the cache at this point, yet a null battle still gives null.
    EXPECT_EQ(MysteryLookup::MysteryAsync("Spring", nullptr, {}).Result(), nullptr);
    MysteryLookup::Clear();
    auto reloaded = Request("Spring");
    ASSERT_NE(reloaded, nullptr);
    // The test still holds the first definition, so its memory cannot be reused and a different
    // pointer really means a new object. Clearing the cache does not take a definition away from
    // those who hold it.
    EXPECT_NE(reloaded, first);
    // One load before the clear and one after; the requests with an empty code and with no battle
    // asked for no document.
    EXPECT_EQ(battle.documents.loads.size(), 2u);
}

TEST_F(MysteryLookupTest, AMissingGraphWarnsAndAFaultyOneErrsAndNothingIsCached) {
    // Must exist before the requests, as it counts the lines logged while it is alive.
    log::LogCapture capture;
    EXPECT_EQ(Request("Ghost"), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Warning,
                            "[MysteryLookup] 'Ghost' MysteryGraph 미발견 → skip (에셋 미저작 또는 주소 'Common/Ghost' 불일치)"),
              1);
    battle.documents.texts["Common/Bad"] = R"({"graph": "MysteryGraph", "name": "Bad", "nodes": [{"id": "a", "$type": "MREffNoneNode"}]})";
    EXPECT_EQ(Request("Bad"), nullptr);
    // This is only the beginning of the reader's message, which goes on after the words for the
    // missing start, so the count has to match on part of a line.
    EXPECT_EQ(capture.Count(log::Level::Error, "[MysteryLookup] 'Bad' 그래프 변환 실패:\n - 'Bad': prime 노드 없음"), 1);
    // The node itself is a valid mystery node and the start is set; only the kind of graph is
    // wrong, and that alone must refuse the document.
    battle.documents.texts["Common/Enemy"] = R"({"graph": "EnemyGraph", "name": "Enemy", "start": "a", "nodes": [{"id": "a", "$type": "MREffNoneNode"}]})";
    EXPECT_EQ(Request("Enemy"), nullptr);
    EXPECT_EQ(capture.Count(log::Level::Error, "not a MysteryGraph"), 1);
    // Three failed requests leave no entry behind, not even a null one.
    EXPECT_EQ(MysteryLookup::CachedCount(), 0u);

    platform::async::CancellationTokenSource source;
    // Cancelled before the request is made. The document is complete and would load, so the null
    // result can come only from the token, and a cancelled load must not fill the cache.
    source.Cancel();
    battle.documents.texts["Common/Late"] = Doc(R"({"id": "a", "$type": "MREffNoneNode"})", "a", "{}", "Late");
    EXPECT_EQ(Request("Late", source.Token()), nullptr);
    EXPECT_EQ(MysteryLookup::CachedCount(), 0u);
}

// Reads the real event files from the source tree. A file that cannot be opened gives an empty
// text and no exception, so the tests check the definition before they use it.
std::string ReadContent(const std::string& code) {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/Common/" + code + ".json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SampleMysteriesTest, TheFountainOffersAGatedComboAndItsHeals) {
    mysterytest::CombatBindings bindings;
    MysteryBattle battle;
    const Loaded loaded = Load(ReadContent("Fountain"), "Fountain");
    ASSERT_NE(loaded.definition, nullptr) << (loaded.errors.empty() ? "" : loaded.errors.front());
    EXPECT_TRUE(loaded.warnings.empty());
    const MysteryDefinition& d = *loaded.definition;
    EXPECT_TRUE(d.EnterOnce);
    EXPECT_EQ(d.MapEnvMode, MapEnvMode::LightsOff);
    auto* choice = dynamic_cast<MRChoiceNode*>(d.Root->FirstChild());
    ASSERT_NE(choice, nullptr);
    const auto options = choice->Children();
    // The size is asserted before options[1] is read. The test depends on the order in the content
    // file: the gated option has to stay second of three.
    ASSERT_EQ(options.size(), 3u);
    auto* gate = dynamic_cast<MRConditionNode*>(options[1]);
    ASSERT_NE(gate, nullptr);
    Creature& hero = battle.AddHero();
    // The gate is closed at 40 percent and open at full HP, so the option that costs HP is not
    // offered to a player who is already low.
    hero.SetCurrentHp(hero.MaxHp() * 0.4f);
    EXPECT_FALSE(gate->Evaluate(&battle));
    hero.SetCurrentHp(hero.MaxHp());
    EXPECT_TRUE(gate->Evaluate(&battle));
    auto* combo = dynamic_cast<MRComboNode*>(gate->FirstChild());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->Description(&battle), "Code.MysteryEffect.HpCost\nCode.MysteryEffect.Heal");
}

TEST(SampleMysteriesTest, TheWanderersFortuneIsTheSameForTheSameVisit) {
    const Loaded loaded = Load(ReadContent("Wanderer"), "Wanderer");
    ASSERT_NE(loaded.definition, nullptr) << (loaded.errors.empty() ? "" : loaded.errors.front());
    auto* fortune = dynamic_cast<MRRandomNode*>(loaded.definition->Root->FirstChild());
    ASSERT_NE(fortune, nullptr);
    std::set<std::string> seen;
    // The eight seeds are fixed, so the picks are the same on every run and the check below cannot
    // fail by chance. They also depend on the random node's place in the file: moving it in the
    // node list changes its stream and may change which fortunes come up.
    for (int32_t visit = 0; visit < 8; ++visit) {
        const int32_t seed = MysteryRoomSeed::Compute(visit, 12345, "Wanderer");
        MRNode* picked = fortune->Pick(seed);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(fortune->Pick(MysteryRoomSeed::Compute(visit, 12345, "Wanderer")), picked);
        seen.insert(picked->NodeId());
    }
    // Over several visits both fortunes come up.
    EXPECT_EQ(seen, (std::set<std::string>{"bad_news", "good_news"}));
}

}  // namespace
}  // namespace cb::domain
