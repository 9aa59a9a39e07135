#pragma once
// How domain code (cards, buffs, creatures, relics) reaches the current battle without holding
// the scene's objects: the combatants, the hand area, the job queue, the run data and the card
// instances of the run. The in-game scene implements it and binds itself as the current context
// (BattleContext); tests implement only the members they use (every member has an empty answer).
//
// Everything here is a pointer to an object that the scene owns; the domain types are only
// declared, so creatures and buffs can include this header without the card library.

#include <vector>

namespace cb::domain {

class Card;
class CardInsertHandler;
class Creature;
class IBattleQueue;
class IEnemyField;
class IHands;
class IObserverService;
class IRunData;
class Player;

class IBattleContext {
public:
    virtual ~IBattleContext() = default;

    // The hero.
    virtual ::cb::domain::Player* Player() const { return nullptr; }
    // The creature whose card play is in progress when it is a live creature, else the hero.
    virtual Creature* Caster() const { return nullptr; }
    virtual std::vector<Creature*> AliveEnemies() const { return {}; }
    virtual std::vector<Creature*> AllyBuddies() const { return {}; }
    virtual IHands* UICardHands() const { return nullptr; }
    virtual IEnemyField* GameProceduralMapHandler() const { return nullptr; }
    virtual IBattleQueue* BattleHandler() const { return nullptr; }
    virtual IRunData* GameUserData() const { return nullptr; }
    virtual ::cb::domain::CardInsertHandler* CardInsertHandler() const { return nullptr; }
    // Every card instance of the run tracked by the card manager.
    virtual std::vector<Card*> Cards() const { return {}; }
    // A tracked clone of the card (null when the scene cannot make one).
    virtual Card* InstanceCard(const Card& card) {
        (void)card;
        return nullptr;
    }
    virtual void DestroyCard(Card* card) { (void)card; }
    // Registers a card inserted into the deck for this battle only (removed when it ends).
    virtual void AddBattleInsertedCard(Card* card) { (void)card; }
    // The observer hub's battle streams.
    virtual IObserverService* Observer() const { return nullptr; }
};

}  // namespace cb::domain
