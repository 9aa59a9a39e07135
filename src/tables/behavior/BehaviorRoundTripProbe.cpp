/*
 * Checks that behaviour JSON survives being read and written back, first for the registered
 * concrete classes, each built from a bare "$type", then for the behaviour cells of the relic,
 * buff and card tables. Each table probe walks its rows and passes cells to ProbeCell, which
 * resolves the declared type by name and adds the outcome to a tally that is logged at the end.
 * Failures are collected rather than thrown, so one bad cell does not stop the rest. The table
 * probes need loaded tables; a null pointer gives a logged error and an early return.
 */
#include "tables/behavior/BehaviorRoundTripProbe.h"

#include <utility>

#include "platform/base/Log.h"
#include "tables/schema/SpecTables.h"

namespace cb::tables {

namespace {

// The declared type of a cell, by root or plain class name; none when not registered.
BehaviorDeclaredType DeclaredNamed(std::string_view name, const BehaviorTypeRegistry& registry) {
    // Roots are tried first, so a name carried by both a root and a plain class resolves to the
    // root. When neither matches, both pointers stay null, and the caller must test for that
    // before reading with the result.
    if (const auto* root = registry.RootNamed(name)) return {root, nullptr};
    for (const auto* plain : registry.Plains()) {
        if (plain->Name == name) return {nullptr, plain};
    }
    return {};
}

// Empty cells count as neither Ok nor Fail, so the totals cover filled cells only. A cell of
// spaces is not empty here: it reads as none, is written back as "null" or "[]", and fails the
// comparison with the blank text.
void ProbeCell(std::string_view cell, std::string_view typeName, bool asList, const std::string& label,
               const BehaviorTypeRegistry& registry, BehaviorTableProbeResult& tally) {
    if (cell.empty()) return;
    const auto declared = DeclaredNamed(typeName, registry);
    std::string error;
    if (declared.Root == nullptr && declared.Plain == nullptr) {
        error = "'" + std::string(typeName) + "' is not registered";
    } else if (BehaviorRoundTripProbe::RoundTrip(cell, declared, asList, registry, error)) {
        ++tally.Ok;
        return;
    }
    ++tally.Fail;
    // An empty error means the cell was read but came back different. Any text in it is an
    // exception's message or the unregistered type name from above.
    tally.Failures.push_back(error.empty() ? label + " 라운드트립 불일치" : label + " 예외: " + error);
}

// Writes one log entry whose level depends on Fail. With 30 failures it lists the first 25 and
// ends with "(+5)".
void Report(const std::string& firstLine, const BehaviorTableProbeResult& tally) {
    constexpr std::size_t shown = 25;
    std::string text = firstLine;
    for (std::size_t i = 0; i < tally.Failures.size() && i < shown; ++i) text += "\n  ✗ " + tally.Failures[i];
    if (tally.Failures.size() > shown) text += "\n  … (+" + std::to_string(tally.Failures.size() - shown) + ")";
    if (tally.Fail > 0) {
        cb::log::Error(text);
    } else {
        cb::log::Info(text);
    }
}

}  // namespace

// The zeros in the passing text are literals, so it is correct only as long as Passed() implies
// that AotFail and Mismatch are both zero.
std::string BehaviorProbeResult::Headline() const {
    if (Passed()) return "PASS · OK=" + std::to_string(Ok) + " · AOT예외=0 · 라운드트립불일치=0";
    return "FAIL · OK=" + std::to_string(Ok) + " · AOT예외=" + std::to_string(AotFail) + " · 라운드트립불일치=" + std::to_string(Mismatch);
}

// Limits the stored texts only. The counters are raised separately by the sweep, so they stay
// exact even when Failures has stopped growing.
void BehaviorProbeResult::AddFailure(std::string text) {
    if (Failures.size() < MaxFailures) Failures.push_back(std::move(text));
}

// Null stands for two cases, a plain class and a class whose root this registry does not hold. The
// sweep skips both, so they appear in none of its counts.
const BehaviorRootInfo* BehaviorRoundTripProbe::RootOf(const BehaviorClassInfo& info, const BehaviorTypeRegistry& registry) {
    if (info.Root == nullptr || !registry.IsRoot(*info.Root)) return nullptr;
    return info.Root;
}

// Compares documents, not characters, so layout and member order do not matter, but content must
// match in full. Writing emits every field: if a class has fields a and b and the text gives only
// a, the rewritten text also holds b and the result is false. Members that match no field and
// skipped list elements are lost on the way and give false too. An exception also returns false,
// and only error tells it apart.
bool BehaviorRoundTripProbe::RoundTrip(std::string_view text, const BehaviorDeclaredType& declared, bool asList,
                                       const BehaviorTypeRegistry& registry, std::string& error) {
    error.clear();
    try {
        std::string written;
        if (asList) {
            const auto values = BehaviorJsonContract::DeserializeObjectList(text, declared, registry);
            // These pointers are borrowed from values, which must stay alive until
            // SerializeObjects has returned.
            std::vector<const BehaviorObject*> pointers;
            for (const auto& v : values) pointers.push_back(v.get());
            written = BehaviorJsonContract::SerializeObjects(pointers, false);
        } else {
            const auto value = BehaviorJsonContract::DeserializeObject(text, declared, registry);
            written = BehaviorJsonContract::SerializeCompact(value.get());
        }
        return BehaviorJsonContract::JsonEquals(written, text);
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "error";
    }
    return false;
}

// Compares the first written text with the second, not with the input: the input names only the
// class, while the first write adds its fields. A difference therefore means that a value changed
// between being written and being read again.
BehaviorProbeResult BehaviorRoundTripProbe::RunTypeUniverseSweep(const BehaviorTypeRegistry& registry) {
    BehaviorProbeResult result;
    for (const BehaviorClassInfo* info : registry.AllConcrete()) {
        const BehaviorRootInfo* root = RootOf(*info, registry);
        if (root == nullptr) continue;
        const BehaviorDeclaredType declared{root, nullptr};
        try {
            const auto created = BehaviorJsonContract::DeserializeObject("{\"$type\":\"" + info->Name + "\"}", declared, registry);
            // Descriptors are compared by address, which shows that the name led back to this very
            // class and not to another of the same name. The throw is caught below, so a wrong
            // class counts under AotFail like any other exception.
            if (!created || &created->ClassInfo() != info) {
                throw DataError("인스턴스화 불일치 (got " + (created ? created->ClassInfo().Name : std::string("null")) + ")");
            }
            const std::string a = BehaviorJsonContract::Serialize(created.get());
            const auto again = BehaviorJsonContract::DeserializeObject(a, declared, registry);
            const std::string b = BehaviorJsonContract::Serialize(again.get());
            if (BehaviorJsonContract::JsonEquals(a, b)) {
                ++result.Ok;
            } else {
                ++result.Mismatch;
                result.AddFailure("⚠ " + root->Name + "/" + info->Name + ": idempotent 불일치(setter/getter 비대칭)");
            }
        } catch (const std::exception& e) {
            // Counting here instead of rethrowing lets the sweep go on to the remaining classes.
            ++result.AotFail;
            result.AddFailure("✗ " + root->Name + "/" + info->Name + ": " + e.what());
        }
    }
    return result;
}

// The headline carries the full counts, while the lines after it are limited to the texts
// AddFailure kept, so there can be fewer lines than failures.
BehaviorProbeResult BehaviorRoundTripProbe::RunTypeUniverseSweepLogged(const BehaviorTypeRegistry& registry) {
    auto result = RunTypeUniverseSweep(registry);
    std::string text = "[BehaviorProbe] 타입 유니버스 스윕 · " + result.Headline();
    for (const auto& failure : result.Failures) text += "\n  " + failure;
    if (result.Passed()) {
        cb::log::Info(text);
    } else {
        cb::log::Error(text);
    }
    return result;
}

// The class sweep needs no tables, so it gives a result even when tables is null and the three
// table probes only log an error. The returned tallies are dropped here; the log is the only
// output.
void BehaviorRoundTripProbe::RunAll(const BehaviorTypeRegistry& registry, const SpecTables* tables) {
    RunTypeUniverseSweepLogged(registry);
    RelicsJsonProbe::RunRoundTrip(tables, registry);
    BuffJsonProbe::RunRoundTrip(tables, registry);
    CardJsonProbe::RunRoundTrip(tables, registry);
}

void BuffJsonProbe::Probe(std::string_view cell, const std::string& codeName, const BehaviorTypeRegistry& registry,
                          BehaviorTableProbeResult& tally) {
    // The false says that a buff cell holds a single object. Read as a list, the same cell would
    // fail because its document is not an array.
    ProbeCell(cell, "BuffBehavior", false, codeName + " behavior", registry, tally);
}

BehaviorTableProbeResult BuffJsonProbe::RunRoundTrip(const SpecTables* tables, const BehaviorTypeRegistry& registry) {
    BehaviorTableProbeResult tally;
    if (tables == nullptr) {
        cb::log::Error("[BuffProbe] SpecBuff 미로드 — Title 이후(Spec 로드 완료) Play 모드에서 실행하세요.");
        return tally;
    }
    // Set only after the null check, so a tally with zero rows from an empty table can be told
    // from one whose tables were not there.
    tally.Loaded = true;
    for (const auto& row : tables->Buff.All()) {
        ++tally.Rows;
        Probe(row.Behavior, row.CodeName, registry, tally);
    }
    Report("[BuffProbe] 버프 " + std::to_string(tally.Rows) + "개 · behavior OK=" + std::to_string(tally.Ok) +
               " FAIL=" + std::to_string(tally.Fail),
           tally);
    return tally;
}

void CardJsonProbe::Probe(std::string_view cell, std::string_view rootName, const std::string& label,
                          const BehaviorTypeRegistry& registry, BehaviorTableProbeResult& tally) {
    // Card cells are arrays, hence the true; a cell holding a bare object is reported as an
    // exception, not as a mismatch.
    ProbeCell(cell, rootName, true, label, registry, tally);
}

BehaviorTableProbeResult CardJsonProbe::RunRoundTrip(const SpecTables* tables, const BehaviorTypeRegistry& registry) {
    BehaviorTableProbeResult tally;
    if (tables == nullptr) {
        cb::log::Error("[CardProbe] Spec.Card/Card_Ability 미로드 — Title 이후(Spec 로드 완료) Play 모드에서 실행하세요.");
        return tally;
    }
    tally.Loaded = true;
    for (const auto& row : tables->Card_Ability.All()) {
        ++tally.Rows;
        // Builds the prefix that locates a failure: card code X at level 2 gives "X.L2.", and the
        // execute cell is then reported as "X.L2.execute".
        const std::string label = row.CardCode + ".L" + std::to_string(row.Level) + ".";
        // Pairs a short label with a pointer to the row's cell, valid for this iteration only. The
        // eleven cells here share the root CardBehavior; keywords and use conditions have types of
        // their own and are probed after the loop. One row can thus add up to 13 to Ok and Fail
        // together. A new behaviour column is checked only once it is added here.
        const std::pair<const char*, const tables::TableText*> lists[] = {
            {"execute", &row.ExecuteBehaviors},          {"nextTurn", &row.NextTurnBehaviors},
            {"turnStart", &row.TurnStartOnHands},        {"remain", &row.RemainOnHands},
            {"takeDmgOnHand", &row.TakeDamageOnHands},   {"exeCardOnHand", &row.ExeCardOnHands},
            {"addHand", &row.AddHandBehaviors},          {"leaveCemetery", &row.LeaveCemeteryBehaviors},
            {"activeDiscard", &row.OnActiveDiscardBehaviors}, {"cardExe", &row.CardExeBehaviors},
            {"takeDmg", &row.TakeDamageBehaviors},
        };
        for (const auto& [slot, cell] : lists) Probe(*cell, "CardBehavior", label + slot, registry, tally);
        Probe(row.Keywords, "CardKeyword", label + "keywords", registry, tally);
        Probe(row.UseConditions, "CardUseCondition", label + "useConditions", registry, tally);
    }
    Report("[CardProbe] 능력 " + std::to_string(tally.Rows) + "행 · 비어있지 않은 칸 OK=" + std::to_string(tally.Ok) +
               " FAIL=" + std::to_string(tally.Fail),
           tally);
    return tally;
}

void RelicsJsonProbe::Probe(std::string_view cell, std::string_view typeName, const std::string& label,
                            const BehaviorTypeRegistry& registry, BehaviorTableProbeResult& tally) {
    ProbeCell(cell, typeName, true, label, registry, tally);
}

BehaviorTableProbeResult RelicsJsonProbe::RunRoundTrip(const SpecTables* tables, const BehaviorTypeRegistry& registry) {
    BehaviorTableProbeResult tally;
    if (tables == nullptr) {
        cb::log::Error("[RelicsProbe] SpecRelics 미로드 — Title 이후(Spec/IODatabase 로드 완료) Play 모드에서 실행하세요.");
        return tally;
    }
    tally.Loaded = true;
    for (const auto& row : tables->Relics.All()) {
        ++tally.Rows;
        const std::string label = row.CodeName + ".";
        // These 22 cells share one declared type, so a loop covers them. As with cards, a column
        // that is not listed is not probed and raises no failure.
        const std::pair<const char*, const tables::TableText*> slots[] = {
            {"Acquire", &row.AcquireBehaviors},
            {"GameStart", &row.GameStartBehaviors},
            {"BattleStart", &row.BattleStartBehaviors},
            {"BattleEnd", &row.BattleEndBehaviors},
            {"Rest", &row.RestBehaviors},
            {"Shop", &row.ShopBehaviors},
            {"PlayerTurn", &row.PlayerTurnBehaviors},
            {"EnemyTurn", &row.EnemyTurnBehaviors},
            {"ApplyDamage", &row.ApplyDamageBehaviors},
            {"TakeDamage", &row.TakeDamageBehaviors},
            {"HpValueChanged", &row.HpValueChangedBehaviors},
            {"CardUse", &row.CardUseBehaviors},
            {"CardDraw", &row.CardDrawBehaviors},
            {"HandEmpty", &row.HandEmptyBehaviors},
            {"BootyCardGet", &row.BootyCardGetBehaviors},
            {"PlayerBuffApply", &row.PlayerBuffApplyBehaviors},
            {"EnemyBuffApply", &row.EnemyBuffApplyBehaviors},
            {"PlayerBuffTake", &row.PlayerBuffTakeBehaviors},
            {"EnemyBuffTake", &row.EnemyBuffTakeBehaviors},
            {"EnemyKill", &row.EnemyKillBehaviors},
            {"CriticalHit", &row.CriticalHitBehaviors},
            {"Evasion", &row.EvasionBehaviors},
        };
        for (const auto& [slot, cell] : slots) Probe(*cell, "RelicsBehavior", label + slot, registry, tally);
        // Kept out of the loop because its type name differs. DeclaredNamed accepts a root or a
        // plain class, so the call is the same for either kind.
        Probe(row.DamageModifierBehaviors, "RelicsBhDamageModifier", label + "DamageModifier", registry, tally);
    }
    // Rows counts relics while Ok and Fail count filled cells, so the numbers are not meant to add
    // up: one relic with three filled cells gives one row and three results.
    Report("[RelicsProbe] 유물 " + std::to_string(tally.Rows) + "개 · 비어있지 않은 슬롯 OK=" + std::to_string(tally.Ok) +
               " FAIL=" + std::to_string(tally.Fail),
           tally);
    return tally;
}

}  // namespace cb::tables
