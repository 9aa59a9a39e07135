#pragma once
// The current battle's log: what the combatants, cards, buffs and relics record, and what the
// HUD's log list and toasts read. The battle log (domain/battlelog) implements it; every record
// has a "nothing" default so the test doubles override only what they watch.
//
// A line is a list of segments: plain text, highlighted numbers and tokens (a card, buff, relic,
// keyword or enemy action) the player can tap for a description. Tokens name their object by
// code and display name; the card token also points at the battle card (cards live for the
// run), the others are looked up by code (a buff or relic instance may be gone by the time the
// player taps the line).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/FormatArg.h"
#include "core/pool/IconSprite.h"
#include "platform/base/Event.h"

namespace cb::domain {

class Creature;
class IBattleContext;
class IDamageCard;
class IEnemyAction;
class Buff;
class Card;
class Relics;

enum class BattleLogEntryKind : int32_t { Line = 0, Divider = 1 };
enum class BattleLogCategory : int32_t {
    Divider = 0,
    CardUsed = 1,
    EnemyAction = 2,
    ActionSkipped = 3,
    Damage = 4,
    BuffApplied = 5,
    BuffEnded = 6,
    ShieldGained = 7,
    Heal = 8,
    Death = 9,
    RelicTriggered = 10,
    CardDiscarded = 11,
    HandSelectStart = 12,
    HandCardPicked = 13,
};
enum class BattleLogStyle : int32_t { None = 0, Value = 1, Shield = 2, Heal = 3 };
enum class BattleLogTokenKind : int32_t { Card = 0, Buff = 1, Relic = 2, Keyword = 3, EnemyAction = 4 };

struct BattleLogToken {
    BattleLogTokenKind Kind = BattleLogTokenKind::Card;
    // The card, buff, relic or keyword code (a keyword's class name); empty for an enemy action.
    std::string Code;
    // The battle card of a card token; null for the other kinds.
    const Card* SourceCard = nullptr;
    core::IconSpritePtr ActionIcon;
    std::string ActionTitle;
    std::string ActionDesc;

    // The factories of the four object kinds live with the log (BattleLogTokens), which knows them.
    static BattleLogToken ForEnemyAction(core::IconSpritePtr icon, std::string title, std::string description);
    // Makes this token what ForEnemyAction makes, over the storage its strings already have.
    void AssignEnemyAction(const core::IconSpritePtr& icon, std::string_view title, std::string_view description);
    bool operator==(const BattleLogToken& other) const {
        return Kind == other.Kind && Code == other.Code && SourceCard == other.SourceCard && ActionTitle == other.ActionTitle &&
               ActionDesc == other.ActionDesc && ActionIcon == other.ActionIcon;
    }
};

struct BattleLogSegment {
    std::string Text;
    std::optional<BattleLogToken> Token;
    BattleLogStyle Style = BattleLogStyle::None;

    BattleLogSegment() = default;
    BattleLogSegment(std::string text, BattleLogStyle style = BattleLogStyle::None) : Text(std::move(text)), Style(style) {}
    BattleLogSegment(std::string text, std::optional<BattleLogToken> token, BattleLogStyle style)
        : Text(std::move(text)), Token(std::move(token)), Style(style) {}
    bool operator==(const BattleLogSegment&) const = default;
};

// One segment of a stored line: views into the log's storage, valid while the log keeps the line
// (until the next battle's reset).
struct BattleLogSegmentView {
    std::string_view Text;
    const BattleLogToken* Token = nullptr;
    BattleLogStyle Style = BattleLogStyle::None;
};

class BattleLogEntry {
public:
    // Makes a line's segments when they are read: the log that recorded the line.
    class SegmentBuilder {
    public:
        virtual void BuildSegments(const BattleLogEntry& entry) = 0;

    protected:
        ~SegmentBuilder() = default;
    };

    BattleLogEntry() = default;
    BattleLogEntry(BattleLogEntryKind kind, BattleLogCategory category, bool wasActionLineOpen)
        : Kind(kind), Category(category), WasActionLineOpen(wasActionLineOpen) {}

    // The line's segments, owned by the log that wrote it. A line is formatted on its first read
    // after it was recorded or changed (from what the record kept, so it reads as it would have
    // then); the span holds until the line changes.
    std::span<const BattleLogSegmentView> Segments() const {
        if (_builder) _builder->BuildSegments(*this);
        return _segments;
    }
    // The segments' texts joined (what a plain list shows).
    std::string Text() const;
    // The text key the line was made from (a plain divider: its title): the same in every
    // language, so what a record of the battle keeps when the shown texts must not matter.
    std::string_view Key() const { return _key; }

