#pragma once
// The battle a creature belongs to, in facets: the rules facets (sides, queue, hand area, field,
// run data, streams, log), which every battle serves in full, and the presentation facet (members
// default to "nothing here"). What reads one part takes that facet; what needs more, the whole.
//
// There is no ambient battle: a creature, card or behaviour reaches its battle only through the
// context it was given, so two battles on one thread never see each other.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/creature/EffectHits.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/Task.h"
#include "platform/base/IDisposable.h"
#include "platform/base/StaticAccessPoint.h"
#include "platform/base/Vector.h"

namespace cb::domain {

class Buff;
class Card;
enum class CardEndHook : uint8_t;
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
class BattleRandom;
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
namespace cb::platform::engine {
class GameObject;
}  // namespace cb::platform::engine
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

// ---- the rules facets: what the rules read of the battle. Every member is pure: a battle serves
// each (a null or empty answer where it has none, decided by the battle, not by a default), so an
// implementation that forgets one does not compile. A new member goes to the facet whose
// question it answers.

// How many buffs the creatures bound to one battle hold, kept by their buff lists. A list that
// goes while it still holds buffs does not take them back, so the count may run high, never low.
struct HeldBuffTally {
    int64_t Held = 0;
};

// The combatants: the hero, the acting caster, the enemies, the buddies, the spirits, removal.
class BattleSidesFacet {
public:
    using CreatureList = std::vector<Creature*>;
    virtual ~BattleSidesFacet() = default;

    // The hero, or null.
    virtual Creature* Player() const = 0;
    // The creature whose card play is in progress when it is a live creature, else the hero.
    virtual Creature* Caster() const = 0;
    // The living enemies (an empty list when there are none).
    virtual CreatureList AliveEnemies() const = 0;
    // AliveEnemies into out, reusing its storage (for walks repeated every round).
    virtual void CollectAliveEnemies(CreatureList& out) const { out = AliveEnemies(); }
    // The ally buddy creatures, in formation order.
    virtual const CreatureList& AllyBuddies() const = 0;
    // Removes the creature's object from the battle. The creature must stay valid until the
    // current frame ends (a creature can be destroyed inside its own damage resolution); the
    // stage frees it at the end of the frame.
    virtual void DestroyCreature(Creature& creature) = 0;
    // The owner of the run's current spirit, or null.
    virtual SpiritHandler* Spirits() const = 0;
    // The count of the buffs this battle's creatures hold: at 0 a walk over every creature's
    // buffs would find none, and is left out. Null when the battle keeps none (every walk is made).
    virtual HeldBuffTally* HeldBuffs() { return nullptr; }
};

// The battle's job queue and its flow.
class BattleQueueFacet {
public:
    virtual ~BattleQueueFacet() = default;

    // The battle's job queue and whose turn it is.
    virtual IBattleQueue* BattleHandler() const = 0;
    // Starts the defeat flow (ignored when the run is not in a state to lose).
    virtual void HandleDefeat() = 0;
};

// The hand area and the battle's cards.
class BattleHandAreaFacet {
public:
    virtual ~BattleHandAreaFacet() = default;

    // The hand area.
    virtual IHands* UICardHands() const = 0;
    virtual ::cb::domain::CardInsertHandler* CardInsertHandler() const = 0;
    // Every card instance of the run tracked by the card manager.
    virtual std::vector<Card*> Cards() const = 0;
    // Cards() written over out, for a walk over a snapshot taken step after step; a context
    // that holds its list overrides it to keep out's capacity.
    virtual void CopyCards(std::vector<Card*>& out) const { out = Cards(); }
    // Whether any card of Cards() would push card-executed behaviours, read in place: most plays
    // meet none, and the walk that pushes them then takes no snapshot. A context that cannot tell
    // answers true: the walk then runs as it always did.
    virtual bool AnyCardHearsCardExe() const { return true; }
    // Whether any card of Cards() has something pending for the end hook: most turn ends find
    // none, and their walk then takes no snapshot. A context that cannot tell answers true.
    virtual bool AnyCardEndDue(CardEndHook hook) const {
        (void)hook;
        return true;
    }
    // A tracked clone of the card (null when the battle cannot make one).
    virtual Card* InstanceCard(const Card& card) = 0;
    virtual void DestroyCard(Card* card) = 0;
    // Registers a card inserted into the deck for this battle only (removed when it ends).
    virtual void AddBattleInsertedCard(Card* card) = 0;
    // Extra mana for the ally's next acting turn (a buddy's pending bonus mana); nothing for a
    // battle whose allies keep no hands.
    virtual void AddAllyBonusMana(Creature& ally, int32_t mana) = 0;
    // Lets every card of the battle's card list react to the hero being hit (the card's
    // OnTakeDamage with this battle).
    virtual void RaiseCardsTakeDamage() = 0;
};

// The room the battle is fought in: its enemies, summons, the chapter and its mystery pools.
class BattleFieldFacet {
public:
    virtual ~BattleFieldFacet() = default;

