#pragma once
// The running record of one battle as localized lines (IBattleLogService). The damage of one
// card play or one enemy action is not a line per hit: it is tallied per target into the line
// that announced the action, which is rewritten in place as hits land (one target and its total,
// two targets with theirs, then the first target, the number of the others and the sum).
// Creatures are named so enemies of one name can be told apart ("Goblin 2").
//
// A line's text is built when it is first read (Entries' lines' Segments or Text), from what the
// record kept: the key's text and the language at record time (a line keeps the language it
// was recorded in), the names as shown then and the numbers and tokens; the open action line
// keeps its tallies and is built again on the first read after a hit changed them.
//
// Created not recording. Per battle: ResetForBattle, the records, StopRecording; the lines stay
// readable until the next reset. Records while not recording, or with a missing or removed
// creature, a missing card, buff or relic, an empty title or name, or an amount of 0 or less, are
// dropped. Main thread only (the buffers are reused across records).
//
// The lines, their segments, texts and tokens are kept in chunks that never move and are reused
// battle after battle, so recording a line allocates nothing once the chunks are big enough.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/FormatArg.h"
#include "domain/battlelog/BattleLogTemplate.h"
#include "domain/battlelog/StableSlots.h"
#include "domain/creature/IBattleLogService.h"
#include "platform/engine/Ref.h"

namespace cb::domain {

class Buddy;
class Enemy;

class BattleLog final : public IBattleLogService, private BattleLogEntry::SegmentBuilder, private BattleLogTemplate::Sink {
public:
    BattleLog();
    ~BattleLog() override;
    BattleLog(const BattleLog&) = delete;
    BattleLog& operator=(const BattleLog&) = delete;
    const EntryList& Entries() const override { return _entries; }

    void ResetForBattle() override;
    void StopRecording() override;
    bool IsRecording() const { return _recording; }
    // Keys only: every line a full log adds, in the same order, with its kind, category and key,
    // but no names, numbers or tokens (a line other than a divider reads as empty). For a reader
    // of nothing but the keys, such as a simulation's summary, which then pays for none of the
    // names and arguments. Off at first; set it between battles.
    void SetKeysOnly(bool keysOnly) { _keysOnly = keysOnly; }
    bool KeysOnly() const { return _keysOnly; }

    void RecordDivider(std::string_view title) override;
    void RecordDividerOf(std::string_view key, std::span<const core::FormatArg> args) override;
    void RecordNumberedDivider(std::string_view key, int64_t number) override;
    void RecordNamedDivider(std::string_view key, std::string_view name) override;
    void RecordCardUsed(Creature* caster, const Card* card) override;
    void RecordEnemyAction(Creature& enemy, const core::IconSpritePtr& icon, std::string_view displayName,
                           std::string_view description) override;
    // The action's texts are written over the log's kept ones (a move's name and description are
    // asked for each time it is performed); asked only while the log records, and a keys-only log
    // asks only for the name.
    void RecordEnemyActionOf(Creature& enemy, const IEnemyAction& action, IBattleContext* context) override;
    void RecordActionSkipped(Creature* actor, const Buff* reason) override;
    void RecordDamage(Creature& attacker, Creature& target, const IDamageCard* sourceCard, int32_t damage) override;
    void RecordBuffApplied(Creature* target, const Buff* buff) override;
    void RecordBuffEnded(Creature& owner, const Buff& buff) override;
    void RecordBuffBlocked(Creature& target, const Buff& blocked, const Buff& blocking) override;
    void RecordShieldGained(Creature& creature, int32_t amount) override;
    void RecordHeal(Creature& creature, int32_t healed) override;
    void RecordDeath(Creature& creature) override;
    void RecordRevive(Creature* creature, int32_t hp) override;
    void RecordRelicTriggered(const Relics* relic) override;
    void RecordCardDiscarded(const Card* card, bool atTurnEnd) override;
    void RecordHandSelectStart(const Card* card) override;
    void RecordHandCardPicked(const Card* card) override;

