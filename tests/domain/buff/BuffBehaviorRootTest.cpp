/*
 * Checks how one cell of buff behaviour JSON becomes a single behaviour object, using a small
 * behaviour class that is registered only here. Each test fills a registry of its own:
 * RegisterBuffBehaviors brings in the root first, then the test class is added, and the JSON
 * contract resolves a cell's "$type" against that registry. One test follows a good cell to an
 * object and back to text, the other covers blank and broken cells.
 */
#include <gtest/gtest.h>

#include "domain/buff/BuffBehavior.h"
#include "domain/buff/BuffBehaviorRegistration.h"
#include "tables/behavior/BehaviorClassBuilder.h"
#include "tables/behavior/BehaviorJsonContract.h"

namespace cb::domain {
namespace {

using tables::BehaviorClassBuilder;
using tables::BehaviorClassInfo;
using tables::BehaviorJsonContract;
using tables::BehaviorTypeRegistry;

class BuffBhTestWeak final : public BuffBehavior {
    CB_BEHAVIOR_CLASS()
public:
    float reducePercent = 30;
};
const BehaviorClassInfo& BuffBhTestWeak::StaticClass() {
    // The field is registered as "_reducePercent", yet the JSON written back says "reducePercent":
    // the leading underscore does not reach the text.
    static const BehaviorClassInfo info = BehaviorClassBuilder<BuffBhTestWeak>("BuffBhTestWeak")
                                              .Root(BuffBehavior::StaticRoot())
                                              .Field("_reducePercent", &BuffBhTestWeak::reducePercent)
                                              .Build();
    return info;
}

TEST(BuffBehaviorRoot, IsASingleObjectRootAndReadsOneObjectPerCell) {
    BehaviorTypeRegistry registry;
    EXPECT_TRUE(RegisterBuffBehaviors(registry));
    ASSERT_EQ(registry.Roots().size(), 1u);
    EXPECT_EQ(registry.Roots()[0]->Name, "BuffBehavior");
    EXPECT_TRUE(registry.Roots()[0]->Single);
    registry.Register(BuffBhTestWeak::StaticClass());

    // The cell names no field, so the member initializer's 30 must survive the read.
    auto weak = BehaviorJsonContract::Deserialize<BuffBehavior>(R"({"$type":"BuffBhTestWeak"})", registry);
    ASSERT_NE(weak, nullptr);
    EXPECT_EQ(dynamic_cast<BuffBhTestWeak&>(*weak).reducePercent, 30.0f);
    EXPECT_EQ(BehaviorJsonContract::SerializeCompact(*weak), R"({"$type":"BuffBhTestWeak","reducePercent":30.0})");
}

TEST(BuffBehaviorRoot, EmptyOrBrokenBehaviourCellsNeverThrowThroughTheTryForm) {
    BehaviorTypeRegistry registry;
    RegisterBuffBehaviors(registry);
    registry.Register(BuffBhTestWeak::StaticClass());
    struct Case {
        const char* Cell;
        bool Ok;
    };
    // Value is null in all six cases, so only Ok tells a blank cell from a broken one. The array
    // fails although its element is valid, because the root is single.
    const Case cases[] = {{"", true}, {"  ", true}, {"{", false}, {R"({"$type":"BuffBhNope"})", false},
                          {R"([{"$type":"BuffBhTestWeak"}])", false}, {R"({"reducePercent":1})", false}};
    for (const auto& c : cases) {
        auto result = BehaviorJsonContract::TryDeserialize<BuffBehavior>(c.Cell, registry);
        EXPECT_EQ(result.Ok(), c.Ok) << c.Cell;
        EXPECT_EQ(result.Value, nullptr) << c.Cell;
    }
}

}  // namespace
}  // namespace cb::domain
