#pragma once
// The battle a creature belongs to, as the combatants reach it: the sides, the battle log, the
// camera, sounds, floating texts, effects, overhead bars, the run data and the removal of a
// creature's object. The battle stage implements it; every member has a "nothing here" default
// so the stage and test doubles override only what they serve. Other subsystems append the
// members they need.
//
// BattleContext::Current is the battle of the running in-run scene (null outside one).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/IDisposable.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class Buff;
class Card;
class CardInsertHandler;
class Creature;
class IBattleQueue;
class IEnemyField;
class IHands;
class IObserverService;
class Player;
class IBattleLogService;
class ICameraController;
class IDamageFloating;
class IHpBar;
class IBuffBar;
class IRunData;
class IEnemyIntentFactory;
class DungeonRandom;
class ICardPicker;
class IRewardFx;
class IRewardTables;
class SpiritCreature;
class SpiritHandler;
class IAddressableService;
class IIODatabaseService;
class IEnemySummoner;
class IEnemyPresentation;
class ICombatFx;
class IEffectObjectSource;
class Campaign;
class Spirit;
enum class MapRoomType : int32_t;
}  // namespace cb::domain
namespace cb::engine {
class GameObject;
}  // namespace cb::engine
namespace cb::domain {

// The effect references the combatants play (an empty reference plays nothing).
class IInGameEffectSettings {
public:
    virtual ~IInGameEffectSettings() = default;
    virtual std::string_view ShieldRef() const = 0;
    virtual std::string_view HealRef() const = 0;
    // Played by a creature's buff bar when a buff breaks.
    virtual std::string_view CrashRef() const { return {}; }
    // The hero's and the buddies' revive.
    virtual std::string_view ReviveRef() const { return {}; }
};

// The authored asset of the four shared effect references.
class InGameEffectSettings final : public IInGameEffectSettings {
public:
    std::string_view ShieldRef() const override { return Shield; }
    std::string_view HealRef() const override { return Heal; }
    std::string_view CrashRef() const override { return Crash; }
    std::string_view ReviveRef() const override { return Revive; }

    std::string Shield;
    std::string Heal;
    std::string Crash;
    std::string Revive;
};

// An animator override loaded by address: the controller (null when it did not load) and the
// handle that releases it.
struct LoadedAnimatorOverride {
    std::shared_ptr<void> Controller;
    std::unique_ptr<IDisposable> Handle;
};

class IBattleContext {
public:
    using CreatureList = std::vector<Creature*>;
    using HitCallback = std::function<void(Creature& target)>;

    virtual ~IBattleContext() = default;

    // The hero, or null.
    virtual Creature* Player() const { return nullptr; }
    // The creature whose card play is in progress when it is a live creature, else the hero.
    virtual Creature* Caster() const { return Player(); }
    // The living enemies (an empty list when there are none).
    virtual CreatureList AliveEnemies() const { return {}; }
    // The ally buddy creatures, in formation order.
    virtual const CreatureList& AllyBuddies() const;
    virtual IBattleLogService* Log() const { return nullptr; }
    virtual ICameraController* Camera() const { return nullptr; }
    virtual void PlaySfx(std::string_view /*audioId*/) {}
    // The run data of the current run, or null.
    virtual IRunData* GameUserData() const { return nullptr; }
    // The run's seeded random streams, or null.
    virtual ::cb::domain::DungeonRandom* DungeonRandom() const { return nullptr; }
    // The in-run card choice screens and the reward presentations, or null.
    virtual ICardPicker* Picker() const { return nullptr; }
    virtual IRewardFx* RewardFx() const { return nullptr; }
    // The loaded game tables as rewards read them (cards, relics, currencies by code), or null.
    virtual const IRewardTables* RewardTables() const { return nullptr; }
    // The smallest heal that shows a number (the game balance's HealFloatingMinDisplay).
    virtual int32_t HealFloatingMinDisplay() const { return 1; }
    virtual const IInGameEffectSettings* EffectSettings() const { return nullptr; }

