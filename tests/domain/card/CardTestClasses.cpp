// Behaviour classes of the card tests only, and the helpers of CardTestDoubles.h.
#include "CardTestClasses.h"

#include "domain/card/Card.h"
#include "tables/behavior/BehaviorClassBuilder.h"

namespace cb::domain::testing {

using ::cb::tables::BehaviorClassBuilder;
using ::cb::tables::BehaviorClassInfo;

}  // namespace cb::domain::testing

namespace cb::tables {
namespace detail {
// Lets a ReadTally member be bound with Field like a plain number: in JSON it is just an Int32,
// with no object around it. It has to be declared before the StaticClass bodies that bind "tally",
// because the language wants a specialization seen before the first use that would instantiate the
// general template.
template <>
struct FieldCodec<::cb::domain::testing::ReadTally> {
    static constexpr BehaviorFieldKind Kind = BehaviorFieldKind::Int32;
    static BehaviorJson Write(const ::cb::domain::testing::ReadTally& v) { return v.value; }
    static void Read(::cb::domain::testing::ReadTally& v, const BehaviorJson& j, BehaviorReadContext& ctx, const std::string& path) {
        // Counted before the value is parsed, so a cell with a bad value still counts as one read.
        // Copying a ReadTally never comes through here, which is why the count tells reading apart
        // from copying.
        ++::cb::domain::testing::ReadTally::Reads();
        v.value = ReadInteger<int32_t>(j, ctx, path);
    }
};
}  // namespace detail

// Pairs the enum's member names with their numbers for the "phase" field. The numbers are not
// consecutive: they run from 0 to 6 and then jump to 80, 90, 98 and 99, so a position in this
// table is not a member's value.
template <>
struct BehaviorEnumNames<::cb::domain::AutoPhase> {
    static std::span<const SheetEnumMember> Members() {
        // Must be static, since the returned span only points at the array and would dangle once
        // the call ended.
        static const SheetEnumMember members[] = {{"Resource", 0}, {"DrawUp", 1}, {"Dispel", 2}, {"Amplify", 3},
                                                  {"Attack", 4},   {"Threshold", 5}, {"Defend", 6}, {"Dump", 80},
                                                  {"Last", 90},    {"Never", 98},    {"None", 99}};
        return members;
    }
};
// Here None is 0, while None of AutoPhase above is 99, so the two tables can't share an assumption
// about the default.
template <>
struct BehaviorEnumNames<::cb::domain::CardMotionType> {
    static std::span<const SheetEnumMember> Members() {
        static const SheetEnumMember members[] = {{"None", 0}, {"Buff", 1}, {"Guard", 2}};
        return members;
    }
};
}  // namespace cb::tables

namespace cb::domain::testing {

// Binds each JSON key to a member, once, on the first call. The key "_conditions" goes to
// conditions_, which this class inherits rather than declares, so a recording behaviour can carry
// conditions too.
const BehaviorClassInfo& CardBhTestRecord::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CardBhTestRecord>("CardBhTestRecord")
                                              .Root(CardBehavior::StaticRoot())
                                              .Field("tag", &CardBhTestRecord::tag)
                                              .Field("phase", &CardBhTestRecord::phase)
                                              .Field("motion", &CardBhTestRecord::motion)
                                              .Field("hits", &CardBhTestRecord::hits)
                                              .Field("ramp", &CardBhTestRecord::ramp)
                                              .Field("_conditions", &CardBhTestRecord::conditions_)
                                              .Build();
    return info;
}

void CardBhTestRecord::OnQueued(const CardBehaviorContext& context) {
    // With tag "a" and Repeat 2 the entry is "queued:a:2". Tests match these strings exactly, so a
    // change of format here breaks them.
    Journal().push_back("queued:" + tag + ":" + std::to_string(context.Repeat));
}

::cb::platform::async::Task<void> CardBhTestRecord::ExecuteAsync(CardBehaviorContext context, ::cb::platform::async::CancellationToken) {
    // Logs the number of targets, not who they are: tag "a" with three targets gives "run:a:3".
    // The entry is written during the call itself and the task comes back already completed, so
    // nobody has to await it to see the entry.
    Journal().push_back("run:" + tag + ":" + std::to_string(context.TargetList().size()));
    return ::cb::platform::async::Task<void>::CompletedTask();
}

void CardBhTestRecord::OnEnd(Card&, IBattleContext*) { Journal().push_back("end:" + tag); }

void CardBhTestRecord::OnHandCardMode(Card&, HandCardMode mode, IBattleContext*) {
    Journal().push_back("mode:" + tag + ":" + std::string(ToString(mode)));
}

void CardBhTestRecord::AddEstimate(CardEffectEstimate& estimate, const Card&, IBattleContext*) const {
    // Adds to the estimate instead of setting it, so several behaviours on one card sum up. Two
    // records with hits 2 and 3 raise HitCount by 5 and ShieldGain by 2, as the shield part is a
    // fixed 1 for each.
    estimate.HitCount += hits;
    estimate.ShieldGain += 1;
}

// One counter for the whole process, shared by CardBhTestTally and CardBhTestShared. Nothing here
// resets it, so a test should compare the count before and after, or set it through the returned
// reference.
int& ReadTally::Reads() {
    static int reads = 0;
    return reads;
}

