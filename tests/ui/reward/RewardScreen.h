#pragma once
// The screen the reward screenshots draw on (a root canvas of that size scaling with the
// screen from a reference resolution) and their check against the goldens beside these tests.

#include <string>

#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::ui::test {

inline platform::engine::GameObject& MakeScreen(platform::engine::World& world, Vector2 reference, Vector2 size) {
    platform::engine::GameObject& screen = world.CreateGameObject("Screen");
    platform::ui::RectTransform::Of(screen);
    platform::ui::Canvas& canvas = screen.AddComponent<platform::ui::Canvas>();
    platform::ui::CanvasScaler& scaler = screen.AddComponent<platform::ui::CanvasScaler>();
    scaler.SetMode(platform::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution(reference);
    canvas.SetScreenSize(size);
    return screen;
}

// The world drawn with the shipped content, against its golden ("" when it matches). Icons of
// the placeholder atlas show as the development placeholders, labelled; a screen whose icons come
// from the shipped atlases is drawn from the built content (BuiltContent()), as shipped.
enum class RewardIcons { Placeholders, Shipped };
// The content folder the build ships (its icon atlases), defined by the test program.
std::string BuiltContent();
inline std::string CheckRewardGolden(platform::engine::World& world, int width, int height, const std::string& golden,
                                     RewardIcons icons = RewardIcons::Placeholders) {
    platform::render::Fonts fonts;
    platform::render::RenderOptions o;
    o.width = width;
    o.height = height;
    o.contentDir = icons == RewardIcons::Shipped ? BuiltContent() : testsupport::SourcePath("content");
    o.placeholders = icons == RewardIcons::Placeholders;
    return platform::render::test::CheckGolden(platform::render::RenderToPixels(world, fonts, o).pixels, golden, 24, 0.002, "tests/ui/reward/golden");
}

}  // namespace cb::ui::test
