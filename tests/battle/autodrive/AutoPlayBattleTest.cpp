// Whole battles played by the auto-play driver against the shipped sample enemies, through the
// real loop, handlers, card table and enemy graphs; and the driver's presentation cut short.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "battle/autodrive/AutoPlayCapture.h"
#include "battle/autoplay/AutoPlayPlanner.h"
#include "battle/queue/GameBattleHandler.h"
#include "battle/table/KeptBattleLists.h"
#include "catalog/lookup/ISpecCatalogSource.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecLookup.h"
#include "domain/card/Card.h"
#include "domain/card/CardEffectEstimate.h"
#include "domain/card/CardKeywords.h"
#include "domain/card/CardModifier.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureDamageCalculator.h"
#include "domain/creature/DamageContext.h"
#include "domain/creature/DamageResolution.h"
#include "domain/relic/Relics.h"
#include "managers/behaviors/GameBehaviors.h"
#include "platform/base/Log.h"
#include "support/SourceTree.h"
#include "tests/fixtures/AutoPlayBattleFixture.h"

namespace cb::battle {
namespace {

// A relic that multiplies the hero's hits by half again.
tables::RelicsRow HalfAgainRelicRow(int32_t id, const char* code) {
    tables::RelicsRow row{};
    row.Id = id;
    row.CodeName = code;
    row.DamageModifierBehaviors = R"([{"multiplier":50}])";
    return row;
}

TEST(AutoPlayCapture, TriangularStacks) {
    struct Case { int32_t stacks, terms, expected; };
    for (const Case& c : {Case{3, 5, 6}, Case{7, 5, 25}, Case{1, 5, 1}, Case{0, 5, 0}, Case{-2, 5, 0}, Case{4, 0, 0},
                          Case{4, 1, 4}}) {
        EXPECT_EQ(AutoPlayCapture::TriangularStacks(c.stacks, c.terms), c.expected) << c.stacks << "/" << c.terms;
    }
}

TEST(AutoPlayCapture, TargetKinds) {
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::AllTarget), AutoTargetKind::All);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::OneTarget), AutoTargetKind::Single);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::Player), AutoTargetKind::SelfOnly);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::OneAlly), AutoTargetKind::Ally);
    EXPECT_EQ(AutoPlayCapture::ToTargetKind(tables::CardTargetType::Instance), AutoTargetKind::SelfOnly);
}

class BuffTables final : public catalog::ISpecCatalogSource {
public:
    // Vulnerability, damage over time and a power buff at the given values.
    explicit BuffTables(float value) { Build(value); }
    // The same lookup built again over new tables of these values.
    void Build(float value) {
        (void)managers::GameBehaviors::Register(tables::BehaviorTypeRegistry::Shared());
        tables::SpecRowSet rows;
        const auto add = [&](int32_t id, const char* code, const std::string& behavior) {
            tables::BuffRow row{};
            row.Id = id;
            row.CodeName = code;
            row.Behavior = behavior;
            rows.Buff.push_back(row);
        };
        const std::string v = std::to_string(value);
        add(1, "Exposed", R"({"$type": "BuffBhVulnerable", "damageIncrease": )" + v + "}");
        add(2, "Poison", R"({"$type": "BuffBhDotDamage", "damagePercent": )" + v + "}");
        add(3, "Might", R"({"$type": "BuffBhStat", "statCode": "Power", "stackValue": )" + v + "}");
        lookup.Build(tables::SpecTables::Build(std::move(rows)));
    }
    tables::SpecDataManager* Spec() override { return nullptr; }
    catalog::SpecLookup* Lookup() override { return &lookup; }
    bool IsLoaded() const override { return true; }
    catalog::SpecLookup lookup;
};

// The remembered answer is the fresh one for every buff, stack count and side, asked in any
// order, and follows the tables when others are bound and when the bound lookup is built again
// over other tables.
TEST(AutoPlayCapture, RememberedBuffEffectsAnswerAsFreshOnes) {
    struct Case { const char* code; int32_t stacks; bool enemy; };
    const std::vector<Case> cases{{"Exposed", 1, true},  {"Exposed", 1, false}, {"Poison", 2, true}, {"Poison", 3, true},
                                  {"Might", 2, false},   {"Might", 3, false},   {"Might", 2, true},  {"Nothing", 1, true},
                                  {"Exposed", 0, true},  {"", 2, true}};
    const auto estimateOf = [](const Case& c) {
        domain::CardEffectEstimate e;
        e.BuffCode = c.code;
        e.BuffStacks = c.stacks;
        e.BuffTargetsEnemy = c.enemy;
        return e;
    };
    const auto same = [](const AutoPlayCapture::BuffEffect& a, const AutoPlayCapture::BuffEffect& b) {
        return a.PowerGain == b.PowerGain && a.Vulnerable == b.Vulnerable && a.DotPercent == b.DotPercent;
    };
    AutoPlayCapture capture;
    BuffTables first(20), second(35);
    bool anyMoved = false;
    // The last two: the first lookup rebuilt in place, then rebuilt again (its old tables freed).
    const std::vector<std::pair<BuffTables*, float>> steps{{&first, 0}, {&second, 0}, {&first, 0}, {&first, 50},
                                                           {&first, 65}};
    for (const auto& [tables, rebuiltAt] : steps) {
        if (rebuiltAt != 0) tables->Build(rebuiltAt);
        catalog::SpecCatalog::Bind(tables);
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < cases.size(); ++i) {
                const Case& c = cases[round == 0 ? i : cases.size() - 1 - i];
                const auto fresh = AutoPlayCapture::ResolveBuffEffect(estimateOf(c));
                EXPECT_TRUE(same(capture.KnownBuffEffectOf(estimateOf(c)), fresh)) << c.code << " x" << c.stacks;
                anyMoved = anyMoved || fresh.PowerGain != 0 || fresh.Vulnerable != 0 || fresh.DotPercent != 0;
            }
        }
    }
    catalog::SpecCatalog::Bind(nullptr);
    EXPECT_TRUE(anyMoved);  // the tables were read at all
}

// A figure truncates toward zero; NaN reads as 0 and anything at or past an end of int32 as
// that end, the lower end itself and the last floats inside each end included.
TEST(AutoPlayCapture, FiguresTruncateTowardZeroAndSaturate) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const float inf = std::numeric_limits<float>::infinity();
    const float belowTop = std::nextafter(2147483648.0f, 0.0f);  // 2^31 - 128
    struct Case { float value; int32_t expected; };
    for (const Case& c : {Case{0.0f, 0}, Case{-0.0f, 0}, Case{12.9f, 12}, Case{-12.9f, -12}, Case{0.99f, 0},
                          Case{-0.99f, 0}, Case{1e-30f, 0}, Case{belowTop, 2147483520}, Case{-belowTop, -2147483520},
                          Case{2147483648.0f, kMax}, Case{-2147483648.0f, kMin}, Case{3e9f, kMax}, Case{-3e9f, kMin},
                          Case{inf, kMax}, Case{-inf, kMin}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
                          Case{-std::numeric_limits<float>::quiet_NaN(), 0}}) {
        EXPECT_EQ(AutoPlayCapture::TruncateFigure(c.value), c.expected) << c.value;
    }
}

// No creature, or one that has not spawned and so has no stats yet, reads as nothing: the reads
// never reach for a stat that is not there.
TEST(AutoPlayCapture, ACreatureWithoutStatsReadsAsNothing) {
    EXPECT_EQ(AutoPlayCapture::ReadCurrentHp(nullptr), 0);
    EXPECT_EQ(AutoPlayCapture::ReadMaxHp(nullptr), 0);
    EXPECT_EQ(AutoPlayCapture::ReadShield(nullptr), 0);
    const domain::Creature unspawned;
    ASSERT_EQ(unspawned.GetStats(), nullptr);
    EXPECT_EQ(AutoPlayCapture::ReadMaxHp(&unspawned), 0);
    EXPECT_EQ(AutoPlayCapture::ReadShield(&unspawned), 0);
    const AutoPlayCapture::Vitals v = AutoPlayCapture::ReadVitals(unspawned);
    EXPECT_EQ(v.Hp, AutoPlayCapture::ReadCurrentHp(&unspawned));
    EXPECT_EQ(v.MaxHp, 0);
    EXPECT_EQ(v.Shield, 0);
}

TEST(AutoPlayController, RefusesToBeMadeWithoutItsPorts) {
    EXPECT_THROW(AutoPlayController(AutoPlayPorts{}), std::invalid_argument);
}

// A capture's list as a vector, for a comparison that prints both sides when they differ.
template <class T>
std::vector<T> Listed(std::span<T const> list) {
    return {list.begin(), list.end()};
}

using test::AutoPlayBattleFixture;
using test::RecordingStage;
using test::Result;