    // The name a line gives the creature (see the class comment); assigns ordinals on first
    // mention.
    std::string NameOf(const Creature* creature);

private:
    // The keys of the log's own lines.
    enum class LogKey : uint8_t {
        Someone,
        Player,
        Buddy,
        Spirit,
        EnemyAction,
        CardUsed,
        EnemyActionDamage1,
        CardUsedDamage1,
        EnemyActionDamage2,
        CardUsedDamage2,
        EnemyActionDamageMany,
        CardUsedDamageMany,
        DamageTaken,
        ActionSkippedBy,
        ActionSkipped,
        BuffApplied,
        BuffAppliedOnce,
        BuffBlocked,
        BuffEnded,
        ShieldGained,
        Healed,
        Death,
        Revive,
        RelicTriggered,
        CardDiscardedTurnEnd,
        CardDiscarded,
        HandSelectStart,
        HandCardPicked,
        Count
    };

    // The most arguments a line has (an action with two targets: the card and its caster, or the
    // enemy and its action, two names, two totals and the HP each target has left).
    static constexpr size_t kMaxArgs = 8;
    // Most lines have up to five (an action line with one target: the card, its target and total,
    // the caster and the HP left); a line's slots are made as the log first grows, so each one
    // kept in the line costs every line, but an action line past them takes storage apart.
    static constexpr size_t kInlineArgs = 5;
    static constexpr uint8_t kNoPlan = 0xFF;
    // A slot of the formatted dividers' arguments. Integers and texts, the usual arguments, are
    // kept in plain fields: a format argument's copy goes through its alternatives, a plain
    // field's is a store (or a text's copy into storage it already has). The other kinds are
    // kept as given (a format argument has no empty form).
    struct StoredFormatArg {
        enum class Form : uint8_t { Integer, Text, Other };
        Form Held = Form::Integer;
        int64_t Integer = 0;
        std::string Text;
        core::FormatArg Other{int64_t{0}};

        void Assign(const core::FormatArg& arg);
        core::FormatArg Get() const;
    };
    // A line as recorded: everything its text depends on, taken when it is recorded, so that
    // building it later gives what building it then would have given (names as shown then,
    // ordinals as assigned then, the key's text and the language of then).
    struct Line final : BattleLogEntry {
        using BattleLogEntry::BattleLogEntry;
        using BattleLogEntry::SetPending;
        using BattleLogEntry::SetSegments;
        using BattleLogEntry::SetKey;
        // The key's text in the language of the record.
        std::string_view Template;
        platform::localization::SystemLanguage Language = platform::localization::SystemLanguage::English;
        // A line's argument segments: in the line when they fit (as a plain divider's one
        // segment, its title), else in the storage; a formatted divider's arguments are in
        // FormatArgs.
        std::span<const BattleLogSegmentView> Args;
        struct ArgSlots {
            // Left unset when a line is made: a slot is written before it is read (a line's
            // record stores its arguments, a divider its title), and a log made per battle makes
            // each of its lines, so clearing them would be paid on every line.
            ArgSlots() {}
            BattleLogSegmentView* data() { return Slots.data(); }
            static constexpr size_t size() { return kInlineArgs; }
            BattleLogSegmentView& operator[](size_t i) { return Slots[i]; }
            union {
                std::array<BattleLogSegmentView, kInlineArgs> Slots;
            };
        };
        ArgSlots InlineArgs;
        std::span<const StoredFormatArg> FormatArgs;
        // The log's own key the template is the text of (kNoPlan: none), whose plan builds it.
        uint8_t PlanKey = kNoPlan;
    };
    struct DamageTally {
        DamageTally() = default;
        DamageTally(platform::engine::Ref<Creature> target, int64_t targetId, std::string_view lastName, int64_t total,
                    int64_t hpLeft = 0)
            : Target(std::move(target)), TargetId(targetId), LastName(lastName), Total(total), HpLeft(hpLeft) {}
        platform::engine::Ref<Creature> Target;
        int64_t TargetId = 0;
        // The name last shown (stored), for a target removed since.
        std::string_view LastName;
        int64_t Total = 0;
        // The target's HP after its last hit.
        int64_t HpLeft = 0;
    };

