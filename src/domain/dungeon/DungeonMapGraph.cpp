/*
 * Describes the room, settings, wave and slot classes to the behaviour registry and builds a graph
 * of rooms from a stored document. The StaticClass functions supply the descriptions,
 * RegisterDungeonMapGraphNodes hands them to a registry, and FromDocument reads settings and rooms
 * by the registry it is given before it connects the rooms. The graph owns its rooms, while the
 * connections between them are plain pointers.
 */
#include "domain/dungeon/DungeonMapGraph.h"

#include <algorithm>

#include "domain/graph/model/GraphReading.h"
#include "domain/graph/model/GraphWiring.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorJsonContract.h"
#include "tables/behavior/BehaviorTypeRegistry.h"

namespace cb::domain {

namespace tb = ::cb::tables;

// The description is built on the first call and lives until the program ends, so the references
// handed to the registry keep naming the same object. Each string is the field's name for the
// builder and is independent of the C++ member name: renaming a member leaves it unchanged, while
// editing the string changes the name.
const tb::BehaviorClassInfo& DungeonGraphSettings::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<DungeonGraphSettings>("DungeonGraphSettings", "cb::domain::DungeonGraphSettings")
            .Single(true)
            .Field("DisplayNameKey", &DungeonGraphSettings::DisplayNameKey)
            .Field("MapAddressableKey", &DungeonGraphSettings::MapAddressableKey)
            .Field("ForceNextSelect", &DungeonGraphSettings::ForceNextSelect)
            .Field("MultiEnemyRules", &DungeonGraphSettings::MultiEnemyRules)
            .Field("BehaviorInfoCodes", &DungeonGraphSettings::BehaviorInfoCodes)
            .Field("StartEvents", &DungeonGraphSettings::StartEvents)
            .Build();
    return info;
}

const tb::BehaviorClassInfo& EnemySlot::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<EnemySlot>("EnemySlot", "cb::domain::EnemySlot")
                                                  .Field("EnemyCode", &EnemySlot::EnemyCode)
                                                  .Field("AtkOffset", &EnemySlot::AtkOffset)
                                                  .Field("HpOffset", &EnemySlot::HpOffset)
                                                  .Build();
    return info;
}

// A wave holds its slots by value, so EnemySlot needs a description of its own; both are
// registered as plain classes below.
const tb::BehaviorClassInfo& EnemyWave::StaticClass() {
    static const tb::BehaviorClassInfo info =
        tb::BehaviorClassBuilder<EnemyWave>("EnemyWave", "cb::domain::EnemyWave").Field("Enemies", &EnemyWave::Enemies).Build();
    return info;
}

const tb::BehaviorClassInfo& BootySlot::StaticClass() {
    static const tb::BehaviorClassInfo info = tb::BehaviorClassBuilder<BootySlot>("BootySlot", "cb::domain::BootySlot")
                                                  .Field("Code", &BootySlot::Code)
                                                  .Field("CountOverride", &BootySlot::CountOverride)
                                                  .Build();
    return info;
}

// One shared object: each room class built by RoomClass points its builder at this root, and the
// same root is registered before those classes.
const tb::BehaviorRootInfo& RoomNode::StaticRoot() {
    static const tb::BehaviorRootInfo root{"RoomNode", false};
    return root;
}

namespace {

// The fields every room has, then those of its base kind.
template <class C>
tb::BehaviorClassBuilder<C>& RoomFields(tb::BehaviorClassBuilder<C>& builder) {
    // Decided at compile time from the base class, so a new battle room gets these three fields
    // just by deriving from BattleRoomNode. MonsterRoomNode ends up with seven fields (three here,
    // four common), RestRoomNode with five and ShopRoomNode with the four common ones.
    if constexpr (std::is_base_of_v<BattleRoomNode, C>) {
        builder.Field("Waves", &BattleRoomNode::Waves)
            .Field("CardDraw", &BattleRoomNode::CardDraw)
            .Field("ForceUseAllCards", &BattleRoomNode::ForceUseAllCards);
    }
    if constexpr (std::is_base_of_v<SpecialRoomNode, C>) builder.Field("RoomCodes", &SpecialRoomNode::RoomCodes);
    builder.Field("NodeId", &RoomNode::NodeId)
        .Field("LaneX", &RoomNode::LaneX)
        .Field("Booties", &RoomNode::Booties)
        .Field("Tutorial", &RoomNode::Tutorial);
    return builder;
}

template <class C>
tb::BehaviorClassInfo RoomClass(const char* name, const char* fullName) {
    // The builder is local and RoomFields returns a reference to it, so Build must run here,
    // before the function ends; the finished description is returned by value.
    tb::BehaviorClassBuilder<C> builder(name, fullName);
    builder.Root(RoomNode::StaticRoot());
    return RoomFields(builder).Build();
}

}  // namespace

