/*
 * Plays the effects sampler scene in virtual time and checks its state and pictures at chosen
 * moments, then checks the errors for bad sampler documents and the wipe material on canvas
 * images. The fixture builds the scene from its JSON file, RunTo ticks the world to an absolute
 * frame, and Render draws whatever state the world is in without advancing it. Because time moves
 * in fixed steps, a frame number stands for one exact moment, and pictures can be compared with
 * stored goldens. The later tests build their own worlds and share nothing with the fixture.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/EffectsSampler.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/UiMaterial.h"
#include "platform/anim/Vignette.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/render/Fonts.h"
#include "platform/render/WorldRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"
#include "tests/fixtures/render/Golden.h"

namespace cb::platform::render::test {
namespace {

// Returns the whole file as text. A file that cannot be opened gives an empty string and no error
// here, so the build check in SetUp is where trouble would surface.
std::string ReadSampler() {
    std::ifstream in(testsupport::SourcePath("content/effects/EffectsSampler.json"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a new world, scene and renderer, so materials cached or settings changed in one
// test do not carry over to the next.
struct SamplerStage : ::testing::Test {
    engine::World world;
    anim::EffectsSamplerScene scene;
    WorldRenderer renderer{testsupport::SourcePath("content")};
    // Ticks done so far, kept between calls so that RunTo can be called again to go further.
    int64_t frames = 0;

    void SetUp() override {
        auto built = anim::BuildEffectsSampler(world, ReadSampler(), "effects/EffectsSampler.json");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // scene's pointers without checking them.
        ASSERT_TRUE(built.Ok()) << built.Error;
        scene = built.Value;
    }
    // Virtual time in frames of 1/60 s, the way the frame loop would step it.
    void RunTo(int frame) {
        // The argument is a total, not a step: RunTo(17) followed by RunTo(21) ticks four more
        // times, and a number already reached does nothing.
        while (frames < frame) {
            FrameTime t;
            // The count is taken before the increment and the time after it, so the first tick has
            // FrameCount 0 and Time 1/60.
            t.FrameCount = frames++;
            t.DeltaTime = t.UnscaledDeltaTime = 1.0f / 60;
            // Divided from the count rather than summed from the deltas, so rounding errors do not
            // build up over many frames.
            t.Time = t.UnscaledTime = static_cast<double>(frames) / 60;
            world.Tick(t);
        }
    }
    Pixels Render() {
        WorldRenderOptions o;
        o.sortingLayers = scene.sortingLayers;
        o.vignette = scene.vignette;
        return renderer.Render(world, *scene.camera, o);
    }
    // Looks at the root's direct children only and returns null if no name matches. The tests use
    // the result unchecked, so the names they pass must exist in the sampler file.
    engine::GameObject* Find(const char* name) {
        for (int i = 0; i < scene.root->ChildCount(); ++i)
            if (scene.root->Child(i)->Name() == name) return scene.root->Child(i);
        return nullptr;
    }
};

TEST_F(SamplerStage, BurstAtThreeTenths) {
    // 17 frames are 0.283 s, the last step before 0.3 s, which frame 18 reaches.
    RunTo(17);
    EXPECT_TRUE(Find("Burst")->GetComponent<anim::ParticleEmitter>()->Particles().empty());
    RunTo(21);  // 0.35 s
    EXPECT_EQ(Find("Burst")->GetComponent<anim::ParticleEmitter>()->Particles().size(), 40u);
    EXPECT_EQ(CheckGolden(Render(), "effects_burst_0.35s"), "");
}

TEST_F(SamplerStage, MidClipAndDissolveHalfway) {
    RunTo(30);  // 0.5 s
    EXPECT_NEAR(Find("Dissolve")->GetComponent<anim::UiMaterial>()->GetFloat("_Threshold"), 0.5f, 0.02f);
    EXPECT_NEAR(Find("Glow")->GetTransform().LocalScale().x, 1.4f, 0.02f);
    const Pixels p = Render();
    EXPECT_EQ(CheckGolden(p, "effects_mid_clip_0.5s"), "");
    // The same frame again comes from the material cache.
    const int computed = renderer.Cache().Computed();
    // Equal pixels alone would also pass if the material had been computed afresh; the unchanged
    // counter below shows that it was not.
    EXPECT_EQ(Render().rgba, p.rgba);
    EXPECT_EQ(renderer.Cache().Computed(), computed);
}

TEST_F(SamplerStage, Vignette) {
    RunTo(30);
    // The render options carry the scene's vignette object itself, so a new intensity shows at the
    // next Render. No tick lies between the two pictures, so the intensity is all that differs.
    scene.vignette->SetIntensity(0.5f);
    const Pixels p = Render();
    EXPECT_EQ(CheckGolden(p, "effects_vignette_0.5s"), "");
    // Corners darkened, the middle as without.
    scene.vignette->SetIntensity(0);
    const Pixels plain = Render();
    EXPECT_EQ(p.At(120, 160), plain.At(120, 160));
    EXPECT_LT(p.At(0, 0) >> 24, plain.At(0, 0) >> 24 | 1u);
}

TEST_F(SamplerStage, SortingLayersDecideWhatIsOnTop) {
    RunTo(1);
    // The foreground bar (Cutscene_FG) over the backdrop, whatever their scene order.
    const Pixels p = Render();
    const Vector2 bar = scene.camera->WorldToScreenPoint({1.5f, -3.6f, 0});
    const uint32_t onBar = p.At(static_cast<int>(bar.x), static_cast<int>(bar.y));
    // The top byte is red. The two limits, above 0x80 on top and below 0x40 underneath, leave a
    // wide gap so that blending cannot blur the verdict.
    EXPECT_GT(onBar >> 24, 0x80u);
    // The layer is compared before the order, so both are changed: the layer puts the bar among
    // the backdrop's sprites and the order of -1 puts it behind them.
    Find("Foreground")->GetComponent<anim::SpriteRenderer>()->SetSortingLayerName("Background");
    Find("Foreground")->GetComponent<anim::SpriteRenderer>()->SetSortingOrder(-1);
    const Pixels under = Render();
    EXPECT_LT(under.At(static_cast<int>(bar.x), static_cast<int>(bar.y)) >> 24, 0x40u);
}

TEST(EffectsSamplerDocumentTest, FaultsNameFileAndPathAndBuildNothing) {
    // Each document holds one fault, and the expected text is the file name, the path to the
    // faulty element and the reason. In the second row, for instance, the 0 in [0, 10] is below
    // the smallest allowed size of 1.
    struct Row {
        const char* json;
        const char* expected;
    };
    const Row rows[] = {
        {"[]", "s.json: not a JSON object"},
        {R"({"camera": {"screen": [0, 10]}})", "s.json: /camera/screen: a size of 1 to 4096 pixels"},
        {R"({"sprites": [{"position": [1]}]})", "s.json: /sprites/0/position: an array of 2 numbers"},
        {R"({"sprites": [{"state": "Pulse"}]})", "s.json: /sprites/0/state: no state \"Pulse\""},
        {R"({"sprites": [{"material": {"effect": "Blur"}}]})", "s.json: /sprites/0/material/effect: unknown effect \"Blur\""},
        {R"({"emitters": [{"settings": {"bursts": [[0.3]]}}]})", "s.json: /emitters/0/settings/bursts/0: an array of 2 numbers"},
        {R"({"controller": {"layers": []}})", "s.json#/controller: /layers: at least one layer"},
    };
    for (const Row& row : rows) {
        // A world per row, so that the count of roots below speaks for this document alone.
        engine::World world;
        auto r = anim::BuildEffectsSampler(world, row.json, "s.json");
        ASSERT_FALSE(r.Ok()) << row.json;
        // Finding the text at position 0 makes this a prefix test: the message may go on with more
        // detail.
        EXPECT_EQ(r.Error.rfind(row.expected, 0), 0u) << r.Error;
        EXPECT_EQ(world.LoadedScenes().front()->Roots().size(), 0u) << row.json;
    }
}

}  // namespace
}  // namespace cb::platform::render::test

namespace cb::platform::render::test {
namespace {

TEST(UiMaterialRenderTest, CanvasSpritesShowTheirMaterials) {
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Canvas");
    ui::RectTransform::Of(root);
    root.AddComponent<ui::Canvas>().SetScreenSize({120, 60});
    // Places a 48 x 48 gem by its offset from the canvas centre at x 60: the plain one covers x 0
    // to 48 and the wiped one 60 to 108, so they do not overlap.
    auto gem = [&](const char* name, float x) -> engine::GameObject& {
        engine::GameObject& go = world.CreateGameObject(name, &root);
        auto& rt = ui::RectTransform::Of(go);
        rt.SetSizeDelta({48, 48});
        rt.SetAnchoredPosition({x, 0});
        go.AddComponent<ui::Image>().SetSprite({"Ui/Gem", {16, 16}});
        return go;
    };
    gem("Plain", -36);
    engine::GameObject& wiped = gem("Wiped", 24);
    auto& wipe = wiped.AddComponent<anim::UiMaterial>(anim::MaterialEffect::Wipe);
    wipe.SetFloat("_Progress", 0.5f);
    // A plain-colour bar wiped the same way: its right half is gone.
    engine::GameObject& bar = world.CreateGameObject("Bar", &root);
    auto& barRect = ui::RectTransform::Of(bar);
    barRect.SetSizeDelta({100, 6});
    // The bar covers x 10 to 110, and its centre is 3 pixels above the bottom edge, so row 56
    // counted from the top lies inside it.
    barRect.SetAnchoredPosition({0, -27});
    bar.AddComponent<ui::Image>().SetColor({1, 0.5f, 0, 1});
    bar.AddComponent<anim::UiMaterial>(anim::MaterialEffect::Wipe).SetFloat("_Progress", 0.5f);
    Fonts fonts;
    RenderOptions o;
    o.width = 120;
    o.height = 60;
    o.background = {0.1f, 0.1f, 0.1f, 1};
    o.contentDir = testsupport::SourcePath("content");
    const RenderResult r = RenderToPixels(world, fonts, o);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.missingSprites.empty());
    EXPECT_EQ(CheckGolden(r.pixels, "ui_material_wipe"), "");
    // Same column of both gems: the left half of each shows, the right half only on the plain one.
    EXPECT_EQ(r.pixels.At(60 - 36 - 8, 30), r.pixels.At(60 + 24 - 8, 30));
    EXPECT_NE(r.pixels.At(60 - 36 + 8, 30), r.pixels.At(60 + 24 + 8, 30));
    // Eight pixels right of the wiped gem's centre only the background is left: 0.1 of 255 rounds
    // to 0x1A.
    EXPECT_EQ(r.pixels.At(60 + 24 + 8, 30), 0x1A1A1AFFu);
    EXPECT_EQ(r.pixels.At(30, 56), 0xFF8000FFu);
    EXPECT_EQ(r.pixels.At(90, 56), 0x1A1A1AFFu);
}

}  // namespace
}  // namespace cb::platform::render::test
