#pragma once
// The enumerations of mystery event graphs (written by member name in the graph documents).

#include <cstdint>

namespace cb::domain {

// The animation the event NPC plays when a node becomes active.
enum class EventNpcAniName : int32_t { Default = 0, Slot_01 = 1, Slot_02 = 2, Slot_03 = 3 };
// How a line is shown: a speech bubble that advances by itself, or a text box that waits for a touch.
enum class DialogueType : int32_t { Dialogue = 0, Narration = 1 };
// The light mode of the room's map environment.
enum class MapEnvMode : int32_t { LightsOn = 0, LightsOff = 1 };
// Which pool an event belongs to.
enum class MysteryRoomMode : int32_t { Default = 0, Expand = 1, Exclusive = 2, Rest = 3, Treasure = 4 };
// Whether a card cost change lowers or raises the cost.
enum class MRCardCostMode : int32_t { Decrease = 0, Increase = 1 };
// Whether a card keyword change gives the keyword or takes it away.
enum class MRCardKeywordMode : int32_t { Add = 0, Remove = 1 };
// Which card offers a card choice makes: the ordinary ones or those of elite and boss rooms.
enum class MRCardRewardTier : int32_t { Normal = 0, EliteBoss = 1 };
// The card keyword a keyword change deals with (one keyword class each; 7 is not used).
enum class MRKeywordKind : int32_t {
    Volatile = 0,
    Vanguard = 1,
    Unavailable = 2,
    Split = 3,
    RoyalPalanquin = 4,
    Restrict = 5,
    Preservation = 6,
    Extinction = 8,
    Dispose = 9
};

}  // namespace cb::domain