// Defines StaticClass for one room class. The # operator turns the class name into text, so
// StartRoomNode is registered as "StartRoomNode" and "cb::domain::StartRoomNode". Renaming a class
// therefore also changes the name that a document's "$type" has to give.
#define CB_ROOM_NODE_INFO(Class)                                                                            \
    const tb::BehaviorClassInfo& Class::StaticClass() {                                                     \
        static const tb::BehaviorClassInfo info = RoomClass<Class>(#Class, "cb::domain::" #Class);          \
        return info;                                                                                        \
    }
CB_ROOM_NODE_INFO(StartRoomNode)
CB_ROOM_NODE_INFO(MonsterRoomNode)
CB_ROOM_NODE_INFO(EliteRoomNode)
CB_ROOM_NODE_INFO(BossRoomNode)
CB_ROOM_NODE_INFO(RestRoomNode)
CB_ROOM_NODE_INFO(ShopRoomNode)
CB_ROOM_NODE_INFO(TreasureRoomNode)
CB_ROOM_NODE_INFO(MysteryRoomNode)
#undef CB_ROOM_NODE_INFO

const RoomNodeEditorInfo& RoomNode::EditorInfo(SpecMapRoomType type) {
    // In the order of the sheet room type.
    static const RoomNodeEditorInfo infos[] = {
        {"Start", "9fe6a0", true, false, true},  {"Monster", "e06c6c", false, true, true},
        {"Elite", "d63e3e", false, true, true},  {"Boss", "b30000", false, true, false},
        {"Rest", "7fb3ff", false, true, true},   {"Shop", "ffd56e", false, true, true},
        {"Treasure", "ffe066", false, true, true}, {"Mystery", "c08bff", false, true, true},
    };
    // The type is used directly as an index, so a new room type needs its entry at the matching
    // position. A value past the table, such as 8, gets the Monster entry, so the caller always
    // receives a valid reference.
    const auto v = static_cast<size_t>(type);
    return v < std::size(infos) ? infos[v] : infos[static_cast<size_t>(SpecMapRoomType::Monster)];
}

// A value outside the listed types gives null, unlike EditorInfo, which falls back to Monster. The
// new room still has NodeId 0 until OnCreate or the caller sets one.
std::unique_ptr<RoomNode> RoomNode::Create(SpecMapRoomType type) {
    switch (type) {
        case SpecMapRoomType::Start: return std::make_unique<StartRoomNode>();
        case SpecMapRoomType::Monster: return std::make_unique<MonsterRoomNode>();
        case SpecMapRoomType::Elite: return std::make_unique<EliteRoomNode>();
        case SpecMapRoomType::Boss: return std::make_unique<BossRoomNode>();
        case SpecMapRoomType::Rest: return std::make_unique<RestRoomNode>();
        case SpecMapRoomType::Shop: return std::make_unique<ShopRoomNode>();
        case SpecMapRoomType::Treasure: return std::make_unique<TreasureRoomNode>();
        case SpecMapRoomType::Mystery: return std::make_unique<MysteryRoomNode>();
    }
    return nullptr;
}

// Works whether or not the room has already been added to the graph, since it leaves itself out of
// the search. Other rooms with ids 3 and 7 give 8: gaps are not filled. Starting from 0 means that
// negative ids among the others cannot pull the result below 1.
void RoomNode::OnCreate(const DungeonMapGraph& graph) {
    if (NodeId > 0) return;
    int32_t largest = 0;
    for (const RoomNode* room : graph.Rooms())
        if (room != this) largest = std::max(largest, room->NodeId);
    NodeId = largest + 1;
}

// Null entries are skipped, so a position in this list can differ from the position in Nodes. The
// pointers are borrowed and last only as long as the graph keeps those rooms.
std::vector<const RoomNode*> DungeonMapGraph::Rooms() const {
    std::vector<const RoomNode*> rooms;
    rooms.reserve(Nodes.size());
    for (const auto& node : Nodes)
        if (node) rooms.push_back(node.get());
    return rooms;
}

// Calling this changes the graph when it had no settings: FindDungeonSettings returns non-null
// from then on. Use that one to ask whether settings exist.
DungeonGraphSettings& DungeonMapGraph::DungeonSettings() {
    if (!settings_) settings_ = std::make_unique<DungeonGraphSettings>();
    return *settings_;
}

std::unique_ptr<DungeonMapGraph> DungeonMapGraph::FromDocument(const GraphDocument& document, const tb::BehaviorTypeRegistry& registry,
                                                               GraphFindings& findings) {
    auto graph = std::make_unique<DungeonMapGraph>();
    graph->Name = document.Name;
    // When no settings come back, the graph keeps a null pointer rather than an empty block.
    // Reading carries on and the graph is returned either way, so the caller has to look at the
    // findings to learn of errors.
    if (auto settings = ReadGraphSettings<DungeonGraphSettings>(document, registry, findings)) graph->SetDungeonSettings(std::move(settings));
    graph->Nodes = ReadGraphNodes<RoomNode>(document, registry, findings, [](RoomNode&, const GraphNodeRecord&, size_t) {});
    // Runs last because connections can only point at rooms that already exist. The outputs are
    // raw pointers to rooms owned by Nodes: reordering Nodes leaves them valid, but destroying a
    // room leaves dangling pointers in the rooms that lead to it.
    WireGraphPorts(document, graph->Nodes);
    return graph;
}

// The result is gathered with &=, which does not short-circuit, so one refusal does not stop the
// remaining registrations and a single run reports each refused class.
bool RegisterDungeonMapGraphNodes(tb::BehaviorTypeRegistry& registry) {
    bool ok = registry.RegisterRoot(RoomNode::StaticRoot());
    for (const auto* info : {&StartRoomNode::StaticClass(), &MonsterRoomNode::StaticClass(), &EliteRoomNode::StaticClass(),
                             &BossRoomNode::StaticClass(), &RestRoomNode::StaticClass(), &ShopRoomNode::StaticClass(),
                             &TreasureRoomNode::StaticClass(), &MysteryRoomNode::StaticClass()})
        ok &= registry.Register(*info);
    // These descriptions name no root, so they go through RegisterPlain instead of Register.
    for (const auto* info : {&DungeonGraphSettings::StaticClass(), &EnemyWave::StaticClass(), &EnemySlot::StaticClass(),
                             &BootySlot::StaticClass()})
        ok &= registry.RegisterPlain(*info);
    ok &= RegisterStartEvents(registry);
    return ok;
}

}  // namespace cb::domain
