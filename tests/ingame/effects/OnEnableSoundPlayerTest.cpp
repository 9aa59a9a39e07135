#include <gtest/gtest.h>

#include "battle/stage/SfxDedupe.h"
#include "fixtures/UiFrameworkFakes.h"
#include "ingame/effects/OnEnableSoundPlayer.h"
#include "platform/engine/World.h"

namespace cb::ingame {
namespace {

struct SoundStage : ::testing::Test {
    platform::engine::World world;
    ui::test::SoundRecorder sound;
    battle::SfxDedupe dedupe;

    // An inactive object with the player, set up before its first enabling.
    platform::engine::GameObject& Effect(const std::string& audio, managers::ISoundService* service) {
        platform::engine::GameObject& object = world.CreateGameObject("Effect");
        object.SetActive(false);
        auto& player = object.AddComponent<OnEnableSoundPlayer>();
        player.Construct(service, &dedupe);
        player.SetAudioItemName(audio);
        return object;
    }
};

TEST_F(SoundStage, EveryEnablingPlaysTheSoundAgain) {
    platform::engine::GameObject& effect = Effect("sfx_hit", &sound);
    EXPECT_TRUE(sound.effects.empty());
    effect.SetActive(true);
    effect.SetActive(false);
    effect.SetActive(true);
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_hit", "sfx_hit"}));
}

TEST_F(SoundStage, NoNameOrNoServicePlaysNothing) {
    Effect("", &sound).SetActive(true);
    Effect("sfx_hit", nullptr).SetActive(true);
    EXPECT_TRUE(sound.effects.empty());
}

// Inside a scope a name plays once across objects; another name still plays, and once the
// scope closes the name plays again.
TEST_F(SoundStage, ADedupeScopeLetsEachNamePlayOnce) {
    {
        const battle::SfxDedupe::Scope scope(dedupe);
        Effect("sfx_hit", &sound).SetActive(true);
        Effect("sfx_hit", &sound).SetActive(true);
        Effect("sfx_burn", &sound).SetActive(true);
    }
    Effect("sfx_hit", &sound).SetActive(true);
    EXPECT_EQ(sound.effects, (std::vector<std::string>{"sfx_hit", "sfx_burn", "sfx_hit"}));
}

}  // namespace
}  // namespace cb::ingame
