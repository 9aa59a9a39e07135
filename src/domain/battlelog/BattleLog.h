#pragma once
// The running record of one battle as localized lines (IBattleLogService). The damage of one
// card play or one enemy action is not a line per hit: it is tallied per target into the line
// that announced the action, which is rewritten in place as hits land (one target and its total,
// two targets with theirs, then the first target, the number of the others and the sum).
// Creatures are named so enemies of one name can be told apart ("Goblin 2").
//
// Created not recording. Per battle: ResetForBattle, the records, StopRecording; the lines stay
// readable until the next reset. Records while not recording, or with a missing or removed
// creature, a missing card, buff or relic, an empty title or name, or an amount of 0 or less, are
// dropped. Main thread only (the buffers are reused across records).
//
// The lines, their segments, texts and tokens are kept in chunks that never move and are reused
// battle after battle, so recording a line allocates nothing once the chunks are big enough.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/battlelog/BattleLogTemplate.h"
#include "domain/battlelog/StableSlots.h"
#include "domain/creature/IBattleLogService.h"
#include "platform/engine/Ref.h"

namespace cb::domain {

class BattleLog final : public IBattleLogService, private BattleLogTemplate::Sink {
public:
    const EntryList& Entries() const override { return _entries; }

    void ResetForBattle() override;
    void StopRecording() override;
    bool IsRecording() const { return _recording; }

    void RecordDivider(std::string_view title) override;
    void RecordCardUsed(Creature* caster, const Card* card) override;
    void RecordEnemyAction(Creature& enemy, const core::IconSpritePtr& icon, std::string_view displayName,
                           std::string_view description) override;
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
    struct DamageTally {
        engine::Ref<Creature> Target;
        int64_t TargetId = 0;
        // The name last shown, for a target removed since.
        std::string LastName;
        int64_t Total = 0;
    };

    static bool Usable(const Creature* creature);
    void CloseOpenLine();
    void OpenLine(BattleLogCategory category, Creature* actor, const Card* card, std::optional<std::string> actionName,
                  BattleLogToken token);
    void RewriteOpenLine();
    // Appends a line built from the key and the arguments given since ClearArgs.
    void AddLine(BattleLogCategory category, std::string_view key);
    BattleLogEntry* NewEntry(BattleLogEntryKind kind, BattleLogCategory category, bool wasActionLineOpen);
    void Append(BattleLogEntry* entry);
    void NameInto(const Creature* creature, std::string& out);

    // The arguments of the line being built, in slots reused line after line.
    void ClearArgs() { _argCount = 0; }
    BattleLogSegment& NextArg(BattleLogStyle style = BattleLogStyle::None);
    // The next argument as a named token: its text set, its token to be written over.
    BattleLogToken& NextTokenArg(std::string_view text);
    BattleLogSegment& NextSlot(BattleLogStyle style);
    void ArgName(const Creature* creature) { NameInto(creature, NextArg().Text); }
    void ArgNumber(int64_t value, BattleLogStyle style = BattleLogStyle::None);
    void ArgToken(std::string_view text, BattleLogToken token);
    void ArgCard(const Card& card);
    void ArgBuff(const Buff& buff);

    // The built segments go to the storage (BattleLogTemplate::Sink); Commit hands out the line's.
    void Literal(std::string_view text) override { Stage(text, nullptr, BattleLogStyle::None); }
    void Argument(const BattleLogSegment& segment) override {
        Stage(segment.Text, segment.Token ? &*segment.Token : nullptr, segment.Style);
    }
    void Stage(std::string_view text, const BattleLogToken* token, BattleLogStyle style);
    std::span<const BattleLogSegmentView> Commit();
    std::string_view StoreText(std::string_view text);
    const BattleLogToken* StoreToken(const BattleLogToken& token);

    EntryList _entries;
    StableSlots<BattleLogEntry> _lines;
    StableSlots<BattleLogSegmentView, 256> _segments;
    StableSlots<BattleLogToken> _tokens;
    StableSlots<char, 4096> _text;
    // The token stored last: a rewritten line names the same one again.
    const BattleLogToken* _lastToken = nullptr;
    std::vector<BattleLogSegmentView> _staged;
    std::vector<BattleLogSegment> _args;
    size_t _argCount = 0;
    BattleLogTemplate::Buffers _buffers;
    std::string _formatScratch;
    BattleLogEntry* _openEntry = nullptr;
    const Card* _openCard = nullptr;
    engine::Ref<Creature> _openActor;
    std::optional<std::string> _openActionName;
    BattleLogToken _openToken;
    std::vector<DamageTally> _openDamage;
    // By instance id (never reused), in order of first mention.
    std::map<int64_t, int32_t> _enemyOrdinals;
    std::map<std::string, std::vector<int64_t>, std::less<>> _sameNameEnemies;
    bool _recording = false;
    std::string _lastRelic;
    const BattleLogEntry* _lastRelicEntry = nullptr;
};

}  // namespace cb::domain
