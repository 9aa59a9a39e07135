#pragma once
// The run save record: a map part captured from the map session and a player part filled by the
// run controller, kept as a JSON text in the player's dungeon progress record. The map itself is
// not stored: a generated map is regenerated from the chapter, seeds and odds.
//
// Beside the members older saves have, the record keeps what a resumed run needs to be the same
// run (each member is optional when reading, so older texts still load):
// - "GeneratorVersion": the map generator that made the chapter map (0: not recorded, or a
//   scripted map). A save of another generator version cannot regenerate its map.
// - "PreRollOddsState" and "FirstCampaign": the mystery odds before the chapter's roll and
//   whether the map was made as a fresh run's first chapter, so regeneration rolls the same
//   mystery rooms and leaves the same odds (the saved "MysteryOddsState" is the state after the
//   roll, which a reload must not roll from again).
// - "StreamPositions": raw draws made per DungeonRandom stream, so resumed offers continue the
//   streams instead of repeating their first draws.
// - "StatDefaultCodes" / "StatDefaultValues": stats whose base value the run raised for good
//   (per-turn mana, hand size and alike).
// - "RelicStatBonusKeys": the bonus key of each relic stat bonus entry, so a restored bonus is put
//   back under its own key and a relic granting it again replaces it instead of adding to it.
// - "CardSurchargeRelicIndices" / "CardSurchargeBehaviorIndices" / "CardSurchargeCardIndices":
//   one entry per deck card a relic's deck-wide cost raise holds (the relic's index in
//   RelicCodeNames, the raise's ordinal among that relic's raises, the card's index in
//   CardCodeNames), so removing the relic after a resume gives the raise back.
// - "HandsRaiseRelicIndices" / "HandsRaiseBehaviorIndices" / "HandsRaiseAmounts": one entry per
//   hand-size relic behaviour holding a raise of the Hands base value (the relic's index in
//   RelicCodeNames, the behaviour's ordinal among that relic's hand-size behaviours, the sum it
//   added), so removing the relic after a resume takes exactly that sum back.
// - "PlayerHealAmplifier" / "PlayerIncreasedShieldGain": the player's two amplifiers (fractions;
//   absent in older saves, which leave the player's amplifiers as they are).
// - "AmplifyRaiseRelicIndices" / "AmplifyRaiseBehaviorIndices" / "AmplifyRaiseAmounts": the same
//   for the relic behaviours raising one of those amplifiers (the ordinal among the relic's
//   amplifier behaviours of either kind, the fraction added).
// - "CardPity": the card reward pity (offers in a row without a rare or hero card and the chance
//   they added) of a run that keeps it itself, without the player's progress record holding it,
//   so a resumed run's offers go on from it instead of from zero (absent: none kept).
// - "ChapterRoutes": the route recorded for each chapter the run has left (the chapter index and
//   the effective room types walked there, in order), so a resumed run's result shows every
//   chapter's route and not only those played since the resume (absent: none recorded).

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/dungeon/CardSaveState.h"
#include "domain/dungeon/DungeonMap.h"
#include "domain/dungeon/MapRoomType.h"
#include "domain/dungeon/MysteryOddsState.h"

namespace cb::core {
class IStatDef;
}  // namespace cb::core

namespace cb::domain {

// What parts of a record were captured from, so that a record filled again at the next save
// leaves a part as it stands when it provably reads the same. It is no part of the save: it is
// never written, read or compared, and a new, cleared or read record holds none.
struct SaveCaptureSources {
    // The definitions of the stats whose codes StatDefaultCodes holds, in its order. They are
    // held, so none is freed (and no other made in its place) while the record names it, and a
    // definition is const: a stat of the same definition has the same code.
    std::vector<std::shared_ptr<const cb::core::IStatDef>> StatDefaultDefs;
    // How many of the first CardCodeNames are known to read as the code of the CardStates entry
    // in their place (both written from the same card by the save that filled them).
    size_t CardNamesOfStates = 0;
    friend bool operator==(const SaveCaptureSources&, const SaveCaptureSources&) { return true; }
};

// One chapter's recorded route in the run save.
struct ChapterRouteSave {
    int32_t ChapterIndex = 0;
    std::vector<MapRoomType> RoomTypes;
    friend bool operator==(const ChapterRouteSave&, const ChapterRouteSave&) = default;
};

// The card reward pity in the run save.
struct CardPitySave {
    int32_t MissRareCount = 0;
    int32_t MissHeroCount = 0;
    float RareAdjust = 0.0f;
    float HeroAdjust = 0.0f;
    friend bool operator==(const CardPitySave&, const CardPitySave&) = default;
};

struct ProceduralMapSaveData {
    // Map part.
    int32_t ChapterIndex = 0;
    int32_t MapSeed = 0;
    int32_t EncounterSeed = 0;
    int32_t CurrentNodeId = -1;
    std::vector<int32_t> VisitedNodeIds;
    cb::domain::MysteryOddsState MysteryOddsState;
    std::vector<std::string> VisitedEventIds;
    std::vector<std::string> CreatedEnterOnceCodes;
    std::optional<std::string> LastMysteryCode;
    std::vector<int32_t> PinnedMysteryNodeIds;
    std::vector<std::string> PinnedMysteryCodeNames;
    std::vector<std::string> PendingFollowUps;
    int32_t GeneratorVersion = 0;
    bool FirstCampaign = false;
    std::optional<cb::domain::MysteryOddsState> PreRollOddsState;
    std::vector<int64_t> StreamPositions;

