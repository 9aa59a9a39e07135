#pragma once
// Puts a loaded run save back onto the hero and the run data (the map part is the session's):
// the deck with each card's state, the hero's equipped ultimate card and the equipment's cards
// and relics from the player's records (each only when the run does not hold it already), the
// relics, the relic stat bonuses and raised base values,
// the relics' deck-wide cost raises, hand-size and amplifier raises, the gold and lobby
// currency gains, the run-lasting max-HP changes of the relics, the mystery max-HP change and
// the run values, the hero's HP, the hand area's starting mana, and the run's stream positions. Card and relic codes without a
// table row are skipped.

namespace cb::domain {
class Player;
struct ProceduralMapSaveData;
}  // namespace cb::domain

namespace cb::run {

class HeadlessBattleContext;

class PlayerInventoryRestorer {
public:
    static void Apply(domain::Player& hero, HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record);

    static void ApplyDeck(HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record);
    static void ApplyRelics(HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record);
    static void ApplyCurrency(HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record);
    static void ApplyPlayerHp(domain::Player& hero, HeadlessBattleContext& context, const domain::ProceduralMapSaveData& record);
};

}  // namespace cb::run