const BehaviorClassInfo& CardBhTestTally::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CardBhTestTally>("CardBhTestTally")
                                              .Root(CardBehavior::StaticRoot())
                                              .Field("tally", &CardBhTestTally::tally)
                                              .Build();
    return info;
}

// Differs from CardBhTestTally in that the class answers true to KeepsNoInstanceState. With the
// same kind of "tally" field in both, a test can compare how often each one's cell is read.
const BehaviorClassInfo& CardBhTestShared::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CardBhTestShared>("CardBhTestShared")
                                              .Root(CardBehavior::StaticRoot())
                                              .Field("tally", &CardBhTestShared::tally)
                                              .Field("ramp", &CardBhTestShared::ramp)
                                              .Build();
    return info;
}

// Only the count and the verb come from JSON; the selection mode is fixed to UpTo in the class.
const BehaviorClassInfo& CardBhTestSelect::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CardBhTestSelect>("CardBhTestSelect")
                                              .Root(CardBehavior::StaticRoot())
                                              .Field("count", &CardBhTestSelect::count)
                                              .Field("verb", &CardBhTestSelect::verb)
                                              .Build();
    return info;
}

// The flags name refusals: each check returns the negation of its flag, so "usable": true makes
// IsUsableCheck return false. All four start false, which lets every check pass.
const BehaviorClassInfo& CKeyTestVeto::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CKeyTestVeto>("CKeyTestVeto")
                                              .Root(CardKeyword::StaticRoot())
                                              .Field("execute", &CKeyTestVeto::execute)
                                              .Field("usable", &CKeyTestVeto::usable)
                                              .Field("cemetery", &CKeyTestVeto::cemetery)
                                              .Field("removeAll", &CKeyTestVeto::removeAll)
                                              .Build();
    return info;
}

// The entry has no tag, so two of these keywords on one card leave two identical entries, told
// apart only by position.
void CKeyTestVeto::OnKeywordExecute(Card&, IHandCard*, IBattleContext*) { Journal().push_back("veto:execute"); }

// IsMet returns met as it stands and FailureText returns text without resolving it, so a test sees
// the very string it wrote. The condition starts out met.
const BehaviorClassInfo& CUConTestFlag::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<CUConTestFlag>("CUConTestFlag")
                                              .Root(CardUseCondition::StaticRoot())
                                              .Field("met", &CUConTestFlag::met)
                                              .Field("text", &CUConTestFlag::text)
                                              .Build();
    return info;
}

const BehaviorClassInfo& BhCdTestFlag::StaticClass() {
    static const BehaviorClassInfo info = BehaviorClassBuilder<BhCdTestFlag>("BhCdTestFlag")
                                              .Root(BehaviorCondition::StaticRoot())
                                              .Field("pass", &BhCdTestFlag::pass)
                                              .Build();
    return info;
}

::cb::tables::BehaviorTypeRegistry& TestRegistry() {
    static ::cb::tables::BehaviorTypeRegistry registry;
    // The static flag makes the registration run once, on the first call; later calls skip
    // straight to the return. It has to stay below registry, which the lambda fills and which must
    // exist by then.
    static const bool filled = [] {
        RegisterCardBehaviors(registry);
        // A new test class needs its own line here besides its StaticClass.
        registry.Register(CardBhTestRecord::StaticClass());
        registry.Register(CardBhTestSelect::StaticClass());
        registry.Register(CardBhTestTally::StaticClass());
        registry.Register(CardBhTestShared::StaticClass());
        registry.Register(CUConTestFlag::StaticClass());
        registry.Register(CKeyTestVeto::StaticClass());
        registry.Register(BhCdTestFlag::StaticClass());
        return true;
    }();
    (void)filled;
    return registry;
}

// One list for the process, written by the recording behaviours and by CKeyTestVeto alike, so
// their entries interleave in call order. The reference is mutable, so a test can clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

::cb::tables::Card_AbilityRow AbilityRow(std::string code, int32_t level, int32_t cost, std::string execute) {
    ::cb::tables::Card_AbilityRow row{};
    // Ids follow the level, so level 0 gets Id 1. They are unique among the levels of one code,
    // but rows of two codes can share an Id.
    row.Id = level + 1;
    row.CardCode = std::move(code);
    row.Level = level;
    row.Cost = cost;
    row.ExecuteBehaviors = std::move(execute);
    row.ZoomHoldTime = 0.8f;
    return row;
}

::cb::tables::CardRow CardRowOf(std::string code) {
    ::cb::tables::CardRow row{};
    row.Id = 7;
    row.CardCode = std::move(code);
    return row;
}

std::unique_ptr<Card> MakeCard(std::string code, std::vector<::cb::tables::Card_AbilityRow> rows) {
    // Passes code without moving it, because it is needed again for the card row below.
    auto abilities = CardAbility::Select(code, rows);
    // The card gets a bare pointer to the registry, which works because the registry is a static
    // that outlives the test's cards.
    return std::make_unique<Card>(CardRowOf(code), std::move(abilities), TextResolver{}, &TestRegistry());
}

}  // namespace cb::domain::testing
