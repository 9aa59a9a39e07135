// The two-sprite switch: the flag it was last switched to, and the matching sprite on its image.

#include <gtest/gtest.h>

#include "ingame/hud/OnOffSwitchButton.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"

namespace cb::ingame {
namespace {

TEST(OnOffSwitchButtonTest, ShowsTheSpriteOfItsFlag) {
    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("TurnEnd");
    platform::ui::Image& image = go.AddComponent<platform::ui::Image>();
    OnOffSwitchButton& button = go.AddComponent<OnOffSwitchButton>();
    button.SetSprites(platform::ui::Sprite{"Common/TurnEndOn", {}}, platform::ui::Sprite{"Common/TurnEndOff", {}});
    EXPECT_FALSE(button.Flag());
    for (const bool on : {true, false, false, true}) {
        button.Switch(on);
        EXPECT_EQ(button.Flag(), on);
        EXPECT_EQ(image.GetSprite().address, on ? "Common/TurnEndOn" : "Common/TurnEndOff");
    }
}

// Without an image the flag is still kept.
TEST(OnOffSwitchButtonTest, KeepsItsFlagWithoutAnImage) {
    platform::engine::World world;
    OnOffSwitchButton& button = world.CreateGameObject("TurnEnd").AddComponent<OnOffSwitchButton>();
    button.Switch(true);
    EXPECT_TRUE(button.Flag());
}

}  // namespace
}  // namespace cb::ingame