class AutoPlayBattleTest : public ::testing::Test, public AutoPlayBattleFixture {
protected:
    AutoPlayBattleTest() : AutoPlayBattleFixture(cb::testsupport::SourceDir() + "/content") {}
};

TEST_F(AutoPlayBattleTest, AutoPlayedBattlesEndAndReplayFromTheirSeed) {
    const std::vector<std::pair<std::string, float>> rooms[] = {
        {{"Slime", 80}},
        {{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}},
    };
    for (const auto& room : rooms) {
        for (int32_t seed : {1, 2, 3}) {
            SCOPED_TRACE(room.size() * 100 + static_cast<size_t>(seed));
            const Result first = Fight(room, seed);
            const Result again = Fight(room, seed);
            EXPECT_EQ(first.hang, "");
            EXPECT_TRUE(first.end == run::HeadlessBattleEnd::Victory || first.end == run::HeadlessBattleEnd::Defeat)
                << run::ToString(first.end);
            EXPECT_GT(first.plays, 0);
            EXPECT_EQ(first.hash, again.hash);
            EXPECT_EQ(first.plays, again.plays);
        }
    }
}

// Fixed traces: a change to what the driver captures, plans or plays shows up here, where the
// replay tests above would still agree with themselves.
TEST_F(AutoPlayBattleTest, SampleBattlesKeepTheirTraces) {
    const std::vector<std::pair<std::string, float>> one{{"Slime", 80}};
    const std::vector<std::pair<std::string, float>> three{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    struct Case {
        const std::vector<std::pair<std::string, float>>* room;
        int32_t seed;
        int64_t plays, decisions;
        uint64_t hash;
    };
    const Case cases[] = {
        {&one, 1, 12, 13, 0x1d88565488843e64ull},   {&one, 7, 12, 13, 0x1d88565488843e64ull},
        {&three, 1, 29, 32, 0x64834c708033cebaull}, {&three, 2, 29, 32, 0x1e1282045a015ef1ull},
        {&three, 9, 32, 35, 0xb934260d36b909a3ull},
    };
    for (const Case& c : cases) {
        const Result r = Fight(*c.room, c.seed);
        EXPECT_EQ(r.plays, c.plays) << c.room->size() << "/" << c.seed;
        EXPECT_EQ(r.decisions, c.decisions) << c.room->size() << "/" << c.seed;
        EXPECT_EQ(r.hash, c.hash) << c.room->size() << "/" << c.seed;
    }
}

TEST_F(AutoPlayBattleTest, ABattleDoesNotDependOnTheBattlesBeforeIt) {
    const std::vector<std::pair<std::string, float>> room{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    std::vector<uint64_t> forward, backward;
    for (int32_t seed = 1; seed <= 6; ++seed) forward.push_back(Fight(room, seed).hash);
    for (int32_t seed = 6; seed >= 1; --seed) backward.insert(backward.begin(), Fight(room, seed).hash);
    EXPECT_EQ(forward, backward);
    // The seed matters: not every battle plays out the same.
    EXPECT_NE(std::count(forward.begin(), forward.end(), forward.front()), static_cast<std::ptrdiff_t>(forward.size()));
}

// Opens the hand selection just before every Cleave is executed, so the table refuses that play
// without anything the capture sees changing; the selection closes when the next card is shown
// or at the next frame, whichever comes first.
class RefusingStage final : public IAutoPlayStage {
public:
    void Present(HandCard&, float, float) override {
        if (table != nullptr && table->HandCardSelect().IsActive()) table->HandCardSelect().Hide();
    }
    void RestorePresentOrder(HandCard& card) override {
        if (table == nullptr || card.GetCard() == nullptr || card.GetCard()->CodeName().view() != "Cleave") return;
        // Refused at most twice, so a driver that retries shows it here instead of looping.
        if (++attempts[{context->BattleHandler()->TurnCount(), card.GetCard()}] > 2) return;
        table->HandCardSelect().Show(1, domain::HandSelectMode::Exact, &card, [](std::vector<HandCard*>) {}, [] {}, "");
    }
    void PresentOff(HandCard&) override {}
    void PointArrow(HandCard&, domain::Creature*) override {}
    void SweepArrow(HandCard&, domain::Creature*, domain::Creature*, float) override {}
    void HideArrow() override {}

    UICardHands* table = nullptr;
    run::HeadlessBattleContext* context = nullptr;
    std::map<std::pair<int32_t, const domain::Card*>, int32_t> attempts;  // (turn, card) -> tries
};

TEST_F(AutoPlayBattleTest, ARefusedCardIsNeverRetriedThatTurn) {
    const std::vector<std::pair<std::string, float>> room{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}};
    for (int32_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        RefusingStage refusing;
        stage = &refusing;
        onStart = [&](run::HeadlessBattleContext& context) {
            refusing.table = &context.CardTable();
            refusing.context = &context;
            // Nobody answers the selection: it stays open until the stage closes it.
            context.CardTable().HandCardSelect().SetChooser(nullptr);
        };
        const Subscription closer = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
            if (refusing.table != nullptr && refusing.table->HandCardSelect().IsActive()) refusing.table->HandCardSelect().Hide();
        });
        // One Cleave, so a retry could only be of the same card.
        const Result r = Fight(room, seed, nullptr, {"Strike", "Jab", "Cleave", "Strike", "Jab", "Strike", "Jab", "Strike", "Jab", "Strike"});
        EXPECT_EQ(r.hang, "");
        EXPECT_TRUE(r.end == run::HeadlessBattleEnd::Victory || r.end == run::HeadlessBattleEnd::Defeat) << run::ToString(r.end);
        ASSERT_FALSE(refusing.attempts.empty());  // Cleave was wanted, and refused
        for (const auto& [key, tries] : refusing.attempts) EXPECT_EQ(tries, 1) << "turn " << key.first;
        EXPECT_GT(r.plays, 0);  // the other cards still play
    }
    stage = nullptr;
    onStart = nullptr;
}

// At every play of a battle (the hand shrinking and growing again turn by turn), a capture kept
// from play to play answers exactly as a new one: nothing of an earlier, larger hand lingers.
class CapturingStage final : public IAutoPlayStage {
public:
    void Present(HandCard&, float, float) override {
        const std::set<const domain::Card*> none;
        AutoPlayCapture fresh;
        const BattleSnapshot& a = kept.Capture(*context, *table, none);
        const BattleSnapshot& b = fresh.Capture(*context, *table, none);
        ++captures;
        largest = std::max(largest, kept.Candidates().size());
        smallest = std::min(smallest, kept.Candidates().size());
        EXPECT_EQ(Listed(kept.Map()), Listed(fresh.Map()));
        ASSERT_EQ(kept.Candidates().size(), fresh.Candidates().size());
        for (size_t i = 0; i < kept.Candidates().size(); ++i) {
            const auto& x = kept.Candidates()[i];
            const auto& y = fresh.Candidates()[i];
            EXPECT_EQ(x.Card, y.Card);
            EXPECT_EQ(x.Cost, y.Cost);
            EXPECT_EQ(x.Estimate->RawDamagePerHit, y.Estimate->RawDamagePerHit);
            EXPECT_EQ(x.Estimate->HitCount, y.Estimate->HitCount);
            // The estimate each capture points at is the one the card gives when asked afresh.
            const domain::CardEffectEstimate now = x.Card->GetAutoEstimate(context);
            const auto fields = [](const domain::CardEffectEstimate& e) {
                return std::tie(e.RawDamagePerHit, e.HitCount, e.ShieldGain, e.ManaGain, e.BuffCode, e.BuffStacks,
                                e.BuffTargetsEnemy, e.HealAmount, e.SelfDamage, e.DrawCount, e.DispelBuffCode);
            };
            EXPECT_EQ(fields(*x.Estimate), fields(now));
            EXPECT_EQ(fields(*y.Estimate), fields(now));
        }
        ASSERT_EQ(a.Hand.size(), b.Hand.size());
        for (size_t i = 0; i < a.Hand.size(); ++i) {
            EXPECT_EQ(a.Hand[i].HandIndex, b.Hand[i].HandIndex);
            EXPECT_EQ(a.Hand[i].Cost, b.Hand[i].Cost);
            EXPECT_EQ(a.Hand[i].Effective, b.Hand[i].Effective);
        }
    }

    UICardHands* table = nullptr;
    run::HeadlessBattleContext* context = nullptr;
    AutoPlayCapture kept;
    int32_t captures = 0;
    size_t largest = 0, smallest = SIZE_MAX;
};

TEST_F(AutoPlayBattleTest, AKeptCaptureAnswersAsANewOneAtEveryPlay) {
    CapturingStage capturing;
    stage = &capturing;
    onStart = [&](run::HeadlessBattleContext& context) {
        capturing.table = &context.CardTable();
        capturing.context = &context;
    };
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 3);
    EXPECT_EQ(r.hang, "");
    EXPECT_EQ(capturing.captures, r.plays);
    EXPECT_LT(capturing.smallest, capturing.largest);  // the hand did shrink between captures
    stage = nullptr;
    onStart = nullptr;
}