    // Whether floating texts can be made at all; without them no text task is started.
    virtual bool HasDamageFloating() const { return false; }
    // A new floating-text object at the world position (null when it could not be made).
    virtual async::Task<IDamageFloating*> CreateDamageFloating(Vector3 worldPosition, async::CancellationToken ct);

    // Plays an effect from the source on the targets: with an empty key calls onHit for each of
    // hitCount hits on every living target at once; otherwise the effect's hit moments do. The
    // default (no effects) lands every hit at once.
    virtual async::Task<void> PlayEffectAsync(std::string effectKey, Creature* source, CreatureList targets,
                                              int32_t hitCount, HitCallback onHit, async::CancellationToken ct);

    // Overhead bars made from the battle's templates; null when none can be made.
    virtual async::Task<IHpBar*> CreateHpBar(async::CancellationToken ct);
    virtual async::Task<IBuffBar*> CreateBuffBar(async::CancellationToken ct);

    // Removes the creature's object from the battle. The creature must stay valid until the
    // current frame ends (a creature can be destroyed inside its own damage resolution); the
    // stage frees it at the end of the frame.
    virtual void DestroyCreature(Creature& /*creature*/) {}

    // ---- what cards and buffs reach (ports declared in domain/context)
    // The hand area.
    virtual IHands* UICardHands() const { return nullptr; }
    // The enemies of the room (alive, and alive once reserved damage lands).
    virtual IEnemyField* GameProceduralMapHandler() const { return nullptr; }
    // The battle's job queue and whose turn it is.
    virtual IBattleQueue* BattleHandler() const { return nullptr; }
    virtual ::cb::domain::CardInsertHandler* CardInsertHandler() const { return nullptr; }
    // Every card instance of the run tracked by the card manager.
    virtual std::vector<Card*> Cards() const { return {}; }
    // A tracked clone of the card (null when the scene cannot make one).
    virtual Card* InstanceCard(const Card& /*card*/) { return nullptr; }
    virtual void DestroyCard(Card* /*card*/) {}
    // Registers a card inserted into the deck for this battle only (removed when it ends).
    virtual void AddBattleInsertedCard(Card* /*card*/) {}
    // The observer hub's battle streams.
    virtual IObserverService* Observer() const { return nullptr; }
    // The buff template of a code (the current tables' one), or null.
    virtual std::shared_ptr<const Buff> BuffTemplate(std::string_view /*code*/) const { return nullptr; }
    // The card template of a code (the current tables' one), or null.
    virtual std::shared_ptr<const Card> CardTemplate(std::string_view /*code*/) const { return nullptr; }
    // Extra mana for the ally's next acting turn (a buddy's pending bonus mana). Nothing without
    // an ally side that keeps hands.
    virtual void AddAllyBonusMana(Creature& /*ally*/, int32_t /*mana*/) {}
    // The scene's combat effects (a BattleCombatFx over this battle, made once), or null.
    virtual ICombatFx* CombatFx() { return nullptr; }
    // As PlayEffectAsync, for an effect that belongs to a subject (a held buff): an effect that
    // stays on its target stays until the subject's lifetime ends. The default plays it as
    // PlayEffectAsync (no effect objects, nothing stays).
    virtual async::Task<void> PlaySubjectEffectAsync(std::string effectKey, Creature* source, CreatureList targets,
                                                     int32_t hitCount, HitCallback onHit, async::CancellationToken ct,
                                                     async::CancellationToken subjectLifetime);
    // Gives an effect object back to the asset service that made it. The default destroys it.
    virtual void ReleaseEffectObject(engine::GameObject& effectObject);
    // Effect objects made from their templates by key (what the effect player plays); null
    // without them, and every hit then lands directly.
    virtual IEffectObjectSource* EffectObjects() const { return nullptr; }

