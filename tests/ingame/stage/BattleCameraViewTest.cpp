/*
 * Checks how card zooms, shakes, impulses and the small-party frame move the battle camera and, in
 * the opposite direction, the stage. The zoom handler runs against a camera that just logs its
 * calls, while the view sits in a small world whose time the tests advance by hand, so the
 * expected values follow from the seconds passed in. Camera displacements are in world units and
 * stage offsets in reference pixels, 216 to the unit. The last test joins the parts: a field
 * raises an ask, and the stage view picks it up in Advance and passes it to its camera.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "domain/config/InGameLocationConfig.h"
#include "ingame/scene/InGameSceneView.h"
#include "ingame/stage/BattleCameraView.h"
#include "ingame/stage/StageEffects.h"
#include "platform/anim/Camera.h"
#include "platform/anim/Ease.h"
#include "platform/base/FrameTime.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"

namespace cb::ingame {
namespace {

using tables::CameraZoomIntensity;
using tables::CardTargetType;
using tables::ZoomTargetType;

// Writes the zoom calls into one list as text, so that a single comparison covers their order,
// side and intensity. The intensity appears as the enum's number: a medium zoom on the enemy reads
// "enemy 2".
class RecordingCamera final : public IZoomCamera {
public:
    void ZoomToPlayer(CameraZoomIntensity i) override { calls.push_back("player " + std::to_string(static_cast<int>(i))); }
    void ZoomToEnemy(CameraZoomIntensity i) override { calls.push_back("enemy " + std::to_string(static_cast<int>(i))); }
    void ResetZoom() override { calls.push_back("reset"); }
    std::vector<std::string> calls;
};

TEST(CardZoom, AWeakerCardKeepsTheZoomAnEqualOneRestartsIt) {
    RecordingCamera camera;
    CardZoomHandler zoom(camera);
    zoom.OnCardUsed(CameraZoomIntensity::Medium, ZoomTargetType::Enemy, CardTargetType::OneTarget, 0.8f);
    zoom.OnUpdate(0.5f);
    // A weaker card is dropped whole: its player target must not reach the camera either, which
    // the call list at the end confirms.
    zoom.OnCardUsed(CameraZoomIntensity::Light, ZoomTargetType::Player, CardTargetType::OneTarget, 0.8f);
    EXPECT_FLOAT_EQ(zoom.IdleTimer(), 0.5f) << "a light card keeps the medium zoom and its timer";
    zoom.OnCardUsed(CameraZoomIntensity::Medium, ZoomTargetType::Player, CardTargetType::OneTarget, 0.8f);
    EXPECT_FLOAT_EQ(zoom.IdleTimer(), 0.0f);
    // None ranks below the zoom in force, so it neither ends the zoom nor restarts the timer. The
    // timer runs from the second medium card: 0.79 s is still short of the 0.8 s hold, and 0.02 s
    // more makes 0.81 s and resets the camera.
    zoom.OnCardUsed(CameraZoomIntensity::None, ZoomTargetType::Enemy, CardTargetType::OneTarget, 0.8f);
    zoom.OnUpdate(0.79f);
    EXPECT_EQ(zoom.Current(), CameraZoomIntensity::Medium);
    zoom.OnUpdate(0.02f);
    EXPECT_EQ(zoom.Current(), CameraZoomIntensity::None);
    EXPECT_EQ(camera.calls, (std::vector<std::string>{"enemy 2", "player 2", "reset"}));
}

TEST(CardZoom, AnAutoTargetFollowsTheCardsTargetType) {
    struct Case {
        CardTargetType type;
        ZoomTargetType expected;
    };
    const Case cases[] = {{CardTargetType::Instance, ZoomTargetType::Player},
                          {CardTargetType::AllTarget, ZoomTargetType::Enemy},
                          {CardTargetType::OneTarget, ZoomTargetType::Enemy},
                          {CardTargetType::Player, ZoomTargetType::Player},
                          {CardTargetType::OneAlly, ZoomTargetType::Player}};
    for (const Case& c : cases) EXPECT_EQ(CardZoomHandler::ResolveTarget(ZoomTargetType::Auto, c.type), c.expected) << static_cast<int>(c.type);
    // An explicit enemy target wins over the card type: with Auto a one-ally card would resolve to
    // the player, as the table above has it.
    EXPECT_EQ(CardZoomHandler::ResolveTarget(ZoomTargetType::Enemy, CardTargetType::OneAlly), ZoomTargetType::Enemy);
}

class CameraRig : public ::testing::Test {
protected:
    // Puts the same step into the scaled and the unscaled delta, so the results do not depend on
    // which of the two a component reads.
    void Frame(float dt = 0.01f) {
        FrameTime t;
        t.DeltaTime = dt;
        t.UnscaledDeltaTime = dt;
        world.Tick(t);
    }
    // The order of these members matters: the object is created in the world and the view is added
    // to the object, so each initialiser needs the member above it.
    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("Camera");
    BattleCameraView& view = go.AddComponent<BattleCameraView>();
};

TEST_F(CameraRig, ZoomsTakeOverByPriorityAndResetGivesTheDefaultViewBack) {
    EXPECT_EQ(view.Brain().Live(), &view.DefaultCamera());
    view.ZoomToEnemy(CameraZoomIntensity::Strong);
    // ZoomCamera takes the side, true for the player, and a strength index in which 1 is medium
    // and 2 strong. The live camera has to change within the call, as no frame runs in between.
    EXPECT_EQ(view.Brain().Live(), &view.ZoomCamera(false, 2));
    EXPECT_EQ(view.ZoomCamera(false, 2).Priority(), BattleCameraView::PriorityActive);
    EXPECT_EQ(view.ZoomCamera(true, 0).Priority(), BattleCameraView::PriorityInactive);
    EXPECT_EQ(view.DefaultCamera().Priority(), BattleCameraView::PriorityDefault);
    EXPECT_GT(view.StageScale(), 1.0f);
    view.ZoomToPlayer(CameraZoomIntensity::None);  // any other intensity: the medium camera
    EXPECT_EQ(view.Brain().Live(), &view.ZoomCamera(true, 1));
    view.ResetZoom();
    EXPECT_EQ(view.Brain().Live(), &view.DefaultCamera());
    EXPECT_FLOAT_EQ(view.StageScale(), 1.0f);
}

TEST_F(CameraRig, AShakeGoesOutAndBackInATenthOfASecond) {
    view.Shake(false);
    // The shake has two legs of 0.05 s, and this step ends the first. The camera then stands at
    // (0.15, -0.15) units, which puts the stage at (-32.4, 32.4) pixels, since 0.15 * 216 = 32.4.
    Frame(0.05f);
    EXPECT_NEAR(view.ShakeDisplacement().x, 0.15f, 1e-4) << "at the offset after the first leg";
    EXPECT_NEAR(view.ShakeDisplacement().y, -0.15f, 1e-4);
    // The stage moves the other way, in reference pixels (216 per world unit).
    EXPECT_NEAR(view.StageOffset().x, -0.15f * 216, 0.01);
    EXPECT_NEAR(view.StageOffset().y, 0.15f * 216, 0.01);
    Frame(0.025f);
    const float halfway = view.ShakeDisplacement().x;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.15f);
    // The steps now add up to 0.105 s, past the end at 0.1 s. The comparisons below are exact, so
    // the end of a shake has to leave a true zero and not a small remainder.
    Frame(0.03f);
    EXPECT_FALSE(view.IsShaking());
    EXPECT_EQ(view.ShakeDisplacement(), (Vector2{}));
    EXPECT_EQ(view.StageOffset(), (Vector2{}));
    view.Shake(true);
    Frame(0.05f);
    EXPECT_NEAR(view.ShakeDisplacement().x, -0.15f, 1e-4) << "the left offset";
}

TEST_F(CameraRig, TheStageLayersMoveWithTheShakeAndComeBackToTheirPlace) {
    platform::engine::GameObject& layer = world.CreateGameObject("Layer");
    layer.GetTransform().SetLocalPosition({540, 1080, 0});
    view.AddStageLayer(layer);
    Frame();
    EXPECT_EQ(layer.GetTransform().LocalPosition(), (Vector3{540, 1080, 0})) << "at rest the layer stays";
    view.Shake(false);
    Frame(0.05f);
    EXPECT_NEAR(layer.GetTransform().LocalPosition().x, 540 - 0.15f * 216, 0.01);
    EXPECT_NEAR(layer.GetTransform().LocalPosition().y, 1080 + 0.15f * 216, 0.01);
    // A place someone else sets meanwhile becomes the layer's new rest.
    layer.GetTransform().SetLocalPosition({500, 1000, 0});
    // The shake ends within this frame, at 0.05 + 0.06 = 0.11 s. If the layer went back to the
    // place it had when it was added, it would stand at (540, 1080) and the move made in between
    // would be lost.
    Frame(0.06f);
    EXPECT_EQ(layer.GetTransform().LocalPosition(), (Vector3{500, 1000, 0}));
    view.ZoomToEnemy(CameraZoomIntensity::Strong);
    Frame();
    EXPECT_NEAR(layer.GetTransform().LocalScale().x, 5.0f / 4.2f, 1e-4) << "the zoom scales the stage";
    view.ResetZoom();
    Frame();
    EXPECT_EQ(layer.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

TEST_F(CameraRig, AnImpulseDecaysToNothing) {
    view.Brain().GenerateImpulse({0.1f, 0.1f}, 0.3f);
    float first = 0;
    // Keeps the largest distance over five frames, without its sign, so the check does not depend
    // on the frame in which the impulse peaks or on the side it swings to.
    for (int i = 0; i < 5; ++i) {
        Frame(0.013f);
        first = std::max(first, std::abs(view.StageOffset().x));
    }
    EXPECT_GT(first, 1.0f);
    // 0.065 s have passed already and these frames add 0.3 s, which takes the impulse past its 0.3
    // s. It has to be gone from the brain's list as well as from the offset.
    for (int i = 0; i < 30; ++i) Frame(0.01f);
    EXPECT_EQ(view.Brain().ImpulseCount(), 0);
    EXPECT_EQ(view.StageOffset(), (Vector2{}));
}

TEST_F(CameraRig, WorldUiScaleIsTheDepthOverTheReferenceDepth) {
    // This check has to come before SetLocationConfig: it covers the fallback for a view that has
    // no reference depth to divide by.
    EXPECT_FLOAT_EQ(view.WorldUiScale({3, 4, 50}), 1.0f) << "without a placement asset";
    domain::InGameLocationConfig config;  // camera at z -10 looking along z, reference at the origin
    view.SetLocationConfig(&config);
    EXPECT_NEAR(view.WorldUiScale(config.WorldUiReferencePosition()), 1.0f, 1e-5);
    EXPECT_NEAR(view.WorldUiScale({2, 1, 7.44f}), 2.0f, 1e-5) << "twice as deep";
}

// The small-party frame shifts the rig sideways by the placement asset's offset (3 world units
// by default: the stage goes 648 reference pixels the other way), at once or eased over 0.35 s
// with a quadratic ease-out; asking for the frame it has starts nothing, a new ask goes on from
// where the rig stands, and without the asset there is no shift.
TEST_F(CameraRig, TheSmallPartyFrameShiftsTheRigByTheAssetsOffset) {
    domain::InGameLocationConfig config;
    const float offset = config.CameraSmallPartyOffsetX();
    ASSERT_GT(offset, 0.0f);
    struct Step {
        const char* what;
        std::optional<bool> small;  // an ask (none: only time passes)
        bool animated;
        float seconds;              // game time after the ask
        float shift;                // the rig's shift then (NAN: strictly between 0 and offset)
    };
    // NaN compares unequal even to itself, so the loop below has to look for it with isnan before
    // it compares shifts.
    const float between = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool withAsset;
        std::vector<Step> steps;
    };
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75, so with an offset of 3 the rig stands at
    // 2.25 after 0.175 s.
    const float ease = platform::anim::Evaluate(platform::anim::Ease::OutQuad, 0.5f);
    // In "the same ask twice" the second ask comes at 2.25 and must let the running ease finish at
    // 3; a restart from there would reach just 2.25 + 0.75 * 0.75, about 2.81. In "back mid-way"
    // the rig turns round at about 1.47 and has a full 0.35 s to return to 0.
    for (const Case& c : std::vector<Case>{
             {"at once", true, {{"small", true, false, 0.0f, offset}, {"normal", false, false, 0.0f, 0.0f}}},
             {"eased", true, {{"small", true, true, 0.175f, offset * ease}, {"done", std::nullopt, false, 0.175f, offset}, {"stays", std::nullopt, false, 1.0f, offset}}},
             {"the same ask twice", true, {{"small", true, true, 0.175f, offset * ease}, {"again", true, true, 0.175f, offset}}},
             {"back mid-way", true, {{"small", true, true, 0.1f, between}, {"normal", false, true, 0.35f, 0.0f}}},
             {"no asset", false, {{"small", true, true, 0.35f, 0.0f}, {"normal", false, false, 0.0f, 0.0f}}},
         }) {
        SCOPED_TRACE(c.what);
        // A new rig for each case, so that a shift or a running ease cannot carry over into the
        // next one.
        platform::engine::GameObject& rig = world.CreateGameObject(std::string("Rig ") + c.what);
        BattleCameraView& camera = rig.AddComponent<BattleCameraView>();
        if (c.withAsset) camera.SetLocationConfig(&config);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            if (step.small) camera.SetSmallPartyFrame(*step.small, step.animated);
            // A step of zero seconds does not advance the camera, so an ask without easing has to
            // show its shift before any time passes.
            if (step.seconds > 0) camera.Advance(step.seconds);
            if (std::isnan(step.shift)) {
                EXPECT_GT(camera.PartyShift(), 0.0f);
                EXPECT_LT(camera.PartyShift(), offset);
            } else {
                EXPECT_NEAR(camera.PartyShift(), step.shift, 1e-4);
                // The stage layers move the other way, 216 reference pixels per world unit.
                EXPECT_NEAR(camera.StageOffset().x, -step.shift * 216, 0.02);
            }
            // The frame asked for is remembered even without the asset, where the shift itself
            // stays 0.
            if (step.small) {
                EXPECT_EQ(camera.SmallPartyFrame(), *step.small);
            }
        }
    }
}

// An empty field whose ally side asks for a framing (serial 0: nothing asked).
class AskingField final : public IFieldSource {
public:
    bool Ready() const override { return true; }
    void Collect(std::vector<const domain::Creature*>& friends, std::vector<CreatureCardKind>& kinds,
                 std::vector<domain::Creature*>& foes) const override {
        friends.clear();
        kinds.clear();
        foes.clear();
    }
    int64_t DeckSize() const override { return 0; }
    int32_t ChapterIndex() const override { return 0; }
    int32_t RoomsEnded() const override { return 0; }
    run::PartyFrameAsk PartyFrame() const override { return ask; }
    run::PartyFrameAsk ask;
};

// The stage's camera follows each new ask of the ally side, once: an ask it has followed is not
// followed again, whatever the camera did since.
TEST(BattleStage, TheCameraFollowsEachNewPartyFrameAskOnce) {
    platform::engine::World world;
    platform::engine::GameObject& root = world.CreateGameObject("InGame");
    platform::engine::GameObject& ui = world.CreateGameObject("UIRoot", &root);
    world.CreateGameObject("Creatures", &ui).AddComponent<platform::ui::Canvas>();
    AskingField field;
    const InGameSceneView& view = root.AddComponent<InGameSceneView>(field);
    BattleStageView& stage = root.AddComponent<BattleStageView>(view);
    const domain::InGameLocationConfig config;
    stage.Camera().SetLocationConfig(&config);
    const float offset = config.CameraSmallPartyOffsetX();
    stage.Advance(0.02f, 0.02f);
    EXPECT_EQ(stage.Camera().PartyShift(), 0.0f) << "nothing asked";
    field.ask = {true, false, 1};
    stage.Advance(0.02f, 0.02f);
    EXPECT_NEAR(stage.Camera().PartyShift(), offset, 1e-5) << "a small party at once";
    // Moves the camera back behind the stage's back. The field's ask still has serial 1, so the
    // stage must leave the camera where it is.
    stage.Camera().SetSmallPartyFrame(false, false);
    stage.Advance(0.02f, 0.02f);
    EXPECT_EQ(stage.Camera().PartyShift(), 0.0f) << "the same ask is not followed again";
    // Asks for the same small frame as serial 1 did, so it is the new serial that makes the stage
    // act. After 0.1 s of the ease the shift is about 1.47 of 3.
    field.ask = {true, true, 2};
    stage.Advance(0.1f, 0.1f);
    EXPECT_GT(stage.Camera().PartyShift(), 0.0f) << "a new ask, eased";
    EXPECT_LT(stage.Camera().PartyShift(), offset);
    stage.Advance(BattleCameraView::PartyFrameSeconds, BattleCameraView::PartyFrameSeconds);
    EXPECT_NEAR(stage.Camera().PartyShift(), offset, 1e-5);
}

}  // namespace
}  // namespace cb::ingame