// Every figure of a hand entry, so a comparison names the entry whatever field differs.
auto EntryFields(const CardSnapshot& c) {
    return std::tuple(c.HandIndex, c.Cost, static_cast<int>(c.Phase), static_cast<int>(c.TargetKind), c.Effective,
                      c.HitCount, c.Continuous, c.ShieldGain, c.ManaGain, c.PowerGain, c.TargetVulnerable, c.HealAmount,
                      c.DrawCount, c.DispelStacks, c.SelfDamage, c.PurgesDeck, c.PreferredTarget, c.TargetDotPercent,
                      c.WorksWhileHeld);
}

// A capture kept from play to play (and from battle to battle) against a new one, field by field,
// at every play and again right after one of the inputs of the hand's entries was changed: a
// card's cost, its level, its target type, a modifier gained or lost, a relic multiplying the
// player's hits gained. The cards played (from wherever they sit in the hand) and drawn between
// plays move the rest.
class ChangingStage final : public IAutoPlayStage {
public:
    enum class Change { None, Cost, Level, TargetType, Modifier, Relic };

    void Present(HandCard&, float, float) override {
        Compare("between plays");
        const std::vector<domain::IHandCard*>& held = table->Sort().HandCards();
        std::vector<domain::Card*> cards;
        for (domain::IHandCard* h : held) {
            if (h != nullptr && h->GetCard() != nullptr) cards.push_back(h->GetCard());
        }
        if (cards.empty()) return;
        // The card in the middle of the hand, so entries on either side of it are kept.
        domain::Card& card = *cards[cards.size() / 2];
        const Change change = kChanges[static_cast<size_t>(presents++) % std::size(kChanges)];
        switch (change) {
            case Change::None: break;
            case Change::Cost: card.SetDiscount(card.Discount() + 1); break;
            // Every held card's, so a card whose estimate is its own (of a target type of its own)
            // changes level too.
            case Change::Level:
                for (domain::Card* c : cards) c->SetEnhance(c->Enhance() + 1);
                break;
            case Change::TargetType:
                for (domain::Card* c : cards) {
                    c->SetTargetTypeOverride(c->TargetType() == tables::CardTargetType::AllTarget
                                                 ? tables::CardTargetType::OneTarget
                                                 : tables::CardTargetType::AllTarget);
                }
                break;
            case Change::Modifier: {
                domain::CardModifier modifier;
                modifier.DamageBonus = 0.5f;
                if (card.HasModifiers()) card.RemoveModifier(this);
                else card.ApplyModifier(this, modifier);
                break;
            }
            case Change::Relic:
                if (relicsGained == 0) {
                    ASSERT_NE(context->GameUserData()->AddRelics(relic), nullptr);
                    ++relicsGained;
                }
                break;
        }
        ++changed[change];
        Compare(change == Change::None ? "again" : "after a change");
    }

    void Compare(const char* when) {
        const std::set<const domain::Card*> none;
        AutoPlayCapture fresh;
        const BattleSnapshot& a = kept.Capture(*context, *table, none);
        const BattleSnapshot& b = fresh.Capture(*context, *table, none);
        ++captures;
        EXPECT_EQ(Listed(kept.Map()), Listed(fresh.Map())) << when;
        ASSERT_EQ(a.Hand.size(), b.Hand.size()) << when;
        for (size_t i = 0; i < a.Hand.size(); ++i) EXPECT_EQ(EntryFields(a.Hand[i]), EntryFields(b.Hand[i])) << when << ", entry " << i;
        ASSERT_EQ(kept.Candidates().size(), fresh.Candidates().size()) << when;
        for (size_t i = 0; i < kept.Candidates().size(); ++i) {
            const auto& x = kept.Candidates()[i];
            const auto& y = fresh.Candidates()[i];
            EXPECT_EQ(std::tie(x.Hand, x.Card, x.Estimate, x.Phase, x.Cost, x.TargetKind, x.PurgesDeck, x.WorksWhileHeld),
                      std::tie(y.Hand, y.Card, y.Estimate, y.Phase, y.Cost, y.TargetKind, y.PurgesDeck, y.WorksWhileHeld))
                << when << ", candidate " << i;
        }
        EXPECT_EQ(std::tie(a.Player.Mana, a.Player.Hp, a.Player.MaxHp, a.Player.Shield, a.Player.IncomingDamage),
                  std::tie(b.Player.Mana, b.Player.Hp, b.Player.MaxHp, b.Player.Shield, b.Player.IncomingDamage))
            << when;
        ASSERT_EQ(a.Enemies.size(), b.Enemies.size()) << when;
        for (size_t i = 0; i < a.Enemies.size(); ++i) {
            const auto& x = a.Enemies[i];
            const auto& y = b.Enemies[i];
            EXPECT_EQ(std::tie(x.Index, x.Hp, x.Shield, x.Threat), std::tie(y.Index, y.Hp, y.Shield, y.Threat)) << when;
        }
        largest = std::max(largest, a.Hand.size());
        smallest = std::min(smallest, a.Hand.size());
    }

    static constexpr Change kChanges[] = {Change::None,  Change::Cost,  Change::Modifier, Change::TargetType,
                                          Change::Level, Change::Relic, Change::None,     Change::Modifier};
    UICardHands* table = nullptr;
    run::HeadlessBattleContext* context = nullptr;
    domain::Relics relic{HalfAgainRelicRow(901, "Whetstone")};
    AutoPlayCapture kept;
    int32_t presents = 0;
    int32_t captures = 0;
    int32_t relicsGained = 0;
    std::map<Change, int32_t> changed;
    size_t largest = 0, smallest = SIZE_MAX;
};

TEST_F(AutoPlayBattleTest, AKeptCaptureAnswersAsANewOneAcrossBattlesAndChanges) {
    struct Case {
        std::vector<const char*> deck;
        int32_t seed;
    };
    const Case cases[] = {
        {{"Strike", "Jab", "Cleave", "Lunge", "Jab"}, 1},
        {{"Lunge"}, 2},
        {{"Cleave", "Lunge", "Strike"}, 3},
        {{"Strike", "Jab", "Lunge", "Jab", "Cleave", "Strike", "Jab"}, 4},
    };
    ChangingStage changing;
    stage = &changing;
    onStart = [&](run::HeadlessBattleContext& context) {
        changing.table = &context.CardTable();
        changing.context = &context;
        changing.relicsGained = 0;
    };
    for (const Case& c : cases) {
        const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, c.seed, nullptr, c.deck);
        EXPECT_EQ(r.hang, "") << c.seed;
        EXPECT_GT(r.plays, 0) << c.seed;
    }
    using Change = ChangingStage::Change;
    for (const Change change : {Change::Cost, Change::Level, Change::TargetType, Change::Modifier, Change::Relic}) {
        EXPECT_GT(changing.changed[change], 0) << static_cast<int>(change);
    }
    EXPECT_LT(changing.smallest, changing.largest);  // the hand did shrink and grow between captures
    stage = nullptr;
    onStart = nullptr;
}

// At every play, each offered card's damage is the damage path's own answer for a hit of the
// caster on the first enemy: for a card without modifiers as for one whose modifiers multiply
// it, and for one whose modifier was just taken off again.
class DamageCheckingStage final : public IAutoPlayStage {
public:
    void Present(HandCard&, float, float) override {
        ++presents;
        // From the battle's second play on, the run holds a relic multiplying the hero's hits.
        if (++battlePresents == 2) {
            ASSERT_NE(context->GameUserData()->AddRelics(relic), nullptr);
            ++relicsGained;
        }
        for (domain::IHandCard* held : table->Sort().HandCards()) {
            domain::Card* card = held != nullptr ? held->GetCard() : nullptr;
            if (card == nullptr) continue;
            const std::string_view code = card->CodeName().view();
            // A Strike's bonus goes on and off from play to play; a Cleave keeps an
            // unconditioned multiplier; a Jab never has one.
            domain::CardModifier modifier;
            if (code == "Strike") {
                modifier.DamageBonus = 0.5f;
                if (presents % 2 == 0) card->ApplyModifier(this, modifier);
                else card->RemoveModifier(this);
            } else if (code == "Cleave") {
                modifier.ConditionalMultiplier = 0.25f;
                card->ApplyModifier(this, modifier);
            }
        }
        const BattleSnapshot& s = kept.Capture(*context, *table, {});
        ASSERT_EQ(s.Hand.size(), kept.Map().size());
        for (const CardSnapshot& c : s.Hand) {
            domain::Card* card = kept.Map()[static_cast<size_t>(c.HandIndex)]->GetCard();
            const float raw = card->GetAutoEstimate(context).RawDamagePerHit;
            if (raw <= 0) continue;
            domain::DamageContext hit;
            hit.Attacker = context->Caster();
            hit.Target = kept.Enemies().empty() ? nullptr : kept.Enemies()[0];
            hit.Card = card;
            hit.Ctx = context;
            hit.DamageValue = raw;
            const float expected = domain::DamageResolution::ResolveEffective(hit);
            EXPECT_EQ(c.Effective, expected) << card->CodeName().view() << " at play " << presents;
            ++(card->HasModifiers() ? multiplied : plain);
            if (card->HasModifiers() && expected != raw) ++changed;
            if (!card->HasModifiers() && expected != raw) ++relicChanged;
        }
    }