    // The enemies of the room (alive, and alive once reserved damage lands).
    virtual IEnemyField* GameProceduralMapHandler() const = 0;
    // The battle's enemy spawner for summons; null without one.
    virtual IEnemySummoner* Summoner() const = 0;
    // The code name of the current chapter's dungeon; none without a map or dungeon.
    virtual std::optional<std::string> CurrentChapterDungeonCode() const = 0;
    // The map key of the current chapter's dungeon (which look variant an enemy takes); none
    // without a map walker or chapter.
    virtual std::optional<std::string> CurrentChapterMapKey() const = 0;
    // The mystery event codes a room of the type may draw in that chapter of the campaign (the
    // mystery pools of the run's event database, sorted); none without a database.
    virtual std::optional<std::vector<std::string>> MysteryCandidatesFor(MapRoomType roomType, const Campaign* campaign,
                                                                         int32_t chapterIndex) const = 0;
};

// The run's data and the tables as the battle reads them.
class BattleRunDataFacet {
public:
    virtual ~BattleRunDataFacet() = default;

    // The run data of the current run, or null.
    virtual IRunData* GameUserData() const = 0;
    // The loaded game tables as rewards read them (cards, relics, currencies by code), or null.
    virtual const IRewardTables* RewardTables() const = 0;
    // The buff template of a code (the current tables' one), or null.
    virtual std::shared_ptr<const Buff> BuffTemplate(std::string_view code) const = 0;
    // The card template of a code (the current tables' one), or null.
    virtual std::shared_ptr<const Card> CardTemplate(std::string_view code) const = 0;
    // The spirit template of a code (the current tables' one), or null.
    virtual std::shared_ptr<const ::cb::domain::Spirit> SpiritTemplate(std::string_view code) const = 0;
    // The asset loader (enemy graphs load at "Common/" + code); null without one.
    virtual IAddressableService* Addressable() const = 0;
    // The configuration database (the mystery graph database); null without one.
    virtual IIODatabaseService* IODatabase() const = 0;
};

// The battle's random sources and its event streams.
class BattleStreamsFacet {
public:
    virtual ~BattleStreamsFacet() = default;

    // The battle's own random sources, seeded from the battle's seed (BattleRandom).
    virtual BattleRandom& Random() = 0;
    // The run's seeded random streams, or null.
    virtual ::cb::domain::DungeonRandom* DungeonRandom() const = 0;
    // The observer hub's battle streams, or null.
    virtual IObserverService* Observer() const = 0;

    // The observer hub's triggers that the hero and the enemies raise, through Observer()
    // (nothing without a hub).
    // Battle trigger PlayerTakeDamage with (damage as it came in, attacker).
    virtual void EmitPlayerTakeDamage(int32_t damage, Creature* attacker);
    // Battle trigger EnemyTakeDamage with (damage as it came in, attacker).
    virtual void EmitEnemyTakeDamage(int32_t damage, Creature* attacker);
    // The dynamic count LostHpPercent changed (card texts showing it refresh).
    virtual void EmitLostHpPercentChanged();
    // Meta trigger PlayerDying with the chapter dungeon's code; a tutorial may postpone the
    // hero's death while it is delivered. The battle observer carries no meta triggers: the
    // battle that has the meta hub raises it there, any other does nothing.
    virtual void EmitPlayerDying(std::optional<std::string> chapterDungeonCode) = 0;
};

// The battle log.
class BattleLogFacet {
public:
    virtual ~BattleLogFacet() = default;

    virtual IBattleLogService* Log() const = 0;
};

// ---- the presentation facet: what the battle shows. Every member has a "nothing here" default,
// so a headless battle serves none of it and the rules still run (hits land at once, no texts,
// no bars, no effects).
class BattlePresentationFacet {
public:
    using CreatureList = std::vector<Creature*>;
    using HitCallback = EffectHits::HitCallback;
    virtual ~BattlePresentationFacet() = default;

    virtual ICameraController* Camera() const { return nullptr; }
    virtual void PlaySfx(std::string_view /*audioId*/) {}
    // The in-run card choice screens and the reward presentations, or null.
    virtual ICardPicker* Picker() const { return nullptr; }
    virtual IRewardFx* RewardFx() const { return nullptr; }
    // The smallest heal that shows a number (the game balance's HealFloatingMinDisplay).
    virtual int32_t HealFloatingMinDisplay() const { return 1; }
    virtual const IInGameEffectSettings* EffectSettings() const { return nullptr; }

