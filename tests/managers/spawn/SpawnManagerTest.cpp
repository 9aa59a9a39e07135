/*
 * Checks that spawning a UI effect, by asset key or by AssetReference, places it under a canvas,
 * plays it and lets its pool hand the same object out again. The fixture chains a SpawnManager to
 * an AddressableManager over stowly, whose instantiator draws on the PoolManager, and edits the
 * cached Fx/Burst template so that instances carry the effect component. The other tests cover a
 * prefab without that component and a request cancelled before it starts. Setup and teardown
 * follow the dependencies of this chain, so their order matters.
 */
#include <gtest/gtest.h>

#include "managers/assets/AddressableManager.h"
#include "managers/assets/StowlyProjectInstantiator.h"
#include "managers/pool/PoolManager.h"
#include "managers/spawn/SpawnManager.h"
#include "managers/spawn/UIParticleEffect.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/base/Log.h"
#include "tests/fixtures/assets/AssetFixture.h"

namespace cb::managers {
namespace {

using platform::assets::AssetKind;

class SpawnManagerTest : public testsupport::AssetFixture {
protected:
    std::unique_ptr<AddressableManager> service;
    std::unique_ptr<PoolManager> pools;
    std::unique_ptr<StowlyProjectInstantiator> instantiator;
    SpawnManager spawn;
    log::LogCapture logs;
    void SetUp() override {
        AssetFixture::SetUp();
        Add("Fx/Burst", AssetKind::Prefab, "Fx/Burst.json", R"({"root": {"name": "Burst", "children": [{"name": "Sparks"}]}})");
        Add("Fx/Plain", AssetKind::Prefab, "Fx/Plain.json", R"({"root": {"name": "Plain"}})");
        Start();
        service = std::make_unique<AddressableManager>(*stowly);
        pools = std::make_unique<PoolManager>(&world);
        pools->Initialize();
        // Takes the pools as a raw pointer, so they have to be built and initialized first.
        instantiator = std::make_unique<StowlyProjectInstantiator>(pools.get(), nullptr);
        stowly->SetInstantiator(instantiator.get());
        spawn.Construct(*service);
        // The effect template as authored: a pooled effect with an emitter below it.
        auto warm = Run(stowly->InstantiateAsync("Fx/Burst"));
        // The handle can go at once: the load only serves to fill the template cache, and
        // CachedTemplate must still find the template afterwards.
        warm->Dispose();
        platform::engine::GameObject* templ = stowly->CachedTemplate("Fx/Burst");
        platform::anim::ParticleSettings settings;
        settings.bursts = {{0, 5}};
        // Added to the template, so that instances made later carry it too; 7 is the seed the
        // first test reads back from the emitter.
        templ->AddComponent<UIParticleEffect>(settings, 7u);
    }
    void TearDown() override {
        // Detached first, because stowly was given a raw pointer to the instantiator, which in
        // turn was given the pools released below.
        stowly->SetInstantiator(nullptr);
        service.reset();
        pools.reset();
        AssetFixture::TearDown();
    }
};

TEST_F(SpawnManagerTest, AnEffectIsPlacedAndPlayedAndReturnsToItsPool) {
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    Run(spawn.UIParticleEffect("Fx/Burst", {3, 4, 0}, &canvas, {}));
    ASSERT_EQ(canvas.ChildCount(), 1);
    platform::engine::GameObject* effect = canvas.Child(0);
    EXPECT_FLOAT_EQ(effect->GetTransform().Position().x, 3.0f);
    EXPECT_EQ(effect->GetComponent<UIParticleEffect>()->PlayCount(), 1);
    // An ASSERT, since the next lines dereference the emitter.
    ASSERT_NE(effect->GetComponent<UIParticleEffect>()->Emitter(), nullptr);
    EXPECT_TRUE(effect->GetComponent<UIParticleEffect>()->Emitter()->IsPlaying());
    EXPECT_EQ(effect->GetComponent<UIParticleEffect>()->Emitter()->Seed(), 7u);
    service->Destroy(effect);
    EXPECT_EQ(pools->PoolCount(), 1u);
    Run(spawn.UIParticleEffect(platform::assets::AssetReference{"Fx/Burst"}, {0, 0, 0}, &canvas, {}));
    EXPECT_EQ(canvas.ChildCount(), 1);
    EXPECT_EQ(canvas.Child(0), effect);  // the same object again, from the pool
    // The component survives its stay in the pool, so the count adds up: 1 from the first spawn
    // and 1 from this one.
    EXPECT_EQ(effect->GetComponent<UIParticleEffect>()->PlayCount(), 2);
}

TEST_F(SpawnManagerTest, ATemplateWithoutTheEffectWarnsAndLeavesNothing) {
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    Run(spawn.UIParticleEffect("Fx/Plain", {0, 0, 0}, &canvas, {}));
    EXPECT_EQ(logs.Count(log::Level::Warning, "[SpawnManager] UIParticleEffect 프리팹에 UIParticleEffect 컴포넌트가 없습니다."), 1);
    // A frame lets a deferred destruction finish before the children are counted.
    Frame();
    EXPECT_EQ(canvas.ChildCount(), 0);
}

TEST_F(SpawnManagerTest, ACancelledRequestEndsCancelledWithNoEffect) {
    platform::engine::GameObject& canvas = world.CreateGameObject("Canvas");
    platform::async::CancellationTokenSource cancelled;
    cancelled.Cancel();
    auto task = spawn.UIParticleEffect("Fx/Burst", {0, 0, 0}, &canvas, cancelled.Token());
    // At most five frames, so a task that never completes fails the next check instead of hanging
    // the test.
    for (int i = 0; i < 5 && !task.IsCompleted(); ++i) Frame();
    EXPECT_TRUE(task.IsCanceled());
    EXPECT_EQ(canvas.ChildCount(), 0);
}

}  // namespace
}  // namespace cb::managers
