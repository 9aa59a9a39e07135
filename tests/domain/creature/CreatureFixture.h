/*
 * Lets creature rules run without a stage and leaves plain lists that a test can compare.
 * CombatBindings puts the stat table and the scripted rolls into process-wide slots, so it has to
 * be alive while creatures fight. MakeCreature then takes a creature through construction, view,
 * initialization and spawn, tied to a RecordingBattle when one is passed. The battle gathers
 * sounds, floating texts, log lines and removals in the order they happen. Removed creatures stay
 * valid until EndFrame, so a test can still look at them after the blow that killed them.
 */
#pragma once
// Small authored stat table, scripted rolls, a recording battle and log, and a buff list double
// for the creature tests.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/helpers/IRandomSource.h"
#include "domain/creature/Creature.h"
#include "domain/creature/CreatureHitChecker.h"
#include "domain/creature/HeadlessCreatureView.h"
#include "domain/creature/IBattleContext.h"
#include "domain/creature/IBattleLogService.h"
#include "domain/creature/IDamageFloating.h"
#include "domain/creature/IRelicHooks.h"
#include "domain/creature/StatCatalog.h"

namespace cb::domain::test {

struct StatRowSpec {
    const char* Code;
    float Default;
    float Min;
    float Max;
};

// The stat table the tests fight with: every code the combat rules read.
inline std::shared_ptr<const StatCatalog::List> FixtureStats() {
    // Ids are given by position, Hp 1, Atk 2, Power 3 and so on, so a row put in the middle shifts
    // the ids after it. Add new stats at the end.
    static const StatRowSpec rows[] = {
        {"Hp", 100, 0, 0},          {"Atk", 10, 0, 0},          {"Power", 0, -100, 0},       {"CriPercent", 0, 0, 100},
        {"CriDamage", 50, 0, 0},    {"Shield", 0, 0, 0},        {"Mana", 3, 0, 0},           {"Hands", 5, 0, 0},
        {"ShopDiscount", 0, 0, 0},  {"Evas", 0, 0, 100},        {"HitRatio", 100, 0, 0},     {"ReducedDamage", 0, 0, 0},
        {"IncreasedDamage", 0, 0, 0}, {"ReducedShield", 0, 0, 0}, {"AtkPercent", 0, 0, 0},   {"Final_Atk", 0, 0, 0},
        {"HpPercent", 0, 0, 0},     {"Final_Hp", 0, 0, 0},      {"DealtDamage", 0, 0, 0},    {"ThornDamage", 0, 0, 0},
    };
    auto list = std::make_shared<StatCatalog::List>();
    int32_t id = 1;
    for (const auto& spec : rows) {
        cb::tables::StatRow row;
        row.Id = id++;
        row.CodeName = spec.Code;
        // The code doubles as the display name, which is why a gain text reads "Atk +5" in the
        // tests.
        row.DisplayName = spec.Code;
        row.DefaultValue = spec.Default;
        row.MinValue = spec.Min;
        row.MaxValue = spec.Max;
        list->push_back(std::make_shared<const StatDef>(row));
    }
    return list;
}

// Rolls in 0..100 given one by one; when the script runs out every roll is 50.
class ScriptedRolls final : public core::IRandomSource {
public:
    std::deque<double> rolls;
    // Counts the default rolls too, so a test can check how many rolls a rule asked for even with
    // an empty script.
    int32_t drawn = 0;
    double NextDouble() override {
        ++drawn;
        // Must come before front(), which is undefined on an empty deque.
        if (rolls.empty()) return 0.5;
        const double roll = rolls.front();
        rolls.pop_front();
        // Scripts are written in percent while the source answers on a 0 to 1 scale: a scripted 30
        // is returned as 0.3.
        return roll / 100.0;
    }
};

// Binds the fixture stats and the scripted rolls for one test, and unbinds them after.
class CombatBindings {
public:
    CombatBindings() {
        StatCatalog::BindList(FixtureStats());
        // The checker is given the address of a member, so this object must stay in place until
        // its destructor takes the address back.
        CreatureHitChecker::SetRandomSource(&rolls);
    }
    // The body runs before the rolls member is destroyed, so the checker is never left pointing at
    // a dead source. The current battle is cleared as well, although the constructor does not set
    // it, so that one set by a test does not leak into the next.
    ~CombatBindings() {
        StatCatalog::Bind({});
        CreatureHitChecker::SetRandomSource(nullptr);
        BattleContext::SetCurrent(nullptr);
    }
    ScriptedRolls rolls;
};

class RecordingLog : public IBattleLogService {
public:
    std::vector<std::string> lines;
    void RecordDeath(Creature& creature) override { lines.push_back("death " + creature.DisplayName()); }
    void RecordHeal(Creature& creature, int32_t healed) override {
        lines.push_back("heal " + creature.DisplayName() + " " + std::to_string(healed));
    }
    void RecordShieldGained(Creature& creature, int32_t amount) override {
        lines.push_back("shield " + creature.DisplayName() + " " + std::to_string(amount));
    }
    // The card is not recorded; a line holds only the two names and the amount, as in "damage
    // Cat>Rat 5".
    void RecordDamage(Creature& attacker, Creature& target, const IDamageCard*, int32_t damage) override {
        lines.push_back("damage " + attacker.DisplayName() + ">" + target.DisplayName() + " " + std::to_string(damage));
    }
};

class RecordingFloating final : public IDamageFloating {
public:
    // Keeps a reference, not a copy, so the list must outlive the floating. RecordingBattle
    // declares its texts before its floatings, so they are destroyed after them.
    explicit RecordingFloating(std::vector<std::string>& out) : out_(out) {}
    void SetScale(float multiplier) override { scale = multiplier; }
    void SetDamage(int32_t value, DamageKind kind) override {
        out_.push_back("damage " + std::to_string(value) + " kind " + std::to_string(static_cast<int>(kind)));
    }
    // The kind is dropped here, unlike in SetDamage, so a test cannot tell critical kinds apart
    // from the text.
    void SetCriticalDamage(int32_t value, DamageKind) override { out_.push_back("critical " + std::to_string(value)); }
    void SetHeal(int32_t value) override { out_.push_back("heal " + std::to_string(value)); }
    void SetMiss() override { out_.push_back("miss"); }
    void SetHitFail() override { out_.push_back("hitfail"); }
    void SetImmune() override { out_.push_back("immune"); }
    // Holds the last multiplier set and is not written to the texts; 0 means none was set.
    float scale = 0;

private:
    std::vector<std::string>& out_;
};

// A battle that records sounds, floating texts and removals, and frees removed creatures only
// when the test ends its frame, as the stage does.
class RecordingBattle : public IBattleContext {
public:
    RecordingLog log;
    std::vector<std::string> sounds;
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<RecordingFloating>> floatings;
    // Borrowed pointers, noted in the order of removal; ownership stays with owned or with the
    // test.
    std::vector<Creature*> destroyed;
    std::vector<std::unique_ptr<Creature>> owned;
    Creature* hero = nullptr;
    CreatureList buddies;
    int32_t healMin = 1;
    bool withLog = true;
    bool withFloating = true;
    IRunData* run = nullptr;

