// A description's buff icons drawn by a plain label (no sprite set of its own, as the cards, the
// intent popup and the relic slots have): each icon is found in the atlas the build ships, so
// none is left out of the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "text/description/NounTokenResolver.h"

namespace cb::ingame {
namespace {

TEST(DescriptionIcons, APlainLabelDrawsEveryBuffIconOfADescriptionFromTheShippedAtlas) {
    platform::engine::World world;
    platform::engine::GameObject& root = world.CreateGameObject("Screen");
    platform::ui::RectTransform::Of(root);
    root.AddComponent<platform::ui::Canvas>().SetScreenSize({480, 120});
    platform::engine::GameObject& text = world.CreateGameObject("Description", &root);
    platform::ui::RectTransform::Of(text).SetSizeDelta({460, 100});
    platform::ui::Label& label = text.AddComponent<platform::ui::Label>();
    label.SetFontSize(28);
    ASSERT_TRUE(label.SpriteSet().empty());
    label.SetText(text::NounTokenResolver::Resolve("Apply $[buff:Weaken] $[buff:Vulnerable] $[buff:Burn], gain $[buff:Strength]", {}));

    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.width = 480;
    o.height = 120;
    o.contentDir = CB_HUD_TEST_PACKAGE;
    o.placeholders = false;
    const platform::render::RenderResult r = platform::render::RenderToPixels(world, fonts, o);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.missingSprites, std::vector<std::string>{});
}

}  // namespace
}  // namespace cb::ingame