    // The name each enemy was last shown by (stored), with what it was made from: the enemy's
    // name key and, for a named enemy, its same-name group and that group's size then. An enemy
    // is named on every line it is in; the name is made again only when one of these or the
    // language changed (the group's entries never move or reorder, they are only appended).
    struct ShownEnemy {
        int64_t Id = 0;
        std::string_view Key;
        const std::vector<int64_t>* Group = nullptr;
        size_t GroupSize = 0;
        // Empty (no data): to be made again.
        std::string_view Shown;
    };

    static bool Usable(const Creature* creature);
    void CloseOpenLine();
    // CloseOpenLine's work when a line is open.
    void EndOpenLine();
    // The title is already in the storage.
    void OpenLine(BattleLogCategory category, Creature* actor, const Card* card, std::string_view storedTitle,
                  const BattleLogToken* token);
    // A new card line of the player as RewriteOpenLine takes it, if the texts it needs are known
    // (false: nothing taken).
    bool OpenAsKnownPlayer(Line& line, const Creature& actor);
    // A card line's caster's name and its key's text, taken as ShownName and SetTemplate give
    // them, if the caster is the player last named and both texts are known (false: none taken).
    bool TakeAsKnownPlayer(Line& line, const Creature* caster, LogKey key);
    // Takes what the open line's text depends on now; its arguments wait for StoreOpenArgs.
    void RewriteOpenLine();
    // RewriteOpenLine in a full log: the names and the key's text as well.
    void RewriteFullOpenLine();
    // The open line's key by its kind and count of targets.
    LogKey OpenLineKey() const;
    // Gives the open line its arguments from what RewriteOpenLine last took.
    void StoreOpenArgs();
    // Appends a line of the key and the arguments given since ClearArgs, formatted when read.
    void AddLine(BattleLogCategory category, LogKey key);
    // AddLine's key text and arguments of a full log's line, and its append.
    void FillLine(Line& line, LogKey key);
    Line* NewLine(BattleLogEntryKind kind, BattleLogCategory category, bool wasActionLineOpen);
    // The key's text in the current language, kept for the line with that language.
    void SetTemplate(Line& line, LogKey key);
    // The key and its text in the current language, both stored (looked up once a language and
    // table): a line of the key keeps the stored key. With them, the titles the text formats to
    // with one whole number from 1 to kNumberedTitles (a turn's divider), stored alike once
    // formatted (none: not yet): every battle's log titles its first turns alike, and a title
    // that is known is a plain divider's, with nothing to format when read.
    static constexpr int64_t kNumberedTitles = 8;
    struct KnownTemplate {
        std::string_view Key;
        std::string_view Text;
        std::array<std::string_view, kNumberedTitles> Numbered{};
    };
    KnownTemplate& KnownText(std::string_view key);
    std::string_view KnownText(LogKey key);
    // KnownText's search of the kept keys by text and, for a key not kept, its lookup (stored and
    // kept); the key's address slot then points at it.
    KnownTemplate& FindText(std::string_view key, size_t slot);
    // The key's text in the current language, stored (KnownText's lookup, out of its inline path).
    std::string_view LookUpText(LogKey key);
    // Forgets the texts kept when the language or the table is no longer the one they came from.
    void FollowLanguage();
    void ForgetTexts();
    // A divider of a title already in the storage, keyed by the stored key (none: the title).
    void AddDivider(std::string_view storedTitle, std::string_view storedKey = {});
    Line* NewPendingDivider(const KnownTemplate& known);
    void Append(Line* line);
    void AppendAndTell(Line* line);
    // The name a line gives the creature now, stored (views hold until the next reset).
    std::string_view ShownName(const Creature* creature);
    // ShownName's work but for the enemy named last with its name still as shown (the usual
    // target of a hit), which ShownName answers inline.
    std::string_view NameAnew(const Creature* creature);
    // An enemy's name as ShownName gives it, made afresh and remembered in shown.
    std::string_view MakeEnemyName(const Enemy& enemy, ShownEnemy& shown);
    // The ordinal name of a creature without a name of its own ("Enemy 2"), numbered on first
    // mention.
    std::string_view OrdinalName(int64_t instanceId);