    BattleLogEntryKind Kind = BattleLogEntryKind::Line;
    BattleLogCategory Category = BattleLogCategory::Divider;
    // Recorded while a card or enemy-action line was open (part of that action).
    bool WasActionLineOpen = false;
    // Counts the line's writes: one when recorded, one more at each change.
    int32_t Version = 0;

protected:
    // For the log that writes the line: the segments as built (nothing pending), or the builder
    // that makes them at the next read.
    void SetSegments(std::span<const BattleLogSegmentView> segments) const {
        _segments = segments;
        _builder = nullptr;
    }
    void SetPending(SegmentBuilder* builder) const { _builder = builder; }
    // The key lives as long as the line (a literal or the log's storage).
    void SetKey(std::string_view key) { _key = key; }

private:
    std::string_view _key;
    mutable std::span<const BattleLogSegmentView> _segments;
    mutable SegmentBuilder* _builder = nullptr;
};

class IBattleLogService {
public:
    // The lines live in the log; a line keeps its address until the next battle's reset.
    using EntryList = std::vector<const BattleLogEntry*>;

    virtual ~IBattleLogService() = default;

    // The battle's lines in order (readable until the next battle's reset).
    virtual const EntryList& Entries() const;
    // Raised after a line is appended, and after the open line was rewritten by a damage tally.
    Event<const BattleLogEntry&> OnEntryAdded;
    Event<const BattleLogEntry&> OnEntryChanged;

    virtual void ResetForBattle() {}
    virtual void StopRecording() {}
    virtual void RecordDivider(std::string_view /*title*/) {}
    // A divider of the key's text in the current language; with arguments, formatted as
    // LocalizeFormat formats them ("{0}"). The log keeps the key's text and the language and
    // formats the title when the line is read; this default formats it now for RecordDivider.
    virtual void RecordDividerOf(std::string_view key, std::span<const core::FormatArg> args);
    // The same with the one argument a turn's divider has (its number) or a buddy's (its name);
    // these defaults pass it on to RecordDividerOf.
    virtual void RecordNumberedDivider(std::string_view key, int64_t number);
    virtual void RecordNamedDivider(std::string_view key, std::string_view name);
    // Opens the card's action line, which collects the damage its hits deal.
    virtual void RecordCardUsed(Creature* /*caster*/, const Card* /*card*/) {}
    // Opens the enemy's action line, which collects the damage its hits deal.
    virtual void RecordEnemyAction(Creature& enemy, const core::IconSpritePtr& icon, std::string_view displayName,
                                   std::string_view description) {
        (void)enemy, (void)icon, (void)displayName, (void)description;
    }
    // The same for the action the enemy is about to perform, named by its icon and texts as it
    // gives them now. This default asks the action for them and records them as above; the
    // log, which names every move, writes them over storage it keeps.
    virtual void RecordEnemyActionOf(Creature& enemy, const IEnemyAction& action, IBattleContext* context);
    // The actor's action was skipped (by a buff such as a stun, or none).
    virtual void RecordActionSkipped(Creature* /*actor*/, const Buff* /*reason*/) {}
    // A landed, non-derived hit; damage is the target's LastTakenDamage.
    virtual void RecordDamage(Creature& attacker, Creature& target, const IDamageCard* sourceCard, int32_t damage) = 0;
    virtual void RecordBuffApplied(Creature* /*target*/, const Buff* /*buff*/) {}
    // A buff of the creature ended (the buff list writes it).
    virtual void RecordBuffEnded(Creature& /*owner*/, const Buff& /*buff*/) {}
    // A buff the target would have taken was kept off by a buff it holds.
    virtual void RecordBuffBlocked(Creature& /*target*/, const Buff& /*blocked*/, const Buff& /*blocking*/) {}
    virtual void RecordShieldGained(Creature& creature, int32_t amount) = 0;
    virtual void RecordHeal(Creature& creature, int32_t healed) = 0;
    virtual void RecordDeath(Creature& creature) = 0;
    virtual void RecordRevive(Creature* /*creature*/, int32_t /*hp*/) {}
    virtual void RecordRelicTriggered(const Relics* /*relic*/) {}
    virtual void RecordCardDiscarded(const Card* /*card*/, bool /*atTurnEnd*/) {}
    virtual void RecordHandSelectStart(const Card* /*card*/) {}
    virtual void RecordHandCardPicked(const Card* /*card*/) {}
};

}  // namespace cb::domain
