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

inline engine::GameObject& MakeScreen(engine::World& world, Vector2 reference, Vector2 size) {
    engine::GameObject& screen = world.CreateGameObject("Screen");
    RectTransform::Of(screen);
    Canvas& canvas = screen.AddComponent<Canvas>();
    CanvasScaler& scaler = screen.AddComponent<CanvasScaler>();
    scaler.SetMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution(reference);
    canvas.SetScreenSize(size);
    return screen;
}

// The world drawn with the shipped content, against its golden ("" when it matches).
inline std::string CheckRewardGolden(engine::World& world, int width, int height, const std::string& golden) {
    render::Fonts fonts;
    render::RenderOptions o;
    o.width = width;
    o.height = height;
    o.contentDir = testsupport::SourcePath("content");
    return render::test::CheckGolden(render::RenderToPixels(world, fonts, o).pixels, golden, 24, 0.002, "tests/ui/reward/golden");
}

}  // namespace cb::ui::test