    Creature* Player() const override { return hero; }
    const CreatureList& AllyBuddies() const override { return buddies; }
    // The interface hands out a writable log from a const method, hence the cast. With withLog off
    // the caller gets null, which lets a test play a battle that has no log.
    IBattleLogService* Log() const override { return withLog ? const_cast<RecordingLog*>(&log) : nullptr; }
    void PlaySfx(std::string_view id) override { sounds.emplace_back(id); }
    int32_t HealFloatingMinDisplay() const override { return healMin; }
    IRunData* GameUserData() const override { return run; }
    bool HasDamageFloating() const override { return withFloating; }
    // Returns a task that is already complete, so the text is recorded without a scheduler. The
    // floating itself stays at its address when the vector grows, since only the owning pointers
    // move. It does not look at withFloating; the caller is expected to ask HasDamageFloating
    // first.
    async::Task<IDamageFloating*> CreateDamageFloating(Vector3, async::CancellationToken) override {
        floatings.push_back(std::make_unique<RecordingFloating>(texts));
        return async::Task<IDamageFloating*>::FromResult(floatings.back().get());
    }
    void DestroyCreature(Creature& creature) override { destroyed.push_back(&creature); }

    // Frees the removed creatures this battle owns (the end of the frame).
    void EndFrame() {
        // A freed slot becomes null but stays in owned, so the indexes of the others do not shift.
        // A creature removed twice in a frame is freed once, because the null slot no longer
        // matches. Creatures the battle does not own are only forgotten.
        for (Creature* gone : destroyed)
            for (auto& slot : owned)
                if (slot.get() == gone) slot.reset();
        // Old addresses must not stay for the next frame, where a new creature could be given the
        // same one and be freed by mistake.
        destroyed.clear();
    }
};

// A buff list double: a set of held codes with stacks and a weaken percent.
class FakeBuffList final : public ICreatureBuffList {
public:
    std::vector<std::pair<std::string, int32_t>> held;
    float weaken = 0;
    int32_t initialized = 0;
    void Initialize(Creature&, IBattleContext*) override { ++initialized; }
    // Being listed is enough: a code held with 0 stacks still applies. If a code is listed twice,
    // GetStack answers with the first entry.
    bool IsApply(std::string_view code) const override {
        for (const auto& entry : held)
            if (entry.first == code) return true;
        return false;
    }
    // Null even for a held code, so rules under test can learn about a buff only through IsApply
    // and GetStack.
    Buff* GetBuff(std::string_view) const override { return nullptr; }
    int32_t GetStack(std::string_view code) const override {
        for (const auto& entry : held)
            if (entry.first == code) return entry.second;
        return 0;
    }
    float WeakenReducePercent() const override { return weaken; }
    // Drops the held codes only; weaken and the count of initializations stay as they were.
    void ClearAllForRestore() override { held.clear(); }
};

// A spawned creature on a headless view (the spawn completes at once without bars).
inline std::unique_ptr<Creature> MakeCreature(const std::string& name, IBattleContext* context = nullptr,
                                              HeadlessCreatureView* view = nullptr,
                                              std::unique_ptr<ICreatureBuffList> buffs = nullptr) {
    auto creature = std::make_unique<Creature>(std::move(buffs));
    creature->Construct(context);
    // The view is set before Initialize and Spawn so that both already find it. Without one the
    // creature runs with no view set here.
    if (view) creature->SetView(view->View());
    creature->Initialize();
    auto spawn = creature->Spawn(name);
    (void)spawn;
    return creature;
}

}  // namespace cb::domain::test
