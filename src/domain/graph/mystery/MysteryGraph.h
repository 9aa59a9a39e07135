#pragma once
// One loaded mystery event graph: its settings and its nodes in stored order (owned here, shared
// by every visit of the event through its definition), built from a graph document: each node is
// read with the behaviour contract under the root "MRNode", then the ports are wired.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/model/GraphDocument.h"
#include "domain/graph/model/GraphFindings.h"
#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryEnums.h"
#include "platform/base/Vector.h"

namespace cb::tables {
class BehaviorTypeRegistry;
}

namespace cb::domain {

// The settings block: map icons (dark, normal, bright), the NPC's object template and position,
// the room's lights, the event's pool and whether it may appear once per run.
class MysteryGraphSettings : public ::cb::tables::BehaviorObject {
    CB_BEHAVIOR_CLASS()
public:
    std::string IconDim;
    std::string IconDark;
    std::string IconBright;
    std::string NpcRef;
    Vector3 NpcPosition{};
    ::cb::domain::MapEnvMode MapEnvMode = ::cb::domain::MapEnvMode::LightsOn;
    MysteryRoomMode RoomMode = MysteryRoomMode::Default;
    bool EnterOnce = false;
};

class MysteryGraph {
public:
    static constexpr const char* KIND = "MysteryGraph";

    std::string Name;
    // One entry per document node; null for a node that did not read as a mystery node.
    std::vector<std::unique_ptr<MRNode>> Nodes;
    MRNode* Start = nullptr;
    bool HasStart = false;
    std::string StartType;  // the start node's "$type" as written

    // The settings (fresh ones are made and kept when missing).
    MysteryGraphSettings& Settings();
    void SetSettings(std::unique_ptr<MysteryGraphSettings> settings) { settings_ = std::move(settings); }

    // Reads the document's nodes and settings; every node or settings block that does not read
    // is an error naming the file and node.
    static std::unique_ptr<MysteryGraph> FromDocument(const GraphDocument& document, const ::cb::tables::BehaviorTypeRegistry& registry,
                                                      GraphFindings& findings);
    // Parses a graph document (`file` names it in messages) and reads it as above; a document of
    // another kind is an error too. None when the text is no graph document.
    static std::unique_ptr<MysteryGraph> FromText(std::string_view text, std::string file, const ::cb::tables::BehaviorTypeRegistry& registry,
                                                  GraphFindings& findings);

private:
    std::unique_ptr<MysteryGraphSettings> settings_;
};

}  // namespace cb::domain