    // The arguments of the line being recorded: their texts and tokens stored as they are given.
    void ClearArgs() { _argCount = 0; }
    void PushArg(const BattleLogSegmentView& arg);
    void ArgText(std::string_view text, BattleLogStyle style = BattleLogStyle::None);
    void ArgName(const Creature* creature);
    void ArgNumber(int64_t value, BattleLogStyle style = BattleLogStyle::None);
    // A number's digits: read from a table for the usual amounts, else stored.
    std::string_view NumberText(int64_t value);
    std::string_view StoreNumber(int64_t value);
    void ArgToken(std::string_view text, const BattleLogToken* token);
    void ArgCard(const Card& card);
    // Plain fields without initializers: an entry is read only once this battle wrote it (see
    // _cardsNamed), so a new log does not clear the table.
    struct CardShown {
        const Card* Source;
        const BattleLogToken* Token;
        const char* NameData;
        size_t NameSize;
        std::string_view Name() const { return {NameData, NameSize}; }
    };
    // The card's stored token and name.
    const CardShown& ShownCard(const Card& card);
    // By address slot: the token and name each slot's card was last named by in a battle (its
    // first card of the battle), kept from one battle to the next and handed to the thread's next
    // log with the token slots: a deck's cards are kept and dealt again, often at the addresses
    // they had, so a card named again in the next battle takes them as they are.
    struct KeptCardTable;
    std::unique_ptr<KeptCardTable> _keptCards;
    void ArgBuff(const Buff& buff);
    // ArgBuff's work in a full log.
    void PushBuff(const Buff& buff);
    // Gives the line the arguments given since ClearArgs.
    void StoreArgs(Line& line);

    // Builds a pending line's segments (BattleLogEntry::SegmentBuilder) into the storage.
    void BuildSegments(const BattleLogEntry& entry) override;
    // A line's segments from its key's plan, if the plan is of the line's template and count of
    // arguments; false if not (the line is built from its template, and the plan made as it is).
    bool BuildFromPlan(const Line& line);
    // A formatted divider's title (its arguments put into its template in its language), stored
    // until the next build.
    std::string_view FormattedTitle(const Line& line);
    // A template's segments in order, made once a key and template: a literal run (a piece of the
    // template, by offset) or an argument's place. Outside Korean (whose particles depend on the
    // arguments' texts) the template and the count of arguments alone decide them, so the lines
    // of a key lay out alike and a line's build need not parse its template again. Made only
    // when every literal run is one piece of the template (no "{{" or "}}" joined into a run).
    struct PlanStep {
        uint16_t Offset;
        uint16_t Length;
        // The argument placed, or -1: the literal run.
        int16_t Arg;
    };
    static constexpr size_t kMaxPlanSteps = 2 * kMaxArgs + 1;
    struct TemplatePlan {
        // The stored template it was made from (none: no plan); its steps are left unset until
        // it is made.
        const char* Source = nullptr;
        size_t Size = 0;
        size_t ArgCount = 0;
        size_t StepCount = 0;
        std::array<PlanStep, kMaxPlanSteps> Steps;
    };
    // A step of the plan being made; one past the most a plan holds leaves it unmade.
    void AddPlanStep(size_t offset, size_t length, int32_t arg);
    void ForgetPlans();
    // The plans made of the log's own keys' texts as the thread keeps them, for the logs after
    // this one (a log is made per battle, and each would otherwise parse its keys' texts again).
    struct KeptPlans;
    // The keys' texts, their storage and plans a log leaves to the thread's next log (see
    // _keptText), and their hand-overs.
    struct KeptKeyTexts;
    void TakeKeyTexts();
    void TakeTexts();
    void LeaveKeyTexts() noexcept;
    // Kept if the text is the key's text the thread keeps now.
    void KeepPlan(uint8_t key, const TemplatePlan& plan, std::string_view text);
    // The key's plan from the thread's, if it was made of the thread's kept text of the key,
    // looked up in the generation given and stored as storedText.
    void TakeKeptPlan(size_t key, uint64_t generation, std::string_view storedText);
    // The built segments of the line being built (BattleLogTemplate::Sink).
    void Literal(std::string_view text) override;
    std::string_view Argument(size_t index) override;
    void Stage(std::string_view text, const BattleLogToken* token, BattleLogStyle style);
    std::span<const BattleLogSegmentView> Commit();
    std::string_view StoreText(std::string_view text);
    // StoreText into the keys' kept storage (_keptText).
    std::string_view KeepText(std::string_view text);
    const BattleLogToken* StoreToken(const BattleLogToken& token);
    // A token slot to write over (it still holds what it held before).
    BattleLogToken& NewToken();

