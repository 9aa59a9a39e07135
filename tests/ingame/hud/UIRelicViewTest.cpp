// The relic popup from its document: the relic's texts and icon, the open sound once, the content
// fading in over half a second.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sceneutils/EngineHelperLookup.h"
#include "domain/relic/Relics.h"
#include "ingame/hud/HudPrefabComponents.h"
#include "ingame/hud/UIRelicView.h"
#include "managers/assets/PackagedContent.h"
#include "platform/assets/Prefab.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/SourceTree.h"
#include "ui/framework/PrefabComponents.h"

namespace cb::ingame {
namespace {

// Builds the popup from its prefab document, wires its sound and close callbacks, shows one relic,
// then ticks the world by hand to follow the fade. No frame runs between UISet and the first
// checks, so those see the state that UISet itself leaves.
TEST(UIRelicViewTest, ItShowsTheRelicAndFadesItsContentInWithTheSoundOnce) {
    ASSERT_EQ(ui::RegisterUiPrefabComponents(), std::vector<std::string>{});
    ASSERT_EQ(RegisterHudPrefabComponents(), std::vector<std::string>{});
    const managers::PackagedContent documents(testsupport::SourcePath("content"));
    platform::assets::PrefabContext context;
    // The loader holds documents by reference, so documents has to outlive the BuildPrefab call
    // that uses it.
    context.load = [&](const std::string& address) { return documents.ReadDocument(address); };
    platform::engine::World world;
    const platform::assets::PrefabBuild built = platform::assets::BuildPrefab(world, "Common/UIRelicView", context);
    ASSERT_TRUE(built.Ok()) << built.errors.front().Text();
    UIRelicView* popup = built.root->GetComponent<UIRelicView>();
    ASSERT_NE(popup, nullptr);
    popup->Initialize();
    std::vector<std::string> sounds;
    // The id arrives as a view, so it is copied into a string that can be compared after the call
    // has returned.
    popup->SetSound([&sounds](std::string_view id) { sounds.emplace_back(id); });
    int closed = 0;
    popup->OnClose = [&closed] { ++closed; };

    tables::RelicsRow row{};
    row.Id = 1;
    row.CodeName = "WarDrum";
    row.DisplayName = "War Drum";
    const domain::Relics relic(std::move(row));
    popup->OpenUISet(ui::CanvasOrderType::Middle);
    popup->UISet(relic);
    EXPECT_EQ(sounds, (std::vector<std::string>{"sfx_relic_open"}));
    EXPECT_FLOAT_EQ(popup->ContentAlpha(), 0.0f);
    const platform::ui::Label* name = core::EngineHelper::FindChildByPath<platform::ui::Label>(built.root, "Relic/DisplayName");
    const platform::ui::Image* icon = core::EngineHelper::FindChildByPath<platform::ui::Image>(built.root, "Relic/Icon");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(name->Text(), "War Drum");
    // The address follows CodeName, not DisplayName: "WarDrum" has no space, while the label reads
    // "War Drum".
    EXPECT_EQ(icon->GetSprite().address, "Common/Relic/WarDrum");

    const auto advance = [&world](float seconds) {
        // The small slack stops float rounding from adding a frame: 0.25 gives 5 steps of 0.05 and
        // 0.3 gives 6.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            FrameTime frame;
            frame.DeltaTime = frame.UnscaledDeltaTime = 0.05f;
            world.Tick(frame);
        }
    };
    advance(0.25f);
    // Halfway through the fade the bounds are loose, so the test does not fix the shape of the
    // curve.
    EXPECT_GT(popup->ContentAlpha(), 0.2f);
    EXPECT_LT(popup->ContentAlpha(), 1.0f);
    // Together the two calls make 11 frames, or 0.55 s, just past the half second.
    advance(0.3f);
    EXPECT_FLOAT_EQ(popup->ContentAlpha(), 1.0f);
    EXPECT_EQ(sounds.size(), 1u);

    popup->ClosePopupUI();
    // OnClose has run by the time ClosePopupUI returns, as no frame is ticked in between.
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace cb::ingame