    // Player part.
    float PlayerHp = 0.0f;
    std::vector<std::string> RelicStatBonusCodes;
    std::vector<float> RelicStatBonusValues;
    std::vector<std::string> RelicStatBonusKeys;
    std::vector<std::string> StatDefaultCodes;
    std::vector<float> StatDefaultValues;
    int32_t PlayerMaxHpDelta = 0;
    float HpBarReferenceMax = 0.0f;
    // The hand area's starting mana of each turn, which rewards and event rooms raise for the
    // rest of the run; none: the table's own from the game balance.
    std::optional<int32_t> StartingMana;
    bool ReviveUsed = false;
    std::vector<std::string> DeadBuddyCodes;
    std::vector<std::string> BuddyAcquiredBuddyCodes;
    std::vector<std::string> BuddyAcquiredCardCodes;
    std::optional<std::vector<std::string>> BuddyHpCodes;
    std::optional<std::vector<float>> BuddyHpValues;
    std::vector<std::string> CardCodeNames;
    std::vector<CardSaveState> CardStates;
    std::vector<std::string> RelicCodeNames;
    std::vector<int32_t> CardSurchargeRelicIndices;
    std::vector<int32_t> CardSurchargeBehaviorIndices;
    std::vector<int32_t> CardSurchargeCardIndices;
    std::vector<int32_t> HandsRaiseRelicIndices;
    std::vector<int32_t> HandsRaiseBehaviorIndices;
    std::vector<int32_t> HandsRaiseAmounts;
    std::optional<float> PlayerHealAmplifier;
    std::optional<float> PlayerIncreasedShieldGain;
    std::vector<int32_t> AmplifyRaiseRelicIndices;
    std::vector<int32_t> AmplifyRaiseBehaviorIndices;
    std::vector<float> AmplifyRaiseAmounts;
    std::optional<CardPitySave> CardPity;
    std::vector<ChapterRouteSave> ChapterRoutes;
    int32_t Gold = 0;
    std::vector<std::string> OutgameGainedCodes;
    std::vector<int32_t> OutgameGainedValues;
    // Not saved: what the parts above were captured from (see SaveCaptureSources).
    SaveCaptureSources CapturedFrom;

    friend bool operator==(const ProceduralMapSaveData&, const ProceduralMapSaveData&) = default;

    // Every member back to a new record's value, each list emptied in place: a record refilled
    // at every save grows its lists once instead of at each save.
    void Clear();

    // The map part from a session's values; the player part stays at its defaults.
    static ProceduralMapSaveData Capture(const DungeonMap* map, int32_t currentNodeId, const std::vector<int32_t>& visited,
                                         int32_t chapterIndex, const cb::domain::MysteryOddsState* odds,
                                         const std::vector<std::string>& visitedEvents,
                                         const std::vector<std::pair<int32_t, std::string>>& pins,
                                         const std::vector<std::string>& followUps,
                                         const std::vector<std::string>& enterOnce,
                                         const std::optional<std::string>& lastMysteryCode);
    // The same into a record that is cleared first (its lists keep their storage).
    static void CaptureInto(ProceduralMapSaveData& record, const DungeonMap* map, int32_t currentNodeId,
                            const std::vector<int32_t>& visited, int32_t chapterIndex, const cb::domain::MysteryOddsState* odds,
                            const std::vector<std::string>& visitedEvents, const std::vector<std::pair<int32_t, std::string>>& pins,
                            const std::vector<std::string>& followUps, const std::vector<std::string>& enterOnce,
                            const std::optional<std::string>& lastMysteryCode);

    // Pairs of the two pin lists up to the shorter; a repeated node id keeps the later code (in
    // the place of its first pin).
    std::vector<std::pair<int32_t, std::string>> BuildPinnedMysteryDict() const;
    // Sets the visited flag of each node named in VisitedNodeIds that the map holds.
    void ApplyVisitedFlags(DungeonMap* map) const;
    // The stream positions as DungeonRandom takes them; none unless exactly one per stream.
    std::optional<std::array<int64_t, 8>> StreamPositionArray() const;

    // The JSON text (members in the order above).
    std::string ToJson() const;
    // Reads a text. Absent members keep their defaults, null lists read as empty, unknown
    // members are ignored. A text that is not JSON, not an object, or has a member of the wrong
    // type or out of range is refused: false with the reason, and the record is left unchanged.
    static bool TryParse(std::string_view text, ProceduralMapSaveData& record, std::string& error);
};

}  // namespace cb::domain