    // ---- what the hero and the enemies reach
    // Starts the defeat flow (ignored when the run is not in a state to lose).
    virtual void HandleDefeat() {}
    // Makes the enemies' intent markers; null without markers.
    virtual IEnemyIntentFactory* IntentFactory() const { return nullptr; }
    // The code name of the current chapter's dungeon; none without a map or dungeon.
    virtual std::optional<std::string> CurrentChapterDungeonCode() const { return std::nullopt; }
    // Lets every card of the battle's card list react to the hero being hit (the card's
    // OnTakeDamage with this battle).
    virtual void RaiseCardsTakeDamage() {}
    // A one-shot pooled effect at the world position, scaled by the multiplier; completes once
    // it is placed.
    virtual async::Task<void> SpawnEffectAt(std::string effectKey, Vector3 worldPosition, float scale, async::CancellationToken ct);

    // ---- what summoned spirits reach
    // The owner of the run's current spirit, or null.
    virtual SpiritHandler* Spirits() const { return nullptr; }
    // Whether the creature template settings give a spirit object template.
    virtual bool HasSpiritTemplate() const { return false; }
    // A new spirit creature from that template at the world position, built (Construct, view)
    // but not initialised; null when it could not be made. The battle owns it; DestroyCreature
    // removes it.
    virtual async::Task<SpiritCreature*> InstantiateSpiritAsync(Vector3 worldPosition, async::CancellationToken ct);
    // An animator override by address from the asset service (a cached load).
    virtual async::Task<LoadedAnimatorOverride> LoadAnimatorOverrideAsync(std::string address, async::CancellationToken ct);
    // The spirit's offset from the hero in the battle layout settings; none without them.
    virtual std::optional<Vector3> SpiritOffset() const { return std::nullopt; }
    // The spirit template of a code (the current tables' one), or null.
    virtual std::shared_ptr<const ::cb::domain::Spirit> SpiritTemplate(std::string_view /*code*/) const { return nullptr; }

    // ---- what the map relics reach
    // The mystery event codes a room of the type may draw in that chapter of the campaign (the
    // mystery pools of the run's event database, sorted); none without a database.
    virtual std::optional<std::vector<std::string>> MysteryCandidatesFor(MapRoomType /*roomType*/, const Campaign* /*campaign*/,
                                                                         int32_t /*chapterIndex*/) const {
        return std::nullopt;
    }

    // ---- what the enemy move graphs and the enemy builder reach
    // The asset loader (enemy graphs load at "Common/" + code); null without one.
    virtual IAddressableService* Addressable() const { return nullptr; }
    // The configuration database (the mystery graph database); null without one.
    virtual IIODatabaseService* IODatabase() const { return nullptr; }
    // The battle's enemy spawner for summons; null without one.
    virtual IEnemySummoner* Summoner() const { return nullptr; }
    // The enemy object template and looks; null without a presentation (enemies are then built
    // without visuals).
    virtual IEnemyPresentation* EnemyPresentation() const { return nullptr; }
    // The map key of the current chapter's dungeon (which look variant an enemy takes); none
    // without a map walker or chapter.
    virtual std::optional<std::string> CurrentChapterMapKey() const { return std::nullopt; }

    // ---- the observer hub's triggers that the hero and the enemies raise (through Observer();
    // nothing without a hub)
    // Battle trigger PlayerTakeDamage with (damage as it came in, attacker).
    virtual void EmitPlayerTakeDamage(int32_t damage, Creature* attacker);
    // Battle trigger EnemyTakeDamage with (damage as it came in, attacker).
    virtual void EmitEnemyTakeDamage(int32_t damage, Creature* attacker);
    // The dynamic count LostHpPercent changed (card texts showing it refresh).
    virtual void EmitLostHpPercentChanged();
    // Meta trigger PlayerDying with the chapter dungeon's code; a tutorial may postpone the
    // hero's death while it is delivered. The battle observer carries no meta triggers: the
    // stage that has the meta hub overrides this.
    virtual void EmitPlayerDying(std::optional<std::string> /*chapterDungeonCode*/) {}
};

// The static access point to the battle of the running in-run scene.
class BattleContext {
public:
    static IBattleContext* Current() { return Point::Get(); }
    static void SetCurrent(IBattleContext* context) { Point::Bind(context); }

private:
    using Point = StaticAccessPoint<"BattleContext", IBattleContext*>;
};

}  // namespace cb::domain
