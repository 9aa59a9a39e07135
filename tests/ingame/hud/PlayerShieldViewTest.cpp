// What the hero's shield panel shows for a shield and the preview marks.

#include <gtest/gtest.h>

#include "ingame/hud/PlayerShieldView.h"
#include "platform/engine/World.h"

namespace cb::ingame {
namespace {

// The marks are added to the shield before the limit is tested and the fraction dropped: 0 + 5
// gives "5", 12.7 gives "12", while 3 - 10 = -7 and 0.6 give an empty text. From the thousands on
// the short form is used, 1500 as "1.50K".
TEST(PlayerShieldViewText, TheShieldWithItsMarksAsAWholeNumberHiddenBelowOne) {
    struct Case {
        float shield;
        int32_t markShield;
        const char* shown;
    };
    for (const Case c : {Case{0.0f, 0, ""}, Case{0.0f, 5, "5"}, Case{12.7f, 0, "12"}, Case{1500.0f, 0, "1.50K"}, Case{3.0f, -10, ""},
                         Case{0.6f, 0, ""}, Case{4.0f, 3, "7"}})
        EXPECT_EQ(PlayerShieldView::ShownText(c.shield, c.markShield), c.shown) << c.shield << " + " << c.markShield;
}

TEST(PlayerShieldViewText, WithoutAHeroThePanelIsHidden) {
    platform::engine::World world;
    PlayerShieldView& view = world.CreateGameObject("PlayerShieldView").AddComponent<PlayerShieldView>();
    view.Initialize(nullptr);
    EXPECT_FALSE(view.IsShown());
    // A refresh without a hero must not bring the panel back.
    view.Apply();
    EXPECT_FALSE(view.IsShown());
}

}  // namespace
}  // namespace cb::ingame