    UICardHands* table = nullptr;
    run::HeadlessBattleContext* context = nullptr;
    domain::Relics relic{HalfAgainRelicRow(902, "Hone")};
    AutoPlayCapture kept;
    int32_t presents = 0;
    int32_t battlePresents = 0;  // of the battle under way
    int32_t relicsGained = 0;
    // relicChanged: a card without modifiers whose damage the relic moved.
    int32_t plain = 0, multiplied = 0, changed = 0, relicChanged = 0;
};

TEST_F(AutoPlayBattleTest, EachOfferedCardsDamageIsTheDamagePathsAnswer) {
    DamageCheckingStage checking;
    stage = &checking;
    onStart = [&](run::HeadlessBattleContext& context) {
        checking.table = &context.CardTable();
        checking.context = &context;
        checking.battlePresents = 0;
    };
    for (int32_t seed : {1, 2}) {
        const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, seed);
        EXPECT_EQ(r.hang, "") << seed;
    }
    EXPECT_GT(checking.plain, 0);
    EXPECT_GT(checking.multiplied, 0);
    EXPECT_GT(checking.changed, 0);  // the modifiers did move the damage
    // A relic gained in the middle of a battle moves the next captures' damage of plain cards.
    EXPECT_EQ(checking.relicsGained, 2);
    EXPECT_GT(checking.relicChanged, 0);
    stage = nullptr;
    onStart = nullptr;
}

// Every play hands the table the targets its plan names, read of the capture's lists: an
// all-target card every enemy standing when it was presented, in the field's order, a
// one-target card exactly one of them (over the battles, not always the first), any other card
// none. The play's event comes after its hits: the standing enemies are read at its presentation.
TEST_F(AutoPlayBattleTest, EachPlayGoesToTheTargetsItsPlanNames) {
    struct StandingStage final : IAutoPlayStage {
        run::HeadlessBattleContext* battle = nullptr;
        std::vector<domain::Creature*> standing;
        void Present(HandCard&, float, float) override {
            standing.clear();
            for (domain::Creature* enemy : battle->AliveEnemies()) {
                if (enemy != nullptr && enemy->IsAlive()) standing.push_back(enemy);
            }
        }
    } presenting;
    stage = &presenting;
    std::vector<Subscription> watching;
    int32_t allPlays = 0, singlePlays = 0, laterEnemyPlays = 0;
    onStart = [&](run::HeadlessBattleContext& context) {
        presenting.battle = &context;
        watching.push_back(context.CardTable().ExecuteHandler().OnHandsExecute().Subscribe(
            [&](domain::Card* card, std::span<domain::Creature* const> targets) {
                ASSERT_NE(card, nullptr);
                const std::vector<domain::Creature*>& standing = presenting.standing;
                const std::vector<domain::Creature*> got(targets.begin(), targets.end());
                SCOPED_TRACE(std::string(card->CodeName()));
                switch (card->TargetType()) {
                    case tables::CardTargetType::AllTarget:
                        ++allPlays;
                        EXPECT_EQ(got, standing);
                        break;
                    case tables::CardTargetType::OneTarget: {
                        ++singlePlays;
                        ASSERT_EQ(got.size(), 1u);
                        const auto at = std::find(standing.begin(), standing.end(), got.front());
                        ASSERT_NE(at, standing.end());
                        if (at != standing.begin()) ++laterEnemyPlays;
                        break;
                    }
                    default: EXPECT_TRUE(got.empty()); break;
                }
            }));
    };
    for (int32_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, seed);
        EXPECT_EQ(r.hang, "");
        watching.clear();
    }
    EXPECT_GT(allPlays, 0);
    EXPECT_GT(singlePlays, 0);
    EXPECT_GT(laterEnemyPlays, 0);
    stage = nullptr;
    onStart = nullptr;
}

// At every frame of a battle, in the hero's turns and outside them, the capture offers exactly
// the cards that pass the per-card checks, its own "can the caster act" asked once for the whole
// hand included: none when the table refuses interaction, the usable ones when it allows it.
TEST_F(AutoPlayBattleTest, TheCaptureOffersTheCardsEachHandCardWouldAllow) {
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    int32_t refusedHands = 0, allowedHands = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr) return;
        UICardHands& table = battle->CardTable();
        const std::set<const domain::Card*> none;
        std::vector<const domain::Card*> expected;
        bool anyCard = false, anyInteracting = false;
        for (domain::IHandCard* held : table.Sort().HandCards()) {
            auto* hand = static_cast<HandCard*>(held);
            if (hand == nullptr || hand->GetCard() == nullptr) continue;
            anyCard = true;
            domain::Card* card = hand->GetCard();
            const bool interacting = hand->CanInteract();
            anyInteracting = anyInteracting || interacting;
            const AutoPhase phase = card->GetAutoPhase();
            if (!interacting || phase == AutoPhase::Never || phase == AutoPhase::None) continue;
            if (!card->PassesUseChecks(hand, battle)) continue;
            int32_t count = 0;
            domain::HandSelectMode mode{};
            std::string verb;
            if (card->TryGetHandSelectRequirement(battle, count, mode, verb)) continue;
            expected.push_back(card);
        }
        if (!anyCard) return;
        ++(anyInteracting ? allowedHands : refusedHands);
        AutoPlayCapture capture;
        (void)capture.Capture(*battle, table, none);
        std::vector<const domain::Card*> offered;
        for (const auto& candidate : capture.Candidates()) offered.push_back(candidate.Card);
        EXPECT_EQ(offered, expected) << (anyInteracting ? "allowed" : "refused") << " hand";
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2);
    EXPECT_EQ(r.hang, "");
    // Both kinds of hand were seen, so both answers were checked.
    EXPECT_GT(refusedHands, 0);
    EXPECT_GT(allowedHands, 0);
    onStart = nullptr;
}

// At every frame the snapshot's hand holds exactly the candidates the mana pays for (with what
// the candidates give back), in their order, each numbered by its place, and the map turns each
// number back into that candidate's hand card: a number skipped, repeated or counted over the
// candidates left out would play another card than the one planned.
TEST_F(AutoPlayBattleTest, EachOfferedCardsNumberMapsBackToItsHandCard) {
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    AutoPlayCapture capture;
    int32_t severalOffered = 0, someLeftOut = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr) return;
        UICardHands& table = battle->CardTable();
        const BattleSnapshot& s = capture.Capture(*battle, table, {});
        int64_t budget = table.Mana().CurrentMana();
        for (const auto& candidate : capture.Candidates()) {
            if (candidate.Estimate->ManaGain > 0) budget += candidate.Estimate->ManaGain;
        }
        std::vector<const AutoPlayCapture::Candidate*> paid;
        for (const auto& candidate : capture.Candidates()) {
            if (candidate.Cost <= budget) paid.push_back(&candidate);
        }
        if (paid.empty()) return;  // nothing offered: the creatures may be left unread too
        ASSERT_EQ(s.Hand.size(), paid.size());
        ASSERT_EQ(capture.Map().size(), paid.size());
        for (size_t i = 0; i < paid.size(); ++i) {
            const CardSnapshot& c = s.Hand[i];
            EXPECT_EQ(c.HandIndex, static_cast<int32_t>(i));
            ASSERT_GE(c.HandIndex, 0);
            ASSERT_LT(static_cast<size_t>(c.HandIndex), capture.Map().size());
            const HandCard* mapped = capture.Map()[static_cast<size_t>(c.HandIndex)];
            EXPECT_EQ(mapped, paid[i]->Hand);
            EXPECT_EQ(mapped->GetCard(), paid[i]->Card);
            EXPECT_EQ(c.Cost, paid[i]->Card->Cost());
            EXPECT_EQ(c.Phase, paid[i]->Phase);
        }
        severalOffered += paid.size() > 1 ? 1 : 0;
        someLeftOut += paid.size() < capture.Candidates().size() ? 1 : 0;
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2);
    EXPECT_EQ(r.hang, "");
    // Hands of several offered cards were seen, and hands where the mana left some out.
    EXPECT_GT(severalOffered, 0);
    EXPECT_GT(someLeftOut, 0);
    onStart = nullptr;
}

