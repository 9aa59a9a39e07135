#pragma once
// The sample buffs of content/tables/Buff.json as templates, two creatures in a recording battle,
// and a readable description of what each holds, for the buff list tests and the benchmark.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "domain/buff/Buff.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "domain/buff/CreatureBuffHandler.h"
#include "domain/context/IBattleQueue.h"
#include "domain/context/IObserverService.h"
#include "tables/schema/SheetEnums.h"
#include "tests/fixtures/CreatureFixture.h"
#include "support/SourceTree.h"

namespace cb::domain::test {

// An enemy: buffs it casts stand on the enemies' side.
class FoeCreature final : public Creature {
public:
    FoeCreature() : Creature(std::make_unique<CreatureBuffHandler>()) {}
    bool IsEnemyCreature() const override { return true; }
};

template <class E>
E EnumNamed(const nlohmann::json& row, const char* column, E fallback) {
    if (!row.contains(column)) return fallback;
    return tables::SpecDataEnumHelper::Parse<E>(row[column].get<std::string>()).value();
}

// The repository's sample buff rows, read the way the content builder writes them (behaviour
// as compact JSON text).
inline std::vector<tables::BuffRow> SampleBuffRows() {
    std::ifstream in(cb::testsupport::SourceDir() + "/content/tables/Buff.json");
    const auto sheet = nlohmann::json::parse(in);
    std::vector<tables::BuffRow> rows;
    for (const auto& item : sheet) {
        tables::BuffRow row{};
        row.Id = item.at("Id").get<int32_t>();
        row.CodeName = item.at("CodeName").get<std::string>();
        row.DisplayName = item.value("DisplayName", "");
        row.Description = item.value("Description", "");
        row.BuffUseTiming = EnumNamed(item, "BuffUseTiming", tables::BuffUseTiming::None);
        row.BuffType = EnumNamed(item, "BuffType", tables::BuffType::Stack);
        row.ChargeTrigger = EnumNamed(item, "ChargeTrigger", tables::BattleTrigger::None);
        row.ChargeThreshold = item.value("ChargeThreshold", 0);
        row.IgnoreJustApplied = item.value("IgnoreJustApplied", false);
        row.UseTimingApplyBuffs = item.value("UseTimingApplyBuffs", std::vector<std::string>{});
        row.Behavior = item.at("Behavior").dump();
        row.IsDebuff = item.value("IsDebuff", false);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Templates by code over the sample rows plus any extra rows a test authors.
class BuffTemplates {
public:
    explicit BuffTemplates(const tables::BehaviorTypeRegistry& registry, std::vector<tables::BuffRow> extra = {}) {
        auto rows = SampleBuffRows();
        rows.insert(rows.end(), extra.begin(), extra.end());
        for (auto& row : rows) {
            const std::string code = row.CodeName;
            byCode_[code] = std::make_shared<const Buff>(std::move(row), TextResolver{}, &registry);
        }
    }
    const Buff& operator[](const std::string& code) const { return *byCode_.at(code); }
    std::shared_ptr<const Buff> Shared(std::string_view code) const {
        const auto found = byCode_.find(std::string(code));
        return found == byCode_.end() ? nullptr : found->second;
    }

private:
    std::map<std::string, std::shared_ptr<const Buff>> byCode_;
};

// The creature tests' log with the buff list's lines.
class BuffLog final : public RecordingLog {
public:
    void RecordBuffEnded(Creature& owner, const Buff& buff) override {
        lines.push_back("buff ended " + owner.DisplayName() + " " + buff.CodeName().str());
    }
    void RecordBuffBlocked(Creature& target, const Buff& blocked, const Buff& blocking) override {
        lines.push_back("buff blocked " + target.DisplayName() + " " + blocked.CodeName().str() + " by " + blocking.CodeName().str());
    }
};

// Whose turn it is, as the battle queue tells it.
class TurnQueue final : public IBattleQueue {
public:
    bool heroTurn = true;
    int32_t TurnCount() const override { return 1; }
    bool IsPlayerTurn() const override { return heroTurn; }
    bool IsManualAllyTurn() const override { return false; }
    bool IsEnemyTurn() const override { return !heroTurn; }
    void PushExecute(Job) override {}
};

// An observer hub that records what is emitted and hands it to its subscribers.
class TriggerHub final : public IObserverService {
public:
    std::vector<BattleTriggerEvent> emitted;
    void DeliverBattleTrigger(const BattleTriggerEvent& event) override {
        emitted.push_back(event);
        listeners_.Raise(event);
    }
    ::cb::Subscription OnBattleTriggerObs(std::function<void(const BattleTriggerEvent&)> onEvent) override {
        return listeners_.Subscribe(std::move(onEvent));
    }
    // Passes a listener over as the battle's hub does while its mask lacks the trigger's bit, so a
    // mask that falls behind the held buffs shows. The battle's hub keeps what the masks hear
    // between the changes it is told of: a mask found changed with nothing told since fails.
    ::cb::Subscription OnBattleTriggerWhileHeardObs(std::function<void(const BattleTriggerEvent&)> onEvent,
                                                    const uint64_t& heard) override {
        return listeners_.Subscribe([this, onEvent = std::move(onEvent), &heard, known = heard, told = maskChanges_](const BattleTriggerEvent& event) mutable {
            if (heard != known && told == maskChanges_) ADD_FAILURE() << "a listener's mask changed without the hub being told";
            known = heard;
            told = maskChanges_;
            const auto value = static_cast<uint32_t>(event.Type);
            if ((heard & (value < 64 ? uint64_t{1} << value : ~uint64_t{0})) != 0) onEvent(event);
        });
    }
    void BattleTriggerMaskChanged() override { ++maskChanges_; }
    void EmitDynamicCountChanged(CardBhCountType) override {}
    ::cb::Subscription OnDynamicCountChangedObs(std::function<void(CardBhCountType)>) override { return {}; }

private:
    Event<const BattleTriggerEvent&> listeners_;
    int64_t maskChanges_ = 0;
};

class BuffBattle : public RecordingBattle {
public:
    IBattleLogService* Log() const override { return const_cast<BuffLog*>(&buffLog); }
    IBattleQueue* BattleHandler() const override { return const_cast<TurnQueue*>(&queue); }
    IObserverService* Observer() const override { return const_cast<TriggerHub*>(&hub); }
    std::shared_ptr<const Buff> BuffTemplate(std::string_view code) const override {
        return templates ? templates->Shared(code) : nullptr;
    }
    HeldBuffTally* HeldBuffs() override { return &tally; }
    const BuffTemplates* templates = nullptr;
    HeldBuffTally tally;
    BuffLog buffLog;
    TurnQueue queue;
    TriggerHub hub;
};

// The hero (HP 100, attack 10) and one foe of the battle, each with a buff list; the battle is
// the current one.
struct Duel {
    explicit Duel(BuffBattle& battle) {
        hero = MakeCreature("hero", &battle, nullptr, std::make_unique<CreatureBuffHandler>());
        battle.hero = hero.get();
        foe = std::make_unique<FoeCreature>();
        foe->Construct(&battle);
        foe->Initialize();
        auto spawn = foe->Spawn("foe");
        (void)spawn;
    }
    std::unique_ptr<Creature> hero;
    std::unique_ptr<FoeCreature> foe;
};

inline CreatureBuffHandler& BuffsOf(Creature& creature) { return dynamic_cast<CreatureBuffHandler&>(creature.BuffHandler()); }

inline std::string Number(float v) {
    std::ostringstream out;
    out << std::round(v * 100.0f) / 100.0f;
    return out.str();
}

// The caster's list applies the template to the receiver; the held buff (null when none was
// taken). The application must complete at once.
inline std::shared_ptr<Buff> ApplyNow(const Buff& buffTemplate, int32_t stack, Creature& caster, Creature& receiver) {
    auto task = BuffsOf(caster).ApplyBuff(buffTemplate, &caster, &receiver, nullptr, {}, stack);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    return task.IsCompletedSuccessfully() ? task.Result() : nullptr;
}

// "[Poison:2 Stun:1] hp97 sh0 atk10"
inline std::string Describe(Creature& creature) {
    std::string text = "[";
    for (const auto& buff : BuffsOf(creature).Buffs()) {
        if (text.size() > 1) text += " ";
        text += buff->CodeName().str() + ":" + std::to_string(buff->Stack());
    }
    text += "] hp" + Number(creature.CurrentHp());
    if (const Stats* stats = creature.GetStats()) {
        text += " sh" + Number(stats->GetValue("Shield")) + " atk" + Number(stats->GetValue("Atk"));
    }
    return text;
}

}  // namespace cb::domain::test
