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

}  // namespace cb::domain