    // The lists and scratch texts whose storage a log leaves to the thread's next log, held
    // whole: the log takes the thread's (or makes its own) as it is made and leaves it as it
    // ends, a pointer's hand-over instead of one per list and text. Each is empty when taken, as
    // a new one is. Declared first: the members below are bound to its members, or (the lists
    // every line and every hit reaches, which are read without the indirection) moved from them.
    struct Spares;
    static std::unique_ptr<Spares> TakeSpares();
    std::unique_ptr<Spares> _spares;
    EntryList _entries;
    StableSlots<Line> _lines;
    StableSlots<BattleLogSegmentView, 256> _segments;
    StableSlots<BattleLogToken> _tokens;
    StableSlots<char, 4096> _text;
    StableSlots<StoredFormatArg> _formatArgs;
    std::vector<core::FormatArg>& _formatList;
    // The token stored last: a line naming the same one again shares it.
    const BattleLogToken* _lastToken = nullptr;
    std::vector<BattleLogSegmentView>& _staged;
    std::array<BattleLogSegmentView, kMaxArgs> _args{};
    size_t _argCount = 0;
    // The line being built.
    const Line* _building = nullptr;
    // The plan being made of the line being built (null: none), and whether it still can be.
    TemplatePlan* _planning = nullptr;
    // By LogKey: the plans of the log's own keys' texts, of the templates stored in _keptText
    // (forgotten when it is cleared, so that a plan never stands for another text at the same
    // address). Apart from the log (never null), so that the log after it on the thread takes
    // them with the texts they point into instead of copying them.
    using PlanTable = std::array<TemplatePlan, static_cast<size_t>(LogKey::Count)>;
    std::unique_ptr<PlanTable> _plans;
    BattleLogTemplate::Buffers& _buffers;
    std::string& _name;
    std::string& _formatScratch;
    std::string& _formatted;
    // The texts of the enemy action being recorded.
    std::string& _actionTitle;
    std::string& _actionDesc;
    // The keys' texts (key and text stored in _keptText), with the language and the table they
    // were looked up in; forgotten when either changes.
    static std::array<int32_t, 64> MakeNoTemplates() {
        std::array<int32_t, 64> none;
        none.fill(-1);
        return none;
    }
    std::vector<KnownTemplate> _templates;
    // The texts of the log's own keys (empty: not known yet).
    std::array<std::string_view, static_cast<size_t>(LogKey::Count)> _logTexts{};
    // The keys and texts above are stored here, apart from the battle's other texts, and kept
    // from one battle to the next while the language and the table are the ones they came from
    // (a log kept across battles looks up the same few keys each battle). Once forgotten they are
    // still the texts of lines recorded before, so the storage is given back only at the next
    // reset, as it is once more given keys piled up than kMaxKeptTemplates.
    StableSlots<char, 1024> _keptText;
    bool _keptTextsForgotten = false;
    static constexpr size_t kMaxKeptTemplates = 64;
    // Cards named this battle, by their address slot: only the entries whose bit is set in
    // _cardsNamed (cleared by a reset) were written this battle; the others hold nothing.
    std::array<CardShown, 64> _cards;
    uint64_t _cardsNamed = 0;
    // A known key's index by the address a key was last given from (-1: none yet).
    std::array<int32_t, 64> _templateBySource = MakeNoTemplates();
    platform::localization::SystemLanguage _textsLanguage = platform::localization::SystemLanguage::English;
    uint64_t _textsTable = 0;
    Line* _openEntry = nullptr;
    const Card* _openCard = nullptr;
    // The open line's actor (instance ids are never reused, so the two tell it from a creature
    // made later at its address) and, in a full log, a handle to it.
    const Creature* _openActorAddress = nullptr;
    int64_t _openActorId = 0;
    platform::engine::Ref<Creature> _openActor;
    // The open line's title and token, stored when it opened.
    std::string_view _openTitle;
    const BattleLogToken* _openToken = nullptr;
    // The open line's actor as shown at its last rewrite (stored).
    std::string_view _openActorName;
    // The open line's arguments are older than its last rewrite (put together when read or closed).
    bool _openArgsStale = false;
    std::vector<DamageTally> _openDamage;
    // The creatures numbered this battle, by instance id (never reused), in order of first
    // mention: a battle numbers a few, each once, so a list searched in order (its storage kept
    // for the next battle) instead of a tree's node per creature.
    struct KnownOrdinal {
        int64_t Id = 0;
        int32_t Ordinal = 0;
        // The name it formats to in the current language, once formatted (stored).
        std::string_view Name;
    };
    std::vector<KnownOrdinal>& _enemyOrdinals;
    std::map<std::string, std::vector<int64_t>, std::less<>> _sameNameEnemies;
    std::vector<ShownEnemy>& _shownEnemies;
    // The enemy ShownName named last (its address and instance id, never reused, tell it from a
    // creature made later at its address) and its entry in _shownEnemies (null: none this battle).
    const Creature* _lastEnemyAddress = nullptr;
    int64_t _lastEnemyId = 0;
    const Enemy* _lastEnemy = nullptr;
    size_t _lastEnemyIndex = 0;
    // The player ShownName told last (instance ids are never reused, so the two tell it from a
    // creature made later at its address).
    const Creature* _shownPlayer = nullptr;
    int64_t _shownPlayerId = 0;
    // The name each buddy was last shown by (stored), made once a battle and language: every line
    // a buddy acts or is hit in names it. The buddy is held so that its address names no other.
    struct ShownBuddy {
        std::shared_ptr<const Buddy> Source;
        std::string_view Shown;
    };
    std::vector<ShownBuddy> _shownBuddies;
    // The name each relic code was shown by (both stored) and its token, made once a battle and
    // language: a relic that triggers on every play names itself on every line, and every line
    // of it shares the one token (a relic token names only its code).
    struct ShownRelic {
        std::string_view Code;
        std::string_view Shown;
        const BattleLogToken* Token = nullptr;
    };
    std::vector<ShownRelic> _shownRelics;
    // The buffs named this battle: code, name and token as stored for the first line naming the
    // buff so (a buff token names only its code); every later line naming it alike shares them.
    struct ShownBuff {
        std::string_view Code;
        std::string_view Name;
        const BattleLogToken* Token = nullptr;
    };
    std::vector<ShownBuff>& _shownBuffs;
    bool _recording = false;
    bool _keysOnly = false;
    // The code of the relic line recorded last (stored).
    std::string_view _lastRelic;
    const BattleLogEntry* _lastRelicEntry = nullptr;
};

}  // namespace cb::domain
