// New game tables make the graph lookups read their graphs again: the program's table service
// announces each successful load, and the listener it is given drops the cached definitions.

#include <gtest/gtest.h>

#include "app/GraphCacheReload.h"
#include "catalog/lookup/SpecCatalog.h"
#include "catalog/lookup/SpecManager.h"
#include "domain/creature/IBattleContext.h"
#include "domain/graph/mystery/MRNode.h"
#include "domain/graph/mystery/MysteryGraphRegistration.h"
#include "domain/graph/mystery/MysteryLookup.h"
#include "tables/behavior/BehaviorTypeRegistry.h"
#include "tables/payload/SpecPayloadWriter.h"
#include "tests/fixtures/DocumentFixture.h"
#include "tests/fixtures/NullBattleContext.h"

namespace cb::app {
namespace {

// Shows whether a lookup used its cache by changing the document behind an unchanged name and
// reading the line again. The battle serves documents from memory, EventWithLine builds a graph of
// one node, and FirstLine returns that node's text through the lookup. The lookup's cache is
// static, so the test clears it at both ends.
class GraphBattle final : public domain::test::NullBattleContext {
public:
    domain::test::Documents documents;
    domain::IAddressableService* Addressable() const override { return const_cast<domain::test::Documents*>(&documents); }
};

// The line goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string EventWithLine(const std::string& line) {
    return R"({"graph": "MysteryGraph", "name": "Spring", "start": "a", "nodes": [{"id": "a", "$type": "MRDialogueNode", "TextKey": ")" + line +
           R"("}]})";
}

// No scheduler runs here, so the lookup has to be complete on return. An empty string means no
// definition, or a root that is not a text node.
std::string FirstLine(GraphBattle& battle) {
    auto looking = domain::MysteryLookup::MysteryAsync("Spring", &battle, {});
    EXPECT_TRUE(looking.IsCompleted());
    auto definition = looking.Result();
    auto* line = definition ? dynamic_cast<domain::MRTextNode*>(definition->Root) : nullptr;
    return line ? line->TextKey : "";
}

TEST(GraphCacheReloadTest, ATableReloadMakesTheNextVisitPlayTheNewGraph) {
    domain::RegisterMysteryGraphNodes(tables::BehaviorTypeRegistry::Shared());
    domain::MysteryLookup::Clear();
    GraphBattle battle;
    battle.documents.texts["Common/Spring"] = EventWithLine("Old");

    catalog::SpecManager manager;
    GraphCacheReload reload;
    // The listener is handed over before any load, so none goes unannounced.
    manager.Construct(&reload);
    manager.Initialize();
    EXPECT_EQ(FirstLine(battle), "Old");

    battle.documents.texts["Common/Spring"] = EventWithLine("New");
    EXPECT_EQ(FirstLine(battle), "Old") << "kept while nothing reloads";
    // A single byte is no valid payload, so the load must return false.
    ASSERT_FALSE(manager.Load(3, std::vector<uint8_t>{0x01}));
    EXPECT_EQ(FirstLine(battle), "Old") << "a failed load announces nothing";
    // An empty row set is enough: the success of the load drops the cache, not its contents.
    ASSERT_TRUE(manager.Load(3, tables::SpecPayloadWriter::Write(tables::SpecRowSet{})));
    EXPECT_EQ(FirstLine(battle), "New");

    catalog::SpecCatalog::Bind(nullptr);
    domain::MysteryLookup::Clear();
}

}  // namespace
}  // namespace cb::app