// At every frame the capture's ally snapshots (the hero, who is also the caster, first) hold
// each ally's figures as they stand, and the hero's match the player's snapshot.
TEST_F(AutoPlayBattleTest, TheCaptureReadsEachAllyAsItStands) {
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    int32_t captures = 0, hurt = 0, threatened = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr || !battle->Caster()->IsAlive()) return;
        AutoPlayCapture capture;
        const BattleSnapshot& s = capture.Capture(*battle, battle->CardTable(), {});
        ++captures;
        ASSERT_EQ(s.Allies.size(), capture.Allies().size());
        ASSERT_FALSE(s.Allies.empty());
        EXPECT_EQ(capture.Allies().front(), battle->Caster());
        for (size_t i = 0; i < s.Allies.size(); ++i) {
            const domain::Creature* ally = capture.Allies()[i];
            EXPECT_EQ(s.Allies[i].Index, static_cast<int32_t>(i));
            EXPECT_EQ(s.Allies[i].Hp, AutoPlayCapture::ReadCurrentHp(ally));
            EXPECT_EQ(s.Allies[i].MaxHp, AutoPlayCapture::ReadMaxHp(ally));
            EXPECT_EQ(s.Allies[i].Shield, AutoPlayCapture::ReadShield(ally));
            EXPECT_EQ(s.Allies[i].IncomingDamage, ally->TotalMarkDamage());
        }
        const AllySnapshot& hero = s.Allies.front();
        EXPECT_EQ(hero.Hp, s.Player.Hp);
        EXPECT_EQ(hero.MaxHp, s.Player.MaxHp);
        EXPECT_EQ(hero.Shield, s.Player.Shield);
        EXPECT_EQ(hero.IncomingDamage, s.Player.IncomingDamage);
        hurt += hero.Hp < hero.MaxHp ? 1 : 0;
        threatened += hero.IncomingDamage > 0 ? 1 : 0;
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2);
    EXPECT_EQ(r.hang, "");
    EXPECT_GT(captures, 0);
    // The figures moved during the battle, so a field read into the wrong place would show.
    EXPECT_GT(hurt, 0);
    EXPECT_GT(threatened, 0);
    onStart = nullptr;
}

// At every frame a capture kept from frame to frame holds each living enemy's figures as they
// stand, its threat the damage previewed from it on the hero (standing or not) and on every
// standing buddy.
TEST_F(AutoPlayBattleTest, TheCaptureReadsEachEnemyAsItStands) {
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    AutoPlayCapture capture;
    int32_t captures = 0, hurt = 0, threatening = 0, quiet = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr) return;
        const BattleSnapshot& s = capture.Capture(*battle, battle->CardTable(), {});
        ++captures;
        ASSERT_EQ(s.Enemies.size(), capture.Enemies().size());
        bool anyThreat = false;
        for (size_t i = 0; i < s.Enemies.size(); ++i) {
            const domain::Creature* enemy = capture.Enemies()[i];
            ASSERT_TRUE(enemy->IsAlive());
            const EnemySnapshot& e = s.Enemies[i];
            EXPECT_EQ(e.Index, static_cast<int32_t>(i));
            EXPECT_EQ(e.Hp, AutoPlayCapture::ReadCurrentHp(enemy));
            EXPECT_EQ(e.Shield, AutoPlayCapture::ReadShield(enemy));
            EXPECT_EQ(e.Stats, domain::CreatureDamageCalculator::ReadTargetStats(*enemy));
            int64_t threat = battle->Player() != nullptr ? battle->Player()->GetMarkDamageFrom(enemy) : 0;
            for (const domain::Creature* buddy : battle->AllyBuddies()) {
                if (buddy != nullptr && buddy->IsAlive()) threat += buddy->GetMarkDamageFrom(enemy);
            }
            EXPECT_EQ(e.Threat, threat);
            hurt += e.Hp < AutoPlayCapture::ReadMaxHp(enemy) ? 1 : 0;
            anyThreat = anyThreat || threat > 0;
        }
        ++(anyThreat ? threatening : quiet);
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2);
    EXPECT_EQ(r.hang, "");
    // The figures moved, and captures with and without a threat followed each other, so a
    // threat or figure left over from an earlier capture would show.
    EXPECT_GT(captures, 0);
    EXPECT_GT(hurt, 0);
    EXPECT_GT(threatening, 0);
    EXPECT_GT(quiet, 0);
    onStart = nullptr;
}

void ExpectSameSnapshot(const BattleSnapshot& a, const BattleSnapshot& b) {
    EXPECT_EQ(a.Player.Attacker, b.Player.Attacker);
    EXPECT_EQ(a.Player.Mana, b.Player.Mana);
    EXPECT_EQ(a.Player.Shield, b.Player.Shield);
    EXPECT_EQ(a.Player.IncomingDamage, b.Player.IncomingDamage);
    EXPECT_EQ(a.Player.Hp, b.Player.Hp);
    EXPECT_EQ(a.Player.MaxHp, b.Player.MaxHp);
    EXPECT_EQ(a.IsSeriousRoom, b.IsSeriousRoom);
    ASSERT_EQ(a.Enemies.size(), b.Enemies.size());
    for (size_t i = 0; i < a.Enemies.size(); ++i) {
        const EnemySnapshot &x = a.Enemies[i], &y = b.Enemies[i];
        EXPECT_EQ(std::tie(x.Index, x.Hp, x.Shield, x.Threat), std::tie(y.Index, y.Hp, y.Shield, y.Threat));
        EXPECT_EQ(x.Stats, y.Stats);
    }
    ASSERT_EQ(a.Allies.size(), b.Allies.size());
    for (size_t i = 0; i < a.Allies.size(); ++i) {
        const AllySnapshot &x = a.Allies[i], &y = b.Allies[i];
        EXPECT_EQ(std::tie(x.Index, x.Hp, x.MaxHp, x.Shield, x.IncomingDamage),
                  std::tie(y.Index, y.Hp, y.MaxHp, y.Shield, y.IncomingDamage));
    }
    ASSERT_EQ(a.Hand.size(), b.Hand.size());
    for (size_t i = 0; i < a.Hand.size(); ++i) {
        const CardSnapshot &x = a.Hand[i], &y = b.Hand[i];
        EXPECT_EQ(std::tie(x.HandIndex, x.Cost, x.Phase, x.TargetKind, x.Effective, x.HitCount, x.Continuous),
                  std::tie(y.HandIndex, y.Cost, y.Phase, y.TargetKind, y.Effective, y.HitCount, y.Continuous));
        EXPECT_EQ(std::tie(x.ShieldGain, x.ManaGain, x.PowerGain, x.TargetVulnerable, x.HealAmount, x.DrawCount),
                  std::tie(y.ShieldGain, y.ManaGain, y.PowerGain, y.TargetVulnerable, y.HealAmount, y.DrawCount));
        EXPECT_EQ(std::tie(x.DispelStacks, x.SelfDamage, x.PurgesDeck, x.PreferredTarget, x.TargetDotPercent,
                           x.WorksWhileHeld),
                  std::tie(y.DispelStacks, y.SelfDamage, y.PurgesDeck, y.PreferredTarget, y.TargetDotPercent,
                           y.WorksWhileHeld));
    }
}

// At every frame a kept capture that may leave the creatures unread holds, whenever it offers
// a card, what a new whole capture holds; and when it offers none, the whole capture offers none
// either and the planner answers it with nothing, so the plan is the same.
TEST_F(AutoPlayBattleTest, ACaptureOfThePlayableAloneDecidesAsAWholeOne) {
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    AutoPlayCapture kept;
    int32_t offering = 0, empty = 0, unread = 0, unpaid = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr) return;
        const BattleSnapshot& lazy =
            kept.Capture(*battle, battle->CardTable(), {}, AutoPlayCapture::CaptureScope::PlayableOnly);
        AutoPlayCapture fresh;
        const BattleSnapshot& whole = fresh.Capture(*battle, battle->CardTable(), {});
        if (!lazy.Hand.empty()) {
            ++offering;
            ExpectSameSnapshot(lazy, whole);
            EXPECT_EQ(Listed(kept.Map()), Listed(fresh.Map()));
            EXPECT_EQ(Listed(kept.Enemies()), Listed(fresh.Enemies()));
            EXPECT_EQ(Listed(kept.Allies()), Listed(fresh.Allies()));
            return;
        }
        ++empty;
        EXPECT_TRUE(whole.Hand.empty());
        EXPECT_TRUE(AutoPlayPlanner::Decide(whole, nullptr).IsEmpty());
        EXPECT_TRUE(AutoPlayPlanner::Decide(lazy, nullptr).IsEmpty());
        // Nothing offered, or offered cards the mana cannot pay for: the creatures stay unread.
        ++unread;
        EXPECT_TRUE(lazy.Enemies.empty());
        EXPECT_TRUE(lazy.Allies.empty());
        EXPECT_TRUE(kept.Enemies().empty());
        EXPECT_TRUE(kept.Allies().empty());
        if (!kept.Candidates().empty()) {
            ++unpaid;
            // Each candidate's cost was read, and none fits the mana with all the candidates give.
            int64_t budget = battle->CardTable().Mana().CurrentMana();
            for (const auto& candidate : kept.Candidates()) budget += std::max(candidate.Estimate->ManaGain, 0);
            for (const auto& candidate : kept.Candidates()) {
                EXPECT_EQ(candidate.Cost, candidate.Card->Cost());
                EXPECT_GT(candidate.Cost, budget);
            }
        }
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2);
    EXPECT_EQ(r.hang, "");
    // Offering and empty hands followed each other, so a list left over from a capture before
    // would show.
    EXPECT_GT(offering, 0);
    EXPECT_GT(unread, 0);
    EXPECT_GT(unpaid, 0);  // hands offering only cards beyond the mana were seen
    EXPECT_GE(empty, unread);
    onStart = nullptr;
}

