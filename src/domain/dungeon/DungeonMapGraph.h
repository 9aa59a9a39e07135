#pragma once
// An authored dungeon map graph: one per dungeon, its nodes are rooms and its connections lead
// from a room to the rooms that may follow it. DungeonMapGraphConverter turns it into map rows,
// scripted draws and a chapter definition.
//
// Stored as a graph document (domain/graph/model/GraphDocument.h) of kind "DungeonMapGraph":
// "settings" is the DungeonGraphSettings, each node a room class ("$type": "MonsterRoomNode",
// ...) whose fields are read with the behaviour contract, and a node's "out" lists the rooms it
// leads to. The start is the graph's StartRoomNode; a document "start", when given, must name it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/dungeon/StartEventBehavior.h"
#include "domain/dungeon/spec/SpecMapRoomType.h"
#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphFindings.h"
#include "tables/behavior/BehaviorObject.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

class DungeonMapGraph;

// The dungeon-wide settings of a map graph (also inside a scripted scenario).
class DungeonGraphSettings : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::string DisplayNameKey;     // localization key of the dungeon name ("Dungeon." ...)
    std::string MapAddressableKey;  // map environment asset address
    bool ForceNextSelect = false;
    bool MultiEnemyRules = false;
    std::vector<std::string> BehaviorInfoCodes;
    // Each element is stored with its concrete class; shared with the chapter definitions made
    // from the graph.
    std::vector<std::shared_ptr<StartEventBehavior>> StartEvents;

    DungeonGraphSettings() = default;
    DungeonGraphSettings(std::string displayNameKey, std::string mapAddressableKey, bool forceNextSelect, bool multiEnemyRules,
                         std::vector<std::string> behaviorInfoCodes)
        : DisplayNameKey(std::move(displayNameKey)),
          MapAddressableKey(std::move(mapAddressableKey)),
          ForceNextSelect(forceNextSelect),
          MultiEnemyRules(multiEnemyRules),
          BehaviorInfoCodes(std::move(behaviorInfoCodes)) {}
};

class EnemySlot : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::string EnemyCode;
    int32_t AtkOffset = 0;
    int32_t HpOffset = 0;

    EnemySlot() = default;
    EnemySlot(std::string enemyCode, int32_t atkOffset, int32_t hpOffset)
        : EnemyCode(std::move(enemyCode)), AtkOffset(atkOffset), HpOffset(hpOffset) {}
};

class EnemyWave : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::vector<EnemySlot> Enemies;

    EnemyWave() = default;
    explicit EnemyWave(std::vector<EnemySlot> enemies) : Enemies(std::move(enemies)) {}
};

class BootySlot : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::string Code;
    int32_t CountOverride = 0;  // above 0 replaces the reward's count

    BootySlot() = default;
    BootySlot(std::string code, int32_t countOverride) : Code(std::move(code)), CountOverride(countOverride) {}
};

// How the authoring tools treat a room class: its editor name and colour, and the connection
// limits the graph lint holds every room of the class to.
struct RoomNodeEditorInfo {
    std::string_view Name;
    std::string_view Color;
    bool AllowedAsStart = false;
    bool TakesInConnections = true;
    bool TakesOutConnections = true;
};

// A room of the map (root "RoomNode").
class RoomNode : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_ROOT()
public:
    static constexpr float LaneUnitsPerColumn = 180.0f;

    int32_t NodeId = 0;
    float LaneX = 0.0f;  // editor lane position, 180 units per map column
    std::vector<BootySlot> Booties;
    std::string Tutorial;  // tutorial code started in the room, "" for none

    ~RoomNode() override = default;
    virtual SpecMapRoomType RoomType() const = 0;

    // The rooms this one leads to, in port order (a port without a target is null).
    const std::vector<RoomNode*>& Outputs() const { return outputs_; }
    void SetOutputs(std::vector<RoomNode*> outputs) { outputs_ = std::move(outputs); }
    void AddOutput(RoomNode* target) { outputs_.push_back(target); }

    // What a room gets when it is created in a graph: an id that is not above 0 becomes 1 + the
    // largest id among the graph's other rooms (1 when there is none).
    void OnCreate(const DungeonMapGraph& graph);

    static const RoomNodeEditorInfo& EditorInfo(SpecMapRoomType type);
    // A new room of the class of that type.
    static std::unique_ptr<RoomNode> Create(SpecMapRoomType type);

private:
    std::vector<RoomNode*> outputs_;
};

// A room that holds a battle.
class BattleRoomNode : public RoomNode {
public:
    std::vector<EnemyWave> Waves;        // in order; the first is the opening wave
    std::vector<std::string> CardDraw;   // card codes: the battle's scripted draw order
    bool ForceUseAllCards = false;
};

// A rest, treasure or mystery room: RoomCodes are the event codes it picks among (empty: it
// picks from its pool on entry).
class SpecialRoomNode : public RoomNode {
public:
    std::vector<std::string> RoomCodes;
};

// The room classes ("$type" of the nodes).
// Allowed as the start node; no in-connections.
class StartRoomNode final : public RoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Start; }
};
class MonsterRoomNode final : public BattleRoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Monster; }
};
class EliteRoomNode final : public BattleRoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Elite; }
};
// No out-connections.
class BossRoomNode final : public BattleRoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Boss; }
};
class RestRoomNode final : public SpecialRoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Rest; }
};
class ShopRoomNode final : public RoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Shop; }
};
class TreasureRoomNode final : public SpecialRoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Treasure; }
};
class MysteryRoomNode final : public SpecialRoomNode {
    CB_BEHAVIOR_CLASS()
public:
    SpecMapRoomType RoomType() const override { return SpecMapRoomType::Mystery; }
};

class DungeonMapGraph {
public:
    static constexpr const char* KIND = "DungeonMapGraph";

    std::string Name;  // the asset's name
    // One entry per document node in stored order; null for a node that did not read as a room.
    std::vector<std::unique_ptr<RoomNode>> Nodes;

    // The rooms in node order.
    std::vector<const RoomNode*> Rooms() const;
    // Adds a room at the end (OnCreate is not called: ids are kept as given).
    template <class Room>
    Room& Add(std::unique_ptr<Room> room) {
        Room& added = *room;
        Nodes.push_back(std::move(room));
        return added;
    }

    // The settings: made empty when first read and missing.
    DungeonGraphSettings& DungeonSettings();
    // The settings, or null when the graph has none.
    const DungeonGraphSettings* FindDungeonSettings() const { return settings_.get(); }
    void SetDungeonSettings(std::unique_ptr<DungeonGraphSettings> settings) { settings_ = std::move(settings); }

    // Reads the document's settings and rooms (by the registry) and wires the connections; a
    // node or settings block that does not read is an error naming the file and node.
    static std::unique_ptr<DungeonMapGraph> FromDocument(const GraphDocument& document,
                                                         const ::cb::tables::BehaviorTypeRegistry& registry,
                                                         GraphFindings& findings);

private:
    std::unique_ptr<DungeonGraphSettings> settings_;
};

// Registers the room classes (root "RoomNode"), the settings, slot and wave classes and the start
// events with a behaviour registry. False when any was refused (the registry logs why).
bool RegisterDungeonMapGraphNodes(::cb::tables::BehaviorTypeRegistry& registry);

// The graphs primed for a campaign or lobby dungeon: code -> graph, in the order they were
// handed over (of two entries with one code the later one counts).
using DungeonMapGraphList = std::vector<std::pair<std::string, std::shared_ptr<const DungeonMapGraph>>>;

}  // namespace cb::domain
