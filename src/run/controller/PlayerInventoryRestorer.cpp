/*
 * Rebuilds the hero and the run data from a save record, once the run data is initialised. Deck
 * and relics come first, because the stat, cost, hand-size and amplifier restores after them work
 * on the relics and cards then held. Gold, hit points, starting mana and the random stream
 * positions follow. The deck and relic steps fill in the player's own ultimate and equipment where
 * the run lacks them. Apply is the way in; the other methods fetch the run data without checking
 * it, so they count on Apply's check.
 */
#include "run/controller/PlayerInventoryRestorer.h"

#include <algorithm>
#include <vector>

#include "catalog/lookup/SpecLookup.h"
#include "core/stat/Stat.h"
#include "domain/card/Card.h"
#include "domain/creature/Player.h"
#include "domain/creature/Stats.h"
#include "domain/dungeon/CardSaveMapper.h"
#include "domain/dungeon/ProceduralMapSaveData.h"
#include "domain/dungeon/RelicStatBonusSnapshot.h"
#include "domain/relic/Relics.h"
#include "domain/relic/RelicsBhCardSurcharge.h"
#include "domain/relic/RelicsBhHands.h"
#include "domain/relic/RelicsBhHpMax.h"
#include "domain/relic/RelicsPlayerAmplify.h"
#include "battle/table/UICardHands.h"
#include "run/context/HeadlessBattleContext.h"
#include "run/data/IRunPlayerRecords.h"

namespace cb::run {

namespace {

// The pointers lead into the hero's own stats and are good only while that stat set stands. A hero
// without stats gives an empty list.
std::vector<core::Stat*> StatsOf(const domain::Player& hero) {
    std::vector<core::Stat*> stats;
    if (const domain::Stats* all = hero.GetStats())
        for (core::Stat& stat : all->Gets()) stats.push_back(&stat);
    return stats;
}

std::vector<domain::Relics*> RelicsOf(GameUserRuntime& runtime) {
    std::vector<domain::Relics*> relics;
    for (const auto& relic : runtime.Relics()) relics.push_back(relic.get());
    return relics;
}

}  // namespace

void PlayerInventoryRestorer::Apply(domain::Player& hero, HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record) {
    run::GameUserData* runData = context.GameUserData();
    if (!runData || !runData->IsInitialized()) return;
    ApplyDeck(context, record);
    ApplyRelics(context, record);
    const std::vector<core::Stat*> stats = StatsOf(hero);
    domain::RelicStatBonusSnapshot::Apply(stats, &record);
    domain::RelicStatBonusSnapshot::ApplyDefaults(stats, &record);
    GameUserRuntime& runtime = runData->Runtime();
    // Collected after ApplyRelics, so the list holds the restored relics and the equipment's
    // relics as well.
    const std::vector<domain::Relics*> relics = RelicsOf(runtime);
    domain::RelicsBhCardSurcharge::RestoreRaised(relics, runtime.Cards(), record);
    domain::RelicsBhHands::RestoreAdded(relics, record);
    domain::RelicsPlayerAmplify::RestoreAdded(relics, record);
    domain::RelicsPlayerAmplify::ApplyAmplifiers(hero, record);
    ApplyCurrency(context, record);
    ApplyPlayerHp(hero, context, record);
    if (record.StartingMana) context.CardTable().Mana().SetInitMana(*record.StartingMana);
    // Done as the last step, so whatever the restores above may draw from the dungeon's stream
    // cannot shift the positions the run goes on from. A save without positions leaves the stream
    // as it is.
    if (const auto positions = record.StreamPositionArray()) context.DungeonRandom()->Restore(*positions);
}

void PlayerInventoryRestorer::ApplyDeck(HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record) {
    catalog::SpecLookup* lookup = context.Spec();
    if (!lookup) return;
    GameUserRuntime& runtime = context.GameUserData()->Runtime();
    // Card states win when the save has them, since they carry each card's changes; a save with
    // names alone gives plain cards. The index i runs over whichever list was chosen, so code and
    // state stay paired.
    const bool withStates = !record.CardStates.empty();
    const size_t count = withStates ? record.CardStates.size() : record.CardCodeNames.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string& code = withStates ? record.CardStates[i].Code : record.CardCodeNames[i];
        if (code.empty()) continue;
        const auto card = lookup->CardObject(code);
        if (!card) continue;
        domain::Card* added = runtime.AddCard(*card, false);
        if (withStates && added) domain::CardSaveMapper::Apply(added, &record.CardStates[i]);
    }
    // The save holds the deck only: the equipped ultimate lives among the special cards and
    // comes back from the records unless the run data already has it; equipment cards the save
    // already names are in the deck above.
    const IRunPlayerRecords* records = context.UserData();
    if (!records) return;
    if (const auto ultimate = records->EquippedUltimateCard()) {
        const auto& special = runtime.SpecialCards();
        // Compared by code name, so an ultimate the run already holds is not added a second time.
        const bool held = std::any_of(special.begin(), special.end(),
                                      [&](const domain::Card* card) { return card && card->CodeName().view() == ultimate->CodeName().view(); });
        if (!held) runtime.AddSpecialCard(*ultimate);
    }
    for (const auto& card : records->EquipmentCards()) {
        if (!card) continue;
        const bool named = std::find(record.CardCodeNames.begin(), record.CardCodeNames.end(), card->CodeName().view()) != record.CardCodeNames.end();
        if (!named) runtime.AddCard(*card, false);
    }
}

