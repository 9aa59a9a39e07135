/*
 * Loads, caches, releases and instantiates assets through an AddressableManager built on the
 * fixture's asset facade. Reference and read counts taken from the asset system below tell whether
 * a call was answered from the service's cache or went down to the system. Run drives a task to
 * its end, while a task already completed on return needed no frame. Assets are cached by address
 * and, after a label load, by name as well; instances go out through InstantiateAsync and come
 * back through Destroy, with or without a pool.
 */
#include <gtest/gtest.h>

#include "core/pool/Poolable.h"
#include "managers/assets/AddressableManager.h"
#include "managers/assets/StowlyProjectInstantiator.h"
#include "managers/pool/PoolManager.h"
#include "platform/base/Log.h"
#include "platform/di/Container.h"
#include "tests/fixtures/assets/AssetFixture.h"

namespace cb::managers {
namespace {

using platform::assets::AssetKind;

class AddressableManagerTest : public testsupport::AssetFixture {
protected:
    std::unique_ptr<AddressableManager> service;
    log::LogCapture logs;
    void SetUp() override {
        AssetFixture::SetUp();
        // Two documents share the name Card under different addresses, which sets up the name
        // clash. Four entries carry the label Required; the prefab does not, so a label load
        // leaves it out.
        Add("Common/Card", AssetKind::Document, "Common/Card.json", R"({"card": 1})", {"Required"});
        Add("Lobby/Card", AssetKind::Document, "Lobby/Card.json", R"({"card": 2})", {"Required"});
        Add("Common/Relic", AssetKind::Document, "Common/Relic.json", R"({"relic": 1})", {"Required"});
        AddPng("Ui/Gem", "Ui/Gem.png", {"Required"});
        Add("Fx/Spark", AssetKind::Prefab, "Fx/Spark.json", R"({"root": {"name": "Spark"}})");
        // The catalog is filled before Start, and the service is built after it on the started
        // facade.
        Start();
        service = std::make_unique<AddressableManager>(*stowly);
    }
    void TearDown() override {
        // The service goes first, so it does not outlive the facade it was built on.
        service.reset();
        AssetFixture::TearDown();
    }
};

TEST_F(AddressableManagerTest, CachedLoadsAnswerWithoutTheFacadeUncachedOnesAsk) {
    auto first = Run(service->LoadAsync<platform::assets::TextAsset>("Common/Card"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Text(), R"({"card": 1})");
    auto again = service->LoadAsync<platform::assets::TextAsset>("Common/Card");
    EXPECT_TRUE(again.IsCompleted());  // from the cache, no frame
    EXPECT_EQ(again.Result(), first);
    EXPECT_EQ(system->ReferenceCount("Common/Card"), 1);
    // The false skips the service's cache, yet the same asset object comes back, because the
    // reference the service holds keeps it loaded below.
    auto uncached = Run(service->LoadAsync<platform::assets::TextAsset>("Common/Card", false));
    EXPECT_EQ(uncached, first);
    // The uncached load's handle went with it: the service's one reference remains.
    EXPECT_EQ(system->ReferenceCount("Common/Card"), 1);
    // The earlier cached hit took no further reference, so a single release brings the count from
    // 1 to 0.
    service->Release("Common/Card");
    EXPECT_EQ(system->ReferenceCount("Common/Card"), 0);
    EXPECT_FALSE(service->IsCached("Common/Card"));
    EXPECT_EQ(Run(service->LoadDocumentAsync("Common/Relic", true, {})), std::optional<std::string>(R"({"relic": 1})"));
}

TEST_F(AddressableManagerTest, FailuresAndKindMismatchesYieldNone) {
    // A failed load ends in null and one error line, not in an exception.
    EXPECT_EQ(Run(service->LoadAsync<platform::assets::TextAsset>("Common/Nowhere")), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Error, "[AddressableManager] Failed to load: Common/Nowhere"), 1);
    // Card is a document, so asking for it as an atlas gives null; the sprite asked for as a
    // document below likewise gives no text.
    EXPECT_EQ(Run(service->LoadAsync<platform::assets::SpriteAtlas>("Common/Card")), nullptr);
    EXPECT_EQ(Run(service->LoadDocumentAsync("Ui/Gem", true, {})), std::nullopt);
    // The mismatched load above left nothing in the cache. The synchronous lookup does not start a
    // load either; it warns and returns null.
    EXPECT_EQ(service->GetCached<platform::assets::TextAsset>("Common/Card"), nullptr);
    EXPECT_EQ(logs.Count(log::Level::Warning, "[AddressableManager] Not cached: Common/Card"), 1);
    platform::async::CancellationTokenSource cancelled;
    cancelled.Cancel();
    // A token cancelled beforehand gives a cancelled task, which callers can tell apart from the
    // null of a failed load.
    EXPECT_TRUE(service->LoadAsync<platform::assets::TextAsset>("Common/Card", true, cancelled.Token()).IsCanceled());
}

TEST_F(AddressableManagerTest, LabelLoadsKeyByAddressAndNameDuplicates) {
    Run(service->LoadByLabelAsync("Required"));
    // Both "Card" documents are cached under their addresses; the name goes to the first.
    EXPECT_TRUE(service->IsCached("Common/Card"));
    EXPECT_TRUE(service->IsCached("Lobby/Card"));
    // The bare name is a second key to the first asset, so Card leads to Common/Card, while the
    // other Card has to be asked for by its full address.
    EXPECT_EQ(service->GetCached<platform::assets::TextAsset>("Card")->Address(), "Common/Card");
    EXPECT_EQ(service->GetCached<platform::assets::TextAsset>("Lobby/Card")->Text(), R"({"card": 2})");
    EXPECT_EQ(logs.Count(log::Level::Warning, "Name \"Card\" of label \"Required\" is taken by \"Common/Card\""), 1);
    EXPECT_NE(service->GetCached<platform::assets::SpriteAsset>("Gem"), nullptr);
    // A label is loaded once; released, it loads again.
    const int reads = system->ReadCount("Common/Card");
    Run(service->LoadByLabelAsync("Required"));
    EXPECT_EQ(system->ReadCount("Common/Card"), reads);
    // Releasing the label drops its four assets together with their name keys, so both the cache
    // and the system below end up empty.
    service->ReleaseLabel("Required");
    EXPECT_EQ(service->CachedCount(), 0u);
    EXPECT_EQ(system->LoadedCount(), 0u);
    Run(service->LoadByLabelAsync("Required"));
    EXPECT_EQ(system->ReadCount("Common/Card"), reads + 1);
}

TEST_F(AddressableManagerTest, AfterReleaseAllLoadsGiveBackAtOnce) {
    Run(service->LoadByLabelAsync("Required"));
    auto spark = Run(service->InstantiateAsync("Fx/Spark", nullptr, false, {}));
    ASSERT_NE(spark, nullptr);
    // ReleaseAll closes the service for good: later loads give null and cache nothing, even for an
    // address that exists, as Common/Card does here.
    service->ReleaseAll();
    EXPECT_EQ(service->CachedCount(), 0u);
    EXPECT_FALSE(stowly->IsPrefabCached("Fx/Spark"));
    EXPECT_EQ(Run(service->LoadAsync<platform::assets::TextAsset>("Common/Card")), nullptr);
    Run(service->LoadByLabelAsync("Required"));
    EXPECT_EQ(service->CachedCount(), 0u);
    EXPECT_EQ(system->LoadedCount(), 0u);
    // The instance made before still goes away through the service.
    platform::engine::Ref<platform::engine::GameObject> ref(spark);
    // The Ref turns false once its object is destroyed, so it can be asked after the frame, when
    // the raw pointer may no longer be used.
    service->Destroy(spark);
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(AddressableManagerTest, ReferenceLoadsHandTheHandleToTheCaller) {
    // The last argument is a mask of accepted kinds. The caller owns the returned handle: the
    // count stays at 1 until Dispose is called on it.
    auto [asset, handle] = Run(service->LoadReferenceAsync({"Common/Relic"}, {}, platform::assets::KindsOf<platform::assets::TextAsset>()));
    ASSERT_NE(asset, nullptr);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(system->ReferenceCount("Common/Relic"), 1);
    handle->Dispose();
    EXPECT_EQ(system->ReferenceCount("Common/Relic"), 0);
    auto none = Run(service->LoadReferenceAsync({""}, {}, ~0u));
    EXPECT_EQ(none.first, nullptr);
    EXPECT_EQ(Run(service->InstantiateAsync(platform::assets::AssetReference{""}, nullptr, false, {})), nullptr);
    // Two calls above use a reference the service turns down, yet this text is logged just once
    // between them.
    EXPECT_EQ(logs.Count(log::Level::Warning, "missing or invalid reference"), 1);
}

TEST_F(AddressableManagerTest, PooledTemplatesComeFromAndReturnToTheirPoolAndAreInjected) {
    // The instantiator keeps pointers to the pools and the container, so both are declared before
    // it and destroyed after it.
    PoolManager pools(&world);
    pools.Initialize();
    // Cloneable, so that copies made from the template carry the component too.
    struct Marker final : platform::engine::CloneableComponent<Marker> {
        int injected = 0;
    };
    platform::di::Container scope;
    int injections = 0;
    scope.RegisterInjection<Marker>([&](Marker& m, platform::di::Container&) {
        ++m.injected;
        ++injections;
    });
    StowlyProjectInstantiator instantiator(&pools, &scope);
    stowly->SetInstantiator(&instantiator);
    // Made while the template has no Poolable, so this copy belongs to no pool; later changes to
    // the template do not reach it.
    auto plain = Run(service->InstantiateAsync("Fx/Spark", nullptr, false, {}));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetComponent<core::Poolable>(), nullptr);

    // Make the cached template pooled and marked, as an authored pooled prefab is.
    platform::engine::GameObject* templ = stowly->CachedTemplate("Fx/Spark");
    ASSERT_NE(templ, nullptr);
    // Components added to the cached template show up in the copies made from it afterwards.
    templ->AddComponent<core::Poolable>();
    templ->AddComponent<Marker>();
    auto a = Run(service->InstantiateAsync("Fx/Spark", nullptr, false, {}));
    ASSERT_NE(a->GetComponent<core::Poolable>(), nullptr);
    ASSERT_NE(a->Parent(), nullptr);  // no parent asked: the pool's root
    // The pool's root takes its name from the template: Spark becomes @Spark_Root.
    EXPECT_EQ(a->Parent()->Name(), "@Spark_Root");
    EXPECT_EQ(pools.PoolCount(), 1u);
    EXPECT_EQ(injections, 1);
    // A pooled instance is switched off and kept, not destroyed, which is why it can still be read
    // on the next line.
    service->Destroy(a);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(pools.IdleCount(*templ), 1u);
    auto b = Run(service->InstantiateAsync("Fx/Spark", nullptr, false, {}));
    EXPECT_EQ(b, a);  // the same object, from the pool
    // Injection runs on each hand-out, not once per object: the same instance was taken twice, so
    // the total is 2.
    EXPECT_EQ(injections, 2);
    EXPECT_EQ(stowly->LiveCount("Fx/Spark"), 2);  // the plain copy and the pooled one
    platform::engine::Ref<platform::engine::GameObject> plainRef(plain);
    // Without a pool the same call really destroys the object, which is gone after the next frame.
    service->Destroy(plain);
    Frame();
    EXPECT_FALSE(plainRef);
}

TEST_F(AddressableManagerTest, GenericAndPositionForms) {
    // The typed form returns that component of the new instance, or null if the prefab lacks it,
    // as with Poolable below. The tag records the address the instance was made from.
    auto tag = Run(service->InstantiateAsync<platform::assets::StowlyInstanceTag>(std::string("Fx/Spark")));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Key, "Fx/Spark");
    EXPECT_EQ(Run(service->InstantiateAsync<core::Poolable>(std::string("Fx/Spark"))), nullptr);
    platform::engine::GameObject& parent = world.CreateGameObject("Parent");
    // The parent is moved off the origin to tell the two spaces apart: a local x of 1 would read
    // back as 5 + 1 = 6, whereas the expected 1 means the position is a world position.
    parent.GetTransform().SetPosition({5, 0, 0});
    auto placed = Run(service->InstantiateAtAsync<platform::engine::GameObject>(std::string("Fx/Spark"), Vector3{1, 1, 0}, &parent));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Parent(), &parent);
    EXPECT_FLOAT_EQ(placed->GetTransform().Position().x, 1.0f);
}

}  // namespace
}  // namespace cb::managers