// A capture leaves its lists' storage for the next capture made (every battle makes a driver and
// its capture anew), and a capture on storage an earlier one left answers as that one did: nothing
// the earlier capture held shows through.
TEST_F(AutoPlayBattleTest, ACaptureOnAnEarlierCapturesStorageAnswersAsItDid) {
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    const auto kept = [] {
        return std::make_tuple(KeptBattleLists<EnemySnapshot>::KeptCount(), KeptBattleLists<CardSnapshot>::KeptCount(),
                               KeptBattleLists<AllySnapshot>::KeptCount(),
                               KeptBattleLists<domain::Creature*>::KeptCount());
    };
    int32_t compared = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr) return;
        BattleSnapshot earlier;
        std::vector<HandCard*> earlierMap;
        std::optional<AutoPlayCapture> first;
        first.emplace();
        const auto before = kept();  // with what the first capture took
        earlier = first->Capture(*battle, battle->CardTable(), {});
        earlierMap = Listed(first->Map());
        first.reset();
        const auto [enemies, hand, allies, alive] = before;
        const auto left = kept();
        // Each list's storage is left, one of each kind (a full pool stays full).
        const auto plusOne = [](size_t count, size_t limit) { return std::min(count + 1, limit); };
        EXPECT_EQ(std::get<0>(left), plusOne(enemies, KeptBattleLists<EnemySnapshot>::Limit));
        EXPECT_EQ(std::get<1>(left), plusOne(hand, KeptBattleLists<CardSnapshot>::Limit));
        EXPECT_EQ(std::get<2>(left), plusOne(allies, KeptBattleLists<AllySnapshot>::Limit));
        EXPECT_EQ(std::get<3>(left), plusOne(alive, KeptBattleLists<domain::Creature*>::Limit));
        AutoPlayCapture next;
        EXPECT_EQ(kept(), before) << "the next capture takes what the first left";
        const BattleSnapshot& again = next.Capture(*battle, battle->CardTable(), {});
        compared += earlier.Hand.empty() || earlier.Enemies.empty() ? 0 : 1;
        ExpectSameSnapshot(again, earlier);
        EXPECT_EQ(Listed(next.Map()), earlierMap);
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 1);
    EXPECT_EQ(r.hang, "");
    EXPECT_GT(compared, 0);
    onStart = nullptr;
}

// A card of two levels: a plain hit, and a hit that draws a card and purges itself from the deck.
std::unique_ptr<domain::Card> TwoLevelCard() {
    tables::CardRow row;
    row.Id = 9001;
    row.CardCode = "TwoLevel";
    std::vector<domain::CardAbility> abilities(2);
    for (size_t i = 0; i < abilities.size(); ++i) {
        domain::CardAbility& ability = abilities[i];
        ability.HasRow = true;
        ability.Level = static_cast<int32_t>(i);
        ability.Cost = 1;
        ability.TargetType = tables::CardTargetType::OneTarget;
    }
    abilities[0].BehaviorJson[static_cast<size_t>(domain::CardTiming::Execute)] =
        R"([{"$type": "CardBhApplyDamage", "damageValue": 30}])";
    abilities[1].BehaviorJson[static_cast<size_t>(domain::CardTiming::Execute)] =
        R"([{"$type": "CardBhApplyDamage", "damageValue": 30}, {"$type": "CardBhDraw", "count": {"count": 1}}])";
    abilities[1].KeywordsJson = R"([{"$type": "CKeyExtinction"}])";
    return std::make_unique<domain::Card>(std::move(row), std::move(abilities));
}

// Over whole auto-played battles whose held cards draw when another card is played (the hand
// grows and shrinks inside plays), the hand's kept count of the cards that hear a play is, at
// every play, what a walk over the hand counts; and when it is 0 no held card but the played one
// has anything to push.
TEST_F(AutoPlayBattleTest, TheHandsCountOfCardsHearingAPlayIsTheWalksAtEveryPlay) {
    tables::CardRow row;
    row.Id = 9002;
    row.CardCode = "Watcher";
    std::vector<domain::CardAbility> abilities(1);
    abilities[0].HasRow = true;
    abilities[0].Cost = 0;
    abilities[0].TargetType = tables::CardTargetType::OneTarget;
    abilities[0].BehaviorJson[static_cast<size_t>(domain::CardTiming::Execute)] =
        R"([{"$type": "CardBhApplyDamage", "damageValue": 50}])";
    abilities[0].BehaviorJson[static_cast<size_t>(domain::CardTiming::ExeCardOnHands)] =
        R"([{"$type": "CardBgDraw", "count": {"count": 1}}])";
    const domain::Card watcher(std::move(row), std::move(abilities));
    // One watcher among the deck's cards, cheap and strong enough to be played: some plays find
    // it held, some do not, and it leaves and joins the hand again.
    onDeck = [&watcher](run::HeadlessBattleContext& context) { context.GameUserData()->AddCard(watcher, false); };
    std::vector<Subscription> watching;
    int32_t heardPlays = 0, unheardPlays = 0;
    onStart = [&](run::HeadlessBattleContext& context) {
        UICardHands& table = context.CardTable();
        watching.push_back(table.ExecuteHandler().OnHandsExecute().Subscribe(
            [&table, &heardPlays, &unheardPlays](domain::Card* played, std::span<domain::Creature* const>) {
                int32_t walked = 0;
                bool pushes = false;
                for (domain::IHandCard* held : table.Sort().HandCards()) {
                    domain::Card* card = held != nullptr ? held->GetCard() : nullptr;
                    if (card == nullptr) continue;
                    walked += card->AuthorsExeCardOnHands() ? 1 : 0;
                    if (card != played && !card->Behaviors(domain::CardTiming::ExeCardOnHands).empty()) pushes = true;
                }
                const int32_t kept = table.Sort().HeldPlayReactorCount();
                EXPECT_EQ(kept, walked) << played->CodeName().view();
                if (kept == 0) {
                    EXPECT_FALSE(pushes) << played->CodeName().view();
                }
                ++(kept > 0 ? heardPlays : unheardPlays);
            }));
    };
    for (int32_t seed : {1, 2, 3}) {
        SCOPED_TRACE(seed);
        const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, seed);
        EXPECT_EQ(r.hang, "");
        watching.clear();
    }
    EXPECT_GT(heardPlays, 0);
    EXPECT_GT(unheardPlays, 0);
    onStart = nullptr;
    onDeck = nullptr;
}

