// Fitting rectangles to a size, turning towards a target, and the build path.

#include <gtest/gtest.h>

#include "core/sceneutils/EngineHelperScene.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace cb::core::EngineHelper {
namespace {

// SetMaxSize divides the limit by the longer side and uses the quotient as the scale: 150 / 300
// gives 0.5 whether width or height is the longer one. The z scale of a shrunk rectangle becomes
// 0, while one that fits, including one exactly at the limit, keeps 1 on all three axes.
TEST(EngineHelperSceneTest, SetMaxSizeShrinksOnlyWhatIsTooLarge) {
    struct Case {
        Vector2 size;
        float maxSize;
        Vector3 scale;
    };
    const Case cases[] = {
        {{300, 100}, 150, {0.5f, 0.5f, 0.0f}},
        {{100, 300}, 150, {0.5f, 0.5f, 0.0f}},
        {{300, 100}, 400, {1, 1, 1}},
        {{150, 150}, 150, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        platform::engine::World world;
        auto& rect = platform::ui::RectTransform::Of(world.CreateGameObject("Icon"));
        rect.SetSizeDelta(c.size);
        SetMaxSize(rect, c.maxSize);
        EXPECT_EQ(rect.LocalScale(), c.scale) << c.size.x << "x" << c.size.y << " max " << c.maxSize;
    }
}

// The whole size is multiplied by maxSize over the longer side, so small sprites grow as well: 50
// / 200 turns 200x100 into 50x25, and 80 / 40 turns 20x40 into 40x80.
TEST(EngineHelperSceneTest, SetIconNativeMaxSizeKeepsTheAspectAndFitsTheLargerSide) {
    struct Case {
        Vector2 sprite;
        float maxSize;
        Vector2 size;
    };
    const Case cases[] = {
        {{200, 100}, 50, {50, 25}},
        {{20, 40}, 80, {40, 80}},
        {{0, 40}, 80, {7, 9}},  // no pixel size: unchanged
    };
    for (const Case& c : cases) {
        platform::engine::World world;
        auto& rect = platform::ui::RectTransform::Of(world.CreateGameObject("Icon"));
        // 7x9 matches no computed result, so the zero-width case proves the size was left alone.
        rect.SetSizeDelta({7, 9});
        platform::ui::Sprite sprite;
        sprite.address = "Ui/Icon";
        sprite.size = c.sprite;
        SetIconNativeMaxSize(rect, sprite, c.maxSize);
        EXPECT_EQ(rect.SizeDelta(), c.size) << c.sprite.x << "x" << c.sprite.y;
    }
}

TEST(EngineHelperSceneTest, LookAtTurnsAboutZTowardsTheTarget) {
    struct Case {
        Vector3 target;
        float addAngle;
        float z;
    };
    // Angles run counter-clockwise from the x axis and addAngle is added on top: a target on the
    // left gives 180 + 15 = 195. Straight down reads as 270, not -90.
    const Case cases[] = {{{10, 0, 0}, 0, 0}, {{0, 10, 0}, 0, 90}, {{-10, 0, 0}, 15, 195}, {{0, -10, 0}, 0, 270}};
    for (const Case& c : cases) {
        platform::engine::World world;
        platform::engine::Transform& tr = world.CreateGameObject("Arrow").GetTransform();
        platform::engine::Transform& target = world.CreateGameObject("Target").GetTransform();
        // The starting turn of 33 degrees must vanish from the result, which shows that the
        // rotation is replaced and not added to.
        tr.SetLocalEulerAngles({0, 0, 33});
        target.SetPosition(c.target);
        LookAt_H(tr, target, c.addAngle);
        EXPECT_NEAR(tr.LocalEulerAngles().z, c.z, 1e-3f);
        EXPECT_FLOAT_EQ(tr.LocalEulerAngles().x, 0.0f) << "a turn about z has no x or y quaternion part";
        EXPECT_FLOAT_EQ(tr.LocalEulerAngles().y, 0.0f);
    }
}

TEST(EngineHelperSceneTest, TheBuildPathSitsBesideTheDataFolder) {
    EXPECT_EQ(GetBuildPath("/home/dev/Game/Assets", "Android"), "/home/dev/Game/Build/Android");
    // With no slash in the data path nothing is left as the parent folder, so the result starts at
    // "/Build".
    EXPECT_EQ(GetBuildPath("Assets", "iOS"), "/Build/iOS");
}

}  // namespace
}  // namespace cb::core::EngineHelper
