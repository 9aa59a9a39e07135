/*
 * Checks that prefab documents can name the UI classes and that the settings written there reach
 * the built components. Registration and the list of known types go through free functions with no
 * registry object passed in, so the tests share that state; each one registers first and so needs
 * no other to have run. The building tests then turn JSON text into objects in a world of their
 * own and inspect the components on them.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets/Prefab.h"
#include "platform/engine/World.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "ui/framework/PrefabComponents.h"
#include "ui/framework/UIControls.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIWidgets.h"

namespace cb::ui::test {
namespace {

TEST(UiPrefabComponentsTest, EveryUiClassIsRegisteredOnceAndAgainChangesNothing) {
    EXPECT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    const auto before = platform::assets::PrefabComponentTypes();
    EXPECT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    EXPECT_EQ(platform::assets::PrefabComponentTypes(), before);
    // The count tells both faults apart: 0 is a class that was never registered, 2 one registered
    // twice.
    for (const std::string& name : UiPrefabComponentNames())
        EXPECT_EQ(std::count(before.begin(), before.end(), name), 1) << name;
    EXPECT_EQ(platform::assets::CheckPrefabRegistry(), std::vector<std::string>{});
}

TEST(UiPrefabComponentsTest, ADocumentBuildsTheNamedUiClasses) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    platform::engine::World world;
    const platform::assets::PrefabContext context{};
    const platform::assets::PrefabBuild b = platform::assets::BuildPrefabText(world, "Test/Popup", R"({ "root": {
        "name": "Popup", "components": [ { "$type": "UIPopup" } ],
        "children": [ { "name": "Ok", "components": [ { "$type": "Image" }, { "$type": "UIButton" } ] } ] } })",
                                                          context);
    for (const auto& e : b.errors) ADD_FAILURE() << e.Text();
    EXPECT_NE(b.root->GetComponent<UIPopup>(), nullptr);
    // Fatal, because the next line takes child 0.
    ASSERT_EQ(b.root->ChildCount(), 1);
    EXPECT_NE(b.root->Child(0)->GetComponent<UIButton>(), nullptr);
}

TEST(UiPrefabComponentsTest, TheAuthoredSettingsComeFromTheDocument) {
    ASSERT_EQ(RegisterUiPrefabComponents(), std::vector<std::string>{});
    platform::engine::World world;
    const platform::assets::PrefabContext context{};
    struct Case {
        const char* image;   // UIImage's members after "$type"
        const char* toggle;  // UIToggle's
        bool raycast, isOn, interactable;
    } cases[] = {
        {"", "", false, false, true},
        {R"(, "isRaycast": true)", "", true, false, true},
        {R"(, "isRaycast": false)", R"(, "isOn": true)", false, true, true},
        {"", R"(, "isOn": true, "interactable": false)", false, true, false},
    };
    for (const Case& c : cases) {
        // The snippets start with a comma because they continue the object after its "$type"
        // value. The last row thus gives { "$type": "UIToggle", "isOn": true, "interactable":
        // false }, and an empty snippet leaves the defaults.
        const std::string text = std::string(R"({ "root": { "name": "Part", "components": [ { "$type": "Image" }, { "$type": "Toggle" },
                                                { "$type": "UIImage")") +
                                 c.image + R"( }, { "$type": "UIToggle")" + c.toggle + " } ] } }";
        const platform::assets::PrefabBuild b = platform::assets::BuildPrefabText(world, "Test/Part", text, context);
        for (const auto& e : b.errors) ADD_FAILURE() << e.Text();
        const std::string what = std::string(c.image) + c.toggle;
        // Raycast and on state are read from the plain Image and Toggle beside the UI classes, so
        // the settings must have been passed on to them.
        EXPECT_EQ(b.root->GetComponent<platform::ui::Image>()->RaycastTarget(), c.raycast) << what;
        EXPECT_EQ(b.root->GetComponent<platform::ui::Toggle>()->IsOn(), c.isOn) << what;
        EXPECT_EQ(b.root->GetComponent<UIToggle>()->Interactable(), c.interactable) << what;
    }
}

}  // namespace
}  // namespace cb::ui::test