// A held card that acts as it stays in the hand acts at every hero's turn end that finds it held,
// wherever it stands in the hand and whatever else is held, and hands that hold none go on as
// before: over whole auto-played battles, its hits after the hero's input closed are exactly the
// times it is discarded at a turn's end.
TEST_F(AutoPlayBattleTest, AHeldCardThatActsAsItStaysActsAtEveryTurnEndThatFindsItHeld) {
    tables::CardRow row;
    row.Id = 9003;
    row.CardCode = "Stayer";
    std::vector<domain::CardAbility> abilities(1);
    abilities[0].HasRow = true;
    // Never affordable: it stays in the hand until the turn's end discards it.
    abilities[0].Cost = 99;
    abilities[0].TargetType = tables::CardTargetType::AllTarget;
    abilities[0].BehaviorJson[static_cast<size_t>(domain::CardTiming::Execute)] =
        R"([{"$type": "CardBhApplyDamage", "damageValue": 1}])";
    abilities[0].BehaviorJson[static_cast<size_t>(domain::CardTiming::RemainOnHands)] =
        R"([{"$type": "CardBhApplyDamage", "damageValue": 1}])";
    const domain::Card stayer(std::move(row), std::move(abilities));
    onDeck = [&stayer](run::HeadlessBattleContext& context) { context.GameUserData()->AddCard(stayer, false); };
    std::vector<Subscription> watching;
    int32_t hitsAfterInput = 0, stayerDiscards = 0;
    size_t turnEndsWithout = 0;
    std::set<int32_t> turnEnds, turnsWithStayer;
    onStart = [&](run::HeadlessBattleContext& context) {
        const domain::IBattleQueue* queue = context.BattleHandler();
        for (domain::Creature* enemy : context.AliveEnemies())
            watching.push_back(enemy->OnTakeDamage.Subscribe([queue, &hitsAfterInput](domain::Creature&, domain::Creature*, int32_t, bool) {
                if (queue->IsPlayerTurn() && !queue->IsManualAllyTurn()) ++hitsAfterInput;
            }));
        watching.push_back(context.CardTable().Sort().OnHandLeave().Subscribe([&, queue](HandCard* card, HandLeave how) {
            if (how != HandLeave::TurnEndDiscard) return;
            turnEnds.insert(queue->TurnCount());
            if (card->GetCard() && card->GetCard()->CodeName().view() == "Stayer") {
                ++stayerDiscards;
                turnsWithStayer.insert(queue->TurnCount());
            }
        }));
    };
    for (int32_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        hitsAfterInput = stayerDiscards = 0;
        turnEnds.clear();
        turnsWithStayer.clear();
        // One enemy, so one hit a held card's act; tough enough for several turns.
        const Result r = Fight({{"Orc", 900}}, seed);
        EXPECT_EQ(r.hang, "");
        EXPECT_GT(stayerDiscards, 0);
        EXPECT_EQ(hitsAfterInput, stayerDiscards);
        turnEndsWithout += turnEnds.size() - turnsWithStayer.size();
        watching.clear();
    }
    EXPECT_GT(turnEndsWithout, 0u) << "some turn ends hold no such card";
    onStart = nullptr;
    onDeck = nullptr;
}

// A card's level and keywords may change in the middle of a battle. At every frame a capture
// kept from frame to frame reads the hand, then one hand card changes (the two-level card's
// level, which changes its phase and whether it purges the deck, or a Cleave's extinction
// keyword, added or taken away), and the kept capture then holds what a new one holds: nothing
// it read of a card before the change lingers.
TEST_F(AutoPlayBattleTest, AKeptCaptureFollowsACardsLevelAndKeywordsAsTheyChange) {
    const std::unique_ptr<domain::Card> twoLevel = TwoLevelCard();
    onDeck = [&](run::HeadlessBattleContext& context) {
        for (int32_t i = 0; i < 3; ++i) context.GameUserData()->AddCard(*twoLevel, false);
    };
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    AutoPlayCapture kept;
    const domain::CKeyExtinction extinction;  // names the class a removal takes away
    int32_t seen = 0, leveled = 0, marked = 0, compared = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr || battle->Caster() == nullptr) return;
        UICardHands& table = battle->CardTable();
        (void)kept.Capture(*battle, table, {});
        const auto held = [&](std::string_view code) -> domain::Card* {
            for (domain::IHandCard* hand : table.Sort().HandCards()) {
                domain::Card* card = hand != nullptr ? hand->GetCard() : nullptr;
                if (card != nullptr && card->CodeName().view() == code) return card;
            }
            return nullptr;
        };
        switch (seen++ % 3) {
            case 0:
                if (domain::Card* card = held("TwoLevel")) {
                    const AutoPhase phase = card->GetAutoPhase();
                    const bool purges = card->HasKeyword<domain::CKeyExtinction>();
                    card->SetEnhance(card->Enhance() == 0 ? 1 : 0);
                    leveled += card->GetAutoPhase() != phase && card->HasKeyword<domain::CKeyExtinction>() != purges;
                }
                break;
            case 1:
                if (domain::Card* cleave = held("Cleave")) {
                    const bool before = cleave->HasKeyword<domain::CKeyExtinction>();
                    if (before) cleave->RemoveKeyword(extinction);
                    else cleave->AddKeyword(std::make_unique<domain::CKeyExtinction>());
                    marked += cleave->HasKeyword<domain::CKeyExtinction>() != before ? 1 : 0;
                }
                break;
            default: break;  // nothing changes: the kept capture answers from what it read
        }
        const BattleSnapshot& again = kept.Capture(*battle, table, {});
        AutoPlayCapture fresh;
        const BattleSnapshot& whole = fresh.Capture(*battle, table, {});
        compared += whole.Hand.empty() ? 0 : 1;
        ExpectSameSnapshot(again, whole);
        EXPECT_EQ(Listed(kept.Map()), Listed(fresh.Map()));
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2);
    EXPECT_EQ(r.hang, "");
    // Both kinds of change happened, and each changed what the snapshot says of the card.
    EXPECT_GT(compared, 0);
    EXPECT_GT(leveled, 0);
    EXPECT_GT(marked, 0);
    onStart = nullptr;
    onDeck = nullptr;
}

// The intent (the card's damage preview on the enemies) goes up only when the presentation
// lasts long enough for a frame to show it: headless, every card is played without one.
TEST_F(AutoPlayBattleTest, TheDamagePreviewGoesUpOnlyWhenThePresentationLasts) {
    struct Case {
        const char* name;
        bool presented;  // real timings, stopped once the first card is presented
    };
    for (const Case& c : {Case{"Headless", false}, Case{"Presented", true}}) {
        SCOPED_TRACE(c.name);
        int32_t previews = 0;
        std::vector<Subscription> watching;
        onStart = [&](run::HeadlessBattleContext& context) {
            for (domain::Creature* enemy : context.AliveEnemies()) {
                watching.push_back(enemy->OnMarkDamageChanged.Subscribe([&](int32_t slider, int32_t) {
                    if (slider > 0) ++previews;
                }));
            }
        };
        RecordingStage recording;
        const Result r = Fight({{"Slime", 80}}, 2, c.presented ? &recording : nullptr, {"Strike"});
        ASSERT_EQ(watching.size(), 1u);
        if (c.presented) {
            EXPECT_TRUE(r.arrowBeforeStop);
            EXPECT_GT(previews, 0);
        } else {
            EXPECT_GT(r.plays, 0);
            EXPECT_EQ(previews, 0);
        }
    }
    onStart = nullptr;
}

// With pauses on screen, a card is presented only once the hand has kept its size for the settle
// time (the turn's hand is dealt over several frames) and the pause after the card before it has
// passed; the battle still ends. Without a turn-start pause, the settle wait alone holds the
// first card of each turn until the hand is dealt.
TEST_F(AutoPlayBattleTest, PausesOnScreenHoldEachCardUntilTheHandHasSettled) {
    AutoPlayTimings screen;
    screen.TurnStartDelaySeconds = 0;
    pauses = screen;
    // When the hand last grew, as a watcher at the start of each frame sees it.
    double grewAt = 0;
    struct TimingStage final : IAutoPlayStage {
        managers::TimeManager* clock = nullptr;
        const double* grewAt = nullptr;
        std::vector<double> presented, executed, sinceGrowth;
        void Present(HandCard&, float, float) override {
            presented.push_back(clock->UnscaledTime());
            sinceGrowth.push_back(presented.back() - *grewAt);
        }
        void RestorePresentOrder(HandCard&) override { executed.push_back(clock->UnscaledTime()); }
    } timing;
    timing.clock = &time;
    timing.grewAt = &grewAt;
    stage = &timing;
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    int32_t lastCount = -1, growths = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr) return;
        const int32_t count = battle->CardTable().Sort().Count();
        if (lastCount >= 0 && count > lastCount) {
            grewAt = time.UnscaledTime();
            ++growths;
        }
        lastCount = count;
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}}, 3);
    EXPECT_EQ(r.hang, "");
    EXPECT_GT(r.plays, 1);
    EXPECT_GT(growths, 1);  // hands were dealt, so the settle wait had work to do
    // The watcher may see a growth up to a frame after the driver does.
    const double frame = 1.0 / 30.0;
    for (double since : timing.sinceGrowth) EXPECT_GE(since, screen.HandSettleSeconds - frame - 1e-9);
    ASSERT_GE(timing.executed.size() + 1, timing.presented.size());
    for (size_t i = 1; i < timing.presented.size(); ++i) {
        EXPECT_GE(timing.presented[i], timing.executed[i - 1] + screen.PostExecuteSeconds - 1e-9) << "play " << i;
    }
    // Each card is shown for its whole presentation, counted from the frame it is presented in,
    // also when the hand's settling held it first.
    for (size_t i = 0; i < timing.executed.size(); ++i) {
        EXPECT_GE(timing.executed[i], timing.presented[i] + screen.PresentMoveSeconds + screen.PresentHoldSeconds - 1e-9)
            << "play " << i;
    }
    stage = nullptr;
    onStart = nullptr;
    pauses.reset();
}