    // Whether floating texts can be made at all; without them no text task is started.
    virtual bool HasDamageFloating() const { return false; }
    // A new floating-text object at the world position (null when it could not be made).
    virtual platform::async::Task<IDamageFloating*> CreateDamageFloating(Vector3 worldPosition, platform::async::CancellationToken ct);

    // Plays an effect from the source on the targets: with an empty key calls onHit for each of
    // hitCount hits on every living target at once; otherwise the effect's hit moments do. The
    // default (no effects) lands every hit at once. The targets are read during the call: an
    // effect that plays on copies them before it returns, and so the tokens (read during the
    // call: a play that waits keeps copies).
    virtual platform::async::Task<void> PlayEffectAsync(std::string effectKey, Creature* source, std::span<Creature* const> targets,
                                              int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct);
    // Whether PlayEffectAsync with an empty key does nothing but land its hits at once (in
    // EffectHits::ApplyOnHitFallback's order, over the targets as they stand at the call, a
    // failing hit faulting its task): a caller whose target list no hit can change may then land
    // them itself. False unless the context's play is known to be that, and cannot be replaced.
    virtual bool LandsUnkeyedHitsAtOnce() const { return false; }
    // As PlayEffectAsync, for an effect that belongs to a subject (a held buff): an effect that
    // stays on its target stays until the subject's lifetime ends. The default plays it as
    // PlayEffectAsync (no effect objects, nothing stays).
    virtual platform::async::Task<void> PlaySubjectEffectAsync(std::string effectKey, Creature* source, std::span<Creature* const> targets,
                                                     int32_t hitCount, HitCallback onHit, const platform::async::CancellationToken& ct,
                                                     const platform::async::CancellationToken& subjectLifetime);
    // Gives an effect object back to the asset service that made it. The default destroys it.
    virtual void ReleaseEffectObject(platform::engine::GameObject& effectObject);
    // The scene's combat effects (a BattleCombatFx over this battle, made once), or null.
    virtual ICombatFx* CombatFx() { return nullptr; }
    // Effect objects made from their templates by key (what the effect player plays); null
    // without them, and every hit then lands directly.
    virtual IEffectObjectSource* EffectObjects() const { return nullptr; }
    // A one-shot pooled effect at the world position, scaled by the multiplier; completes once
    // it is placed.
    virtual platform::async::Task<void> SpawnEffectAt(std::string effectKey, Vector3 worldPosition, float scale, platform::async::CancellationToken ct);

    // Overhead bars made from the battle's templates; null when none can be made.
    virtual platform::async::Task<IHpBar*> CreateHpBar(platform::async::CancellationToken ct);
    virtual platform::async::Task<IBuffBar*> CreateBuffBar(platform::async::CancellationToken ct);

    // Makes the enemies' intent markers; null without markers.
    virtual IEnemyIntentFactory* IntentFactory() const { return nullptr; }
    // The enemy object template and looks; null without a presentation (enemies are then built
    // without visuals).
    virtual IEnemyPresentation* EnemyPresentation() const { return nullptr; }

    // Whether the creature template settings give a spirit object template.
    virtual bool HasSpiritTemplate() const { return false; }
    // A new spirit creature from that template at the world position, built (Construct, view)
    // but not initialised; null when it could not be made. The battle owns it; DestroyCreature
    // removes it.
    virtual platform::async::Task<SpiritCreature*> InstantiateSpiritAsync(Vector3 worldPosition, platform::async::CancellationToken ct);
    // An animator override by address from the asset service (a cached load).
    virtual platform::async::Task<LoadedAnimatorOverride> LoadAnimatorOverrideAsync(std::string address, platform::async::CancellationToken ct);
    // The spirit's offset from the hero in the battle layout settings; none without them.
    virtual std::optional<Vector3> SpiritOffset() const { return std::nullopt; }
};

// The battle a creature belongs to, as the rules and the presentation reach it: every facet
// above. The battle stage implements it; tests derive their doubles from a null battle of their
// fixtures.
class IBattleContext : public BattleSidesFacet,
                       public BattleQueueFacet,
                       public BattleHandAreaFacet,
                       public BattleFieldFacet,
                       public BattleRunDataFacet,
                       public BattleStreamsFacet,
                       public BattleLogFacet,
                       public BattlePresentationFacet {
public:
    using CreatureList = std::vector<Creature*>;
    using HitCallback = EffectHits::HitCallback;

    ~IBattleContext() override = default;
};

}  // namespace cb::domain