void PlayerInventoryRestorer::ApplyRelics(HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record) {
    catalog::SpecLookup* lookup = context.Spec();
    if (!lookup) return;
    GameUserRuntime& runtime = context.GameUserData()->Runtime();
    for (const std::string& code : record.RelicCodeNames) {
        if (code.empty()) continue;
        if (const auto relic = lookup->RelicsObject(code)) runtime.RestoreRelics(*relic);
    }
    const IRunPlayerRecords* records = context.UserData();
    if (!records) return;
    // The test runs against the relics just restored, so an equipment relic that was saved with
    // the run does not come back twice.
    for (const auto& relic : records->EquipmentRelics())
        if (relic && !runtime.IsHaveRelics(relic->CodeName().view())) runtime.RestoreRelics(*relic);
}

void PlayerInventoryRestorer::ApplyCurrency(HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record) {
    GameUserRuntime& runtime = context.GameUserData()->Runtime();
    // The saved amount replaces what is held by way of the difference: saved 120 with 50 held adds
    // 70, saved 120 with 200 held uses up 80, and equal amounts do nothing.
    const int64_t difference = static_cast<int64_t>(record.Gold) - runtime.GetCurrencyCount("Gold");
    if (difference > 0) runtime.AddCurrency("Gold", difference);
    else if (difference < 0) (void)runtime.UseCurrency("Gold", -difference);
    const std::vector<int64_t> values(record.OutgameGainedValues.begin(), record.OutgameGainedValues.end());
    runtime.SetOutgameGained(&record.OutgameGainedCodes, &values);
}

void PlayerInventoryRestorer::ApplyPlayerHp(domain::Player& hero, HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record) {
    domain::Stats* stats = hero.GetStats();
    core::Stat* hp = stats ? stats->GetStat("Hp") : nullptr;
    if (!hp) return;
    GameUserRuntime& runtime = context.GameUserData()->Runtime();
    // The relics' maximum-HP changes and the mystery bonus go in before SetCurrentHp at the end,
    // so the saved HP is set against the restored maximum.
    for (const auto& relic : runtime.Relics()) domain::RelicsBhHpMax::ReapplyOnRestore(*relic, hero, &context);
    if (record.PlayerMaxHpDelta != 0) hp->SetBonusValue("MysteryMaxHp", static_cast<float>(record.PlayerMaxHpDelta));
    // Written even when the change is 0, because the next save reads this value back from the run
    // data and not from the stat.
    runtime.SetMysteryMaxHpDelta(record.PlayerMaxHpDelta);
    runtime.SetHpBarReferenceMax(record.HpBarReferenceMax);
    runtime.SetReviveUsed(record.ReviveUsed);
    runtime.SetDeadBuddyCodes(&record.DeadBuddyCodes);
    runtime.SetBuddyAcquiredCards(&record.BuddyAcquiredBuddyCodes, &record.BuddyAcquiredCardCodes);
    // The two lists are optional in the record; a missing one is passed on as null, not as an
    // empty list.
    runtime.SetBuddyHpSnapshot(record.BuddyHpCodes ? &*record.BuddyHpCodes : nullptr, record.BuddyHpValues ? &*record.BuddyHpValues : nullptr);
    hero.SetCurrentHp(record.PlayerHp);
}

}  // namespace cb::run