// A hand card the player holds off its origin (viewed, as a press does) holds the driver, with
// no touch reported by any input: nothing is presented while it is held, at a turn's start or
// after plays, and once it is back the driver goes on and the battle ends.
TEST_F(AutoPlayBattleTest, AHandCardHeldOffItsOriginHoldsTheDriver) {
    RecordingStage watching;
    stage = &watching;
    run::HeadlessBattleContext* battle = nullptr;
    onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
    HandCard* held = nullptr;
    int32_t holds = 0, heldFrames = 0, presentsAtHold = 0, presentsWhileHeld = 0;
    const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
        if (battle == nullptr) return;
        if (held != nullptr) {
            presentsWhileHeld += watching.presents - presentsAtHold;
            presentsAtHold = watching.presents;
            if (++heldFrames < 20) return;
            held->ChangeState(domain::HandCardMode::Origin);
            held = nullptr;
            return;
        }
        // Twice: once before the battle's first play, once after some plays.
        if (holds >= 2 || (holds == 1 && watching.presents < 3)) return;
        const auto* handler = battle->BattleHandler();
        if (handler == nullptr || !handler->IsManualAllyTurn()) return;
        for (domain::IHandCard* card : battle->CardTable().Sort().HandCards()) {
            if (card == nullptr) continue;
            held = static_cast<HandCard*>(card);
            break;
        }
        if (held == nullptr) return;
        held->ChangeState(domain::HandCardMode::View);
        ASSERT_EQ(held->Mode(), domain::HandCardMode::View);
        ++holds;
        heldFrames = 0;
        presentsAtHold = watching.presents;
    });
    const Result r = Fight({{"Slime", 60}, {"Goblin", 80}}, 3);
    EXPECT_EQ(r.hang, "");
    EXPECT_EQ(holds, 2);
    EXPECT_EQ(presentsWhileHeld, 0);
    EXPECT_GT(watching.presents, 3);
    EXPECT_GT(r.plays, 3);
    stage = nullptr;
    onStart = nullptr;
}

TEST_F(AutoPlayBattleTest, StopDuringAPresentationClearsTheCardAndTheArrowAndPlaysNothing) {
    RecordingStage stage;
    const Result r = Fight({{"Slime", 80}}, 5, &stage, {"Strike"});
    EXPECT_TRUE(r.presentedBeforeStop);
    EXPECT_TRUE(r.arrowBeforeStop);
    EXPECT_TRUE(r.clearedByStop);
    EXPECT_EQ(stage.presentOffs, 1);
    EXPECT_EQ(r.plays, 0);
}

// A run stopped while it waits out a presentation leaves at its next frame even when the driver
// is started again at once: the new run alone drives the turn, so no presentation begins while
// another is still up, the stopped card is not played by the old run, and the battle ends. Also
// when the restart comes a few frames later, and when it is stopped and restarted twice over.
TEST_F(AutoPlayBattleTest, ARunStoppedAndRestartedAtOnceLeavesTheTurnToTheNewRun) {
    struct OverlapStage final : IAutoPlayStage {
        HandCard* presented = nullptr;
        int32_t presents = 0, overlaps = 0, executed = 0;
        void Present(HandCard& card, float, float) override {
            if (presented != nullptr) ++overlaps;
            presented = &card;
            ++presents;
        }
        void RestorePresentOrder(HandCard& card) override {
            if (presented == &card) presented = nullptr;
            ++executed;
        }
        void PresentOff(HandCard& card) override {
            if (presented == &card) presented = nullptr;
        }
    };
    struct Case {
        const char* name;
        int32_t restartAfterFrames;  // 0: in the frame of the stop
        int32_t stops;
    };
    for (const Case& c : {Case{"SameFrame", 0, 1}, Case{"FramesLater", 3, 1}, Case{"TwiceOver", 0, 2}}) {
        SCOPED_TRACE(c.name);
        OverlapStage watching;
        stage = &watching;
        pauses = AutoPlayTimings{};
        run::HeadlessBattleContext* battle = nullptr;
        onStart = [&](run::HeadlessBattleContext& context) { battle = &context; };
        int32_t stopped = 0, waited = -1, playsAtStop = -1;
        const Subscription watcher = frames.Subscribe(platform::loop::Phase::EarlyUpdate, [&](const auto&) {
            if (battle == nullptr || battle->AutoPlay() == nullptr) return;
            IAutoPlayDriver& driver = *battle->AutoPlay();
            if (waited >= 0) {
                if (waited++ < c.restartAfterFrames) return;
                waited = -1;
                driver.OnActorTurnStart();
                return;
            }
            if (stopped >= c.stops || watching.presented == nullptr) return;
            ++stopped;
            playsAtStop = watching.executed;
            driver.Stop();
            ASSERT_EQ(watching.presented, nullptr);
            if (c.restartAfterFrames == 0) {
                driver.OnActorTurnStart();
            } else {
                waited = 0;
            }
        });
        const Result r = Fight({{"Slime", 60}}, 4);
        EXPECT_EQ(r.hang, "");
        EXPECT_EQ(r.end, run::HeadlessBattleEnd::Victory);
        EXPECT_EQ(stopped, c.stops);
        EXPECT_GE(playsAtStop, 0);
        EXPECT_EQ(watching.overlaps, 0);
        // Every play was presented by a run that was not stopped: one more presentation than
        // plays for each stop (the abandoned one), none of them played.
        EXPECT_EQ(watching.presents, watching.executed + c.stops);
        EXPECT_EQ(r.plays, watching.executed);
        stage = nullptr;
        onStart = nullptr;
        pauses.reset();
    }
}

// A kept context started over plays each battle exactly as a new one does, whichever battles
// it played before and however they ended: won, lost, stuck at the round limit, or cancelled by
// the caller in the middle of a card's presentation.
TEST_F(AutoPlayBattleTest, AStartedOverContextPlaysEachBattleAsANewOne) {
    roundLimit = 8;
    using Room = std::vector<std::pair<std::string, float>>;
    const std::vector<const char*> deck{"Strike", "Jab", "Cleave", "Strike", "Jab"};
    struct Case {
        Room room;
        int32_t seed;
        bool stop;  // stopped once it presents its first card, then cancelled
        std::vector<const char*> deck;
        run::HeadlessBattleEnd end;
    };
    const Case cases[] = {
        {{{"Slime", 80}}, 1, false, deck, run::HeadlessBattleEnd::Victory},
        {{{"Slime", 60}, {"Goblin", 80}, {"Orc", 120}}, 2, false, deck, run::HeadlessBattleEnd::Victory},
        {{{"Orc", 5000}, {"Goblin", 5000}, {"Slime", 5000}}, 3, false, {"Jab"}, run::HeadlessBattleEnd::Defeat},
        {{{"Slime", 5000}}, 4, false, {"Jab"}, run::HeadlessBattleEnd::Stuck},
        {{{"Goblin", 80}}, 5, true, {"Strike"}, run::HeadlessBattleEnd::Cancelled},
    };
    const auto fight = [&](const Case& c) {
        RecordingStage recording;
        return Fight(c.room, c.seed, c.stop ? &recording : nullptr, c.deck);
    };
    log::LogCapture capture(log::LogCapture::Scope::ThisThread);
    std::vector<Result> fresh;
    for (const Case& c : cases) {
        fresh.push_back(fight(c));
        ASSERT_EQ(fresh.back().end, c.end) << c.seed << ": " << run::ToString(fresh.back().end);
        ASSERT_EQ(fresh.back().hang, "") << c.seed;
    }
    keepContext = true;
    capture.Clear();
    const std::vector<size_t> orders[] = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 3, 3, 1, 4, 0, 2, 4, 1, 1}};
    for (const auto& order : orders) {
        for (size_t i : order) {
            const Result r = fight(cases[i]);
            const Result& want = fresh[i];
            SCOPED_TRACE(cases[i].seed);
            EXPECT_EQ(r.end, want.end) << run::ToString(r.end);
            EXPECT_EQ(r.rounds, want.rounds);
            EXPECT_EQ(r.plays, want.plays);
            EXPECT_EQ(r.decisions, want.decisions);
            EXPECT_EQ(r.hash, want.hash);
            EXPECT_EQ(r.presentedBeforeStop, want.presentedBeforeStop);
            EXPECT_EQ(r.clearedByStop, want.clearedByStop);
        }
    }
    ASSERT_TRUE(kept.has_value());
    // The stuck report of a started-over context names the seed it was started over with.
    EXPECT_EQ(capture.Count(log::Level::Error, "stuck after 8 rounds (seed 4)"), 4);
    EXPECT_EQ(capture.Count(log::Level::Error, "stuck"), 4);
}


}  // namespace
}  // namespace cb::battle
