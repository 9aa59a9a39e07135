#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui::test {
namespace {

TEST(UiPrefabComponentsTest, EveryUiClassIsRegisteredOnceAndAgainChangesNothing) {
    EXPECT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    const auto before = assets::PrefabComponentTypes();
    EXPECT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    EXPECT_EQ(assets::PrefabComponentTypes(), before);
    for (const std::string& name : UiPrefabComponentNames())
        EXPECT_EQ(std::count(before.begin(), before.end(), name), 1) << name;
    EXPECT_EQ(assets::CheckPrefabRegistry(), std::vector<std::string>{});
}

TEST(UiPrefabComponentsTest, ADocumentBuildsTheNamedUiClasses) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    engine::World world;
    const assets::PrefabContext context{};
    const assets::PrefabBuild b = assets::BuildPrefabText(world, "Test/Popup", R"({ "root": {
        "name": "Popup", "components": [ { "$type": "UIPopup" } ],
        "children": [ { "name": "Ok", "components": [ { "$type": "Image" }, { "$type": "UIButton" } ] } ] } })",
                                                          context);
    for (const auto& e : b.errors) ADD_FAILURE() << e.Text();
    EXPECT_NE(b.root->GetComponent<UIPopup>(), nullptr);
    ASSERT_EQ(b.root->ChildCount(), 1);
    EXPECT_NE(b.root->Child(0)->GetComponent<UIButton>(), nullptr);
}

}  // namespace
}  // namespace cb::ui::test
