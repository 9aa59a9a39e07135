/*
 * Runs an asset-loading facade against a real content folder on disk, from start-up through loads,
 * batches, labels and scenes to prefab instances and their disposal. SetUp fills the folder and
 * the catalog, then each test creates tasks from `stowly` and drives them with Run or Frame,
 * because the work advances by frames. Results are judged from the returned handles, from the
 * counters of `system` (references, file reads, loaded assets) and from the lines caught in
 * `logs`. Log lines are matched as text, so rewording a message in the facade fails tests here.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/assets/Stowly.h"
#include "platform/async/Async.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"
#include "tests/fixtures/assets/AssetFixture.h"

namespace cb::platform::assets {
namespace {

// The facade over a small content folder whose catalog it reads at start-up.
class StowlyTest : public testsupport::AssetFixture {
protected:
    // A member, so it exists before SetUp runs and also catches what start-up logs.
    log::LogCapture logs;

    void SetUp() override {
        AssetFixture::SetUp();
        // The level is static state that outlives a test. LevelsFilterTheLog finishes with it at
        // Off, so it is put back both here and in TearDown; otherwise a later test could count no
        // lines.
        StowlyLog::SetLevel(LogLevel::Info);
        Add("Docs/A", AssetKind::Document, "Docs/A.json", R"({"a": 1})", {"Docs", "First"});
        Add("Docs/B", AssetKind::Document, "Docs/B.json", R"({"b": 2})", {"Docs"});
        // Entered in the catalog directly, with no file written for it. Lookups by address or
        // label find it, but loading it fails, which the batch and label tests rely on.
        ASSERT_TRUE(catalog.Add({"Docs/Gone", AssetKind::Document, "Docs/Gone.json", {"Docs"}}).Ok());
        Add("Samples/Box", AssetKind::Prefab, "Samples/Box.json", R"({"root": {"name": "Box", "children": [{"name": "Inner"}]}})");
        AddPng("Ui/Gem", "Ui/Gem.png", {"First"});
        Add("Ui/Icons", AssetKind::Atlas, "Ui/Icons.atlas.json", R"({"texture": "Gem.png", "sprites": {"Gold": [0, 0, 8, 8]}})");
        // Comes last, so that the entries above are in place when the facade starts.
        Start(true);
    }
    void TearDown() override {
        AssetFixture::TearDown();
        StowlyLog::SetLevel(LogLevel::Info);
    }
};

TEST_F(StowlyTest, TwoLoadsBeforeStartUpShareOneAttemptAndCountReferences) {
    // Both tasks are created before any frame runs, so the second call meets a start-up that is
    // still under way and has to join it instead of beginning another.
    auto first = stowly->LoadAsync<TextAsset>("Docs/A");
    auto second = stowly->LoadAsync<TextAsset>("Docs/A");
    auto a = Run(std::move(first));
    auto b = Run(std::move(second));
    EXPECT_EQ(logs.Count(log::Level::Info, "초기화 시작"), 1);
    EXPECT_TRUE(stowly->IsInitialized());
    ASSERT_TRUE(a->IsReady());
    EXPECT_EQ(a->Value()->Text(), R"({"a": 1})");
    EXPECT_EQ(a->Status(), HandleStatus::Succeeded);
    EXPECT_FLOAT_EQ(a->Progress(), 1.0f);
    // Each handle holds its own reference to the one loaded asset, hence two references but a
    // single file read.
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 2);
    EXPECT_EQ(system->ReadCount("Docs/A"), 1);
    // Two disposes release once; the last release unloads.
    a->Dispose();
    a->Dispose();
    // Had the second Dispose counted as well, this would be 0 and the asset would be unloaded
    // while `b` still holds it.
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 1);
    EXPECT_EQ(a->Status(), HandleStatus::None);
    EXPECT_THROW(a->Value(), ObjectDisposedError);
    b.reset();  // an undisposed handle gives its reference back when dropped
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 0);
    EXPECT_EQ(system->LoadedCount(), 0u);
}

TEST_F(StowlyTest, AFailedLoadGivesAFailedHandleThatIsSafeToDispose) {
    auto h = Run(stowly->LoadAsync<TextAsset>("Docs/Nowhere"));
    EXPECT_EQ(h->Status(), HandleStatus::Failed);
    EXPECT_FALSE(h->IsReady());
    try {
        (void)h->Value();
        // Without this a Value() that returned normally would let the test pass, since the only
        // check on the message sits in the catch block.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "에셋이 아직 로드되지 않았습니다. 상태: Failed");
    }
    EXPECT_EQ(logs.Count(log::Level::Error, "[Stowly][Stowly] 에셋 로드 실패: Docs/Nowhere"), 1);
    // Nothing is asserted afterwards: the check is that disposing a handle that holds nothing
    // neither throws nor crashes.
    h->Dispose();
    // An asset of another kind than asked is a failure too, and holds nothing.
    auto wrong = Run(stowly->LoadAsync<SpriteAtlas>("Docs/A"));
    EXPECT_EQ(wrong->Status(), HandleStatus::Failed);
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 0);
}

TEST_F(StowlyTest, ALoadReportsLoadingUntilItsFrame) {
    // Start-up is finished first, so the incomplete task below can only be waiting for the load
    // itself.
    Run(stowly->Initialize());
    auto task = stowly->LoadAsync<SpriteAsset>("Ui/Gem");
    EXPECT_FALSE(task.IsCompleted());
    auto h = Run(std::move(task));
    ASSERT_TRUE(h->IsReady());
    EXPECT_EQ(h->Value()->GetSprite().size.x, 16.0f);
}

TEST_F(StowlyTest, BatchProgressRisesInStepsAndAThrowingCallbackIsLogged) {
    std::vector<float> steps;
    // Progress counts finished items, not successful ones: four addresses give steps of 1/4, and
    // the failing Docs/Gone still moves it on to 0.75. The repeated Docs/A counts as an item of
    // its own.
    auto hs = Run(stowly->LoadBatchAsync<TextAsset>({"Docs/A", "Docs/B", "Docs/Gone", "Docs/A"}, [&](float p) {
        steps.push_back(p);
        // Comparing floats exactly works here because quarters have an exact binary form. The
        // throw comes at the second step, and the steps after it must still arrive.
        if (p == 0.5f) throw std::runtime_error("boom");
    }));
    EXPECT_EQ(steps, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    ASSERT_EQ(hs.size(), 4u);
    EXPECT_TRUE(hs[0]->IsReady());
    // Handles come back in the order asked, so index 2 is Docs/Gone. One failure leaves the rest
    // of the batch usable.
    EXPECT_EQ(hs[2]->Status(), HandleStatus::Failed);
    EXPECT_EQ(logs.Count(log::Level::Error, "진행률 콜백 예외: boom"), 1);
    EXPECT_EQ(logs.Count(log::Level::Warning, "배치 로드: 4개 중 1개 실패"), 1);
    int calls = 0;
    auto none = Run(stowly->LoadBatchAsync<TextAsset>({}, [&](float) { ++calls; }));
    EXPECT_TRUE(none.empty());
    // An empty batch makes no progress call at all, so a caller can't count on a final 1.0 to
    // learn that it is done.
    EXPECT_EQ(calls, 0);
}

TEST_F(StowlyTest, LabelLoadsByKindUnionAndIntersection) {
    struct Case {
        std::vector<std::string> labels;
        MergeMode mode;
        // Counts handles, not successes: the failed handle for Docs/Gone is one of the three
        // documents under Docs.
        size_t documents;
        size_t sprites;
    };
    // Docs is on A, B and Gone; First is on A and on the sprite Gem. The union of both gives three
    // documents, with A counted once although it has both labels, and one sprite. The intersection
    // leaves only A.
    const Case cases[] = {
        {{"Docs"}, MergeMode::Union, 3, 0},
        {{"First"}, MergeMode::Union, 1, 1},
        {{"Docs", "First"}, MergeMode::Union, 3, 1},
        {{"Docs", "First"}, MergeMode::Intersection, 1, 0},
        {{"Nothing"}, MergeMode::Union, 0, 0},
    };
    for (const Case& c : cases) {
        auto docs = Run(stowly->LoadByLabelAsync<TextAsset>(c.labels, c.mode));
        auto sprites = Run(stowly->LoadByLabelAsync<SpriteAsset>(c.labels, c.mode));
        EXPECT_EQ(docs.size(), c.documents);
        EXPECT_EQ(sprites.size(), c.sprites);
    }
    // The first row already asked Docs for a kind it doesn't have, so earlier lines are dropped
    // before the count below.
    logs.Clear();
    auto none = Run(stowly->LoadByLabelAsync<SpriteAtlas>("Docs"));
    EXPECT_TRUE(none.empty());
    // The label does have entries, but none of them is an atlas: the warning is about what remains
    // after filtering by kind.
    EXPECT_EQ(logs.Count(log::Level::Warning, "라벨 'Docs'에 해당하는 에셋 없음"), 1);
}

TEST_F(StowlyTest, ExistsAnswersFromTheCatalog) {
    EXPECT_TRUE(Run(stowly->ExistsAsync("Docs/A")));
    // "Docs" is a label and not an address; a label that is in use counts as existing too.
    EXPECT_TRUE(Run(stowly->ExistsAsync("Docs")));
    EXPECT_FALSE(Run(stowly->ExistsAsync("Docs/Unknown")));
}

TEST_F(StowlyTest, ScenesLoadThroughTheEngineBuilders) {
    int built = 0;
    world.SceneBuilders().Register("Title", [&](engine::World& w, engine::Scene&) {
        ++built;
        w.CreateGameObject("Logo");
    });
    // A catalog with the scene, and one the engine has no builder for.
    ContentCatalog scenes;
    ASSERT_TRUE(scenes.Add({"Title", AssetKind::Scene, "", {}}).Ok());
    ASSERT_TRUE(scenes.Add({"Robby", AssetKind::Scene, "", {}}).Ok());
    // Replaces the whole catalog, so the entries made in SetUp can't be found for the rest of this
    // test.
    system->SetCatalog(std::move(scenes));
    auto title = Run(stowly->LoadSceneAsync("Title"));
    Frame();
    ASSERT_TRUE(title->IsReady());
    EXPECT_EQ(built, 1);
    ASSERT_NE(world.ActiveScene(), nullptr);
    EXPECT_EQ(world.ActiveScene()->Address(), "Title");
    // Robby is in the catalog, so the lookup succeeds and the failure comes from the missing
    // builder.
    auto robby = Run(stowly->LoadSceneAsync("Robby"));
    EXPECT_EQ(robby->Status(), HandleStatus::Failed);
    EXPECT_EQ(logs.Count(log::Level::Error, "씬 로드 실패: Robby"), 1);
}

TEST_F(StowlyTest, AnAtlasHandsOutItsSpritesByName) {
    auto atlas = Run(stowly->LoadAsync<SpriteAtlas>("Ui/Icons"));
    ASSERT_TRUE(atlas->IsReady());
    const auto gold = atlas->Value()->GetSprite("Gold");
    ASSERT_NE(gold, nullptr);
    // The width comes from the rectangle [0, 0, 8, 8] given for Gold in the atlas JSON, not from
    // the texture's size.
    EXPECT_EQ(gold->width, 8);
    EXPECT_EQ(atlas->Value()->GetSprite("Silver"), nullptr);
}

TEST_F(StowlyTest, ThreeFailedStartsExhaustTheFacade) {
    // The file can still be taken away here because the facade reads it at its first use, not in
    // SetUp.
    std::filesystem::remove(root / AssetSystem::CatalogFile);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        stowly->Initialize().Forget([](std::exception_ptr) {});
        // A start that finds no catalog gives up after about 300 frames. The cap of 400 leaves
        // room for that and turns a wait that never ends into a failed expectation instead of a
        // hang.
        for (int i = 0; i < 400 && stowly->InitFailCount() < attempt; ++i) Frame();
        EXPECT_EQ(stowly->InitFailCount(), attempt);
    }
    EXPECT_EQ(logs.Count(log::Level::Error, "초기화 실패 (3/3)"), 1);
    // The wait for locators is bounded in time: 5 s of frames at 60 per second.
    EXPECT_GE(now.UnscaledTime, 3 * Stowly::LocatorWaitSeconds);
    auto next = stowly->LoadAsync<TextAsset>("Docs/A");
    Frame();
    ASSERT_TRUE(next.IsFaulted());
    try {
        (void)next.Result();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Stowly 초기화 최대 재시도 3회 초과");
    }
    // The refused load is not counted as a fourth attempt.
    EXPECT_EQ(stowly->InitFailCount(), 3);
    // Even with a catalog in place now, the facade stays exhausted.
    std::ofstream(root / AssetSystem::CatalogFile) << ContentCatalog().ToJson();
    auto again = stowly->EnsureInitialized();
    Frame();
    EXPECT_TRUE(again.IsFaulted());
}

TEST_F(StowlyTest, LocatorsThatAppearDuringTheWaitFinishStartUp) {
    std::filesystem::remove(root / AssetSystem::CatalogFile);
    auto init = stowly->Initialize();
    // Thirty frames are about half a second, well inside the wait, so start-up is still looking
    // when the catalog arrives.
    for (int i = 0; i < 30; ++i) Frame();
    // An empty catalog is enough: start-up waits for a catalog to be there, not for entries in it.
    system->SetCatalog(ContentCatalog());
    Run(std::move(init));
    EXPECT_TRUE(stowly->IsInitialized());
    EXPECT_EQ(stowly->InitFailCount(), 0);
}

TEST_F(StowlyTest, LevelsFilterTheLog) {
    struct Case {
        LogLevel level;
        int info, warning, error;
    };
    for (const Case c : {Case{LogLevel::Verbose, 2, 1, 1}, Case{LogLevel::Info, 1, 1, 1}, Case{LogLevel::Warning, 0, 1, 1},
                         Case{LogLevel::Error, 0, 0, 1}, Case{LogLevel::Off, 0, 0, 0}}) {
        logs.Clear();
        StowlyLog::SetLevel(c.level);
        StowlyLog::Verbose("T", "v");
        StowlyLog::Info("T", "i");
        StowlyLog::Warning("T", "w");
        StowlyLog::Error("T", "e");
        // The prefix is matched without a message because verbose lines are written at the Info
        // level too. At Verbose both "v" and "i" count, which gives 2; at Info only "i" is left.
        EXPECT_EQ(logs.Count(log::Level::Info, "[Stowly][T] "), c.info);
        EXPECT_EQ(logs.Count(log::Level::Warning, "[Stowly][T] w"), c.warning);
        EXPECT_EQ(logs.Count(log::Level::Error, "[Stowly][T] e"), c.error);
    }
}

TEST_F(StowlyTest, SettingsComeFromThePackagedResourceOrDefaults) {
    EXPECT_EQ(stowly->Settings().logLevel, LogLevel::Info);
    EXPECT_TRUE(stowly->Settings().autoInitialize);
    EXPECT_EQ(StowlySettings::FromJson(R"({"logLevel": "Warning", "autoInitialize": false})")->logLevel, LogLevel::Warning);
    // An unknown level name rejects the settings as a whole; it does not fall back to a default
    // for that one field.
    EXPECT_FALSE(StowlySettings::FromJson(R"({"logLevel": "Loud"})"));
    EXPECT_FALSE(StowlySettings::FromJson("not json"));
}

// ---- instantiation ----

TEST_F(StowlyTest, ConcurrentInstantiationsShareOneTemplateLoad) {
    auto t1 = stowly->InstantiateAsync("Samples/Box");
    auto t2 = stowly->InstantiateAsync("Samples/Box");
    auto a = Run(std::move(t1));
    auto b = Run(std::move(t2));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Value(), b->Value());
    EXPECT_EQ(system->ReadCount("Samples/Box"), 1);
    EXPECT_EQ(stowly->LiveCount("Samples/Box"), 2);
    EXPECT_EQ(a->Value()->ChildCount(), 1);
    EXPECT_TRUE(a->Value()->ActiveInHierarchy());
    EXPECT_NE(a->Value()->GetComponent<StowlyInstanceTag>(), nullptr);
    // Taken while the handle still gives the object. The Ref doesn't keep it alive and turns false
    // once it is destroyed, which is checked after a frame.
    engine::Ref<engine::GameObject> first(a->Value());
    a->Dispose();
    Frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(stowly->LiveCount("Samples/Box"), 1);
    auto c = Run(stowly->InstantiateAsync("Samples/Box"));
    // The third instance comes from the cached template, so the file is not read again.
    EXPECT_EQ(system->ReadCount("Samples/Box"), 1);
    EXPECT_EQ(stowly->LiveCount("Samples/Box"), 2);
}

TEST_F(StowlyTest, ReleasedTemplateReloadsAndItsInstancesStillGoAway) {
    auto a = Run(stowly->InstantiateAsync("Samples/Box"));
    // Drops only the cached template. The living instance keeps its handle and can still be
    // disposed, and the next request reads the file a second time.
    stowly->ReleasePrefab("Samples/Box");
    EXPECT_FALSE(stowly->IsPrefabCached("Samples/Box"));
    engine::Ref<engine::GameObject> ref(a->Value());
    a->Dispose();
    Frame();
    EXPECT_FALSE(ref);
    auto b = Run(stowly->InstantiateAsync("Samples/Box"));
    EXPECT_EQ(system->ReadCount("Samples/Box"), 2);
}

TEST_F(StowlyTest, AMissingTemplateGivesNoneAndIsTriedAgain) {
    // The result is a null handle, where LoadAsync gives a handle with status Failed, so callers
    // have to test the pointer before using it.
    EXPECT_EQ(Run(stowly->InstantiateAsync("Samples/Gone")), nullptr);
    EXPECT_FALSE(stowly->IsPrefabCached("Samples/Gone"));
    EXPECT_EQ(logs.Count(log::Level::Error, "프리팹 로드 실패: Samples/Gone"), 1);
    EXPECT_EQ(Run(stowly->InstantiateAsync("Samples/Gone")), nullptr);
    // A second error line shows that the failure wasn't remembered and the load was really tried
    // again.
    EXPECT_EQ(logs.Count(log::Level::Error, "프리팹 로드 실패: Samples/Gone"), 2);
}

TEST_F(StowlyTest, ATemplateLoadThatThrowsIsNotKept) {
    // Without a catalog start-up itself fails, so the task faults, unlike the missing template
    // above that ends with null.
    std::filesystem::remove(root / AssetSystem::CatalogFile);
    for (int i = 0; i < 3; ++i) {
        auto t = stowly->InstantiateAsync("Samples/Box");
        for (int f = 0; f < 400 && !t.IsCompleted(); ++f) Frame();
        EXPECT_TRUE(t.IsFaulted());
        EXPECT_FALSE(stowly->IsPrefabCached("Samples/Box"));
    }
}

TEST_F(StowlyTest, CancellationBeforeOrDuringTheTemplateLoadMakesNoInstance) {
    async::CancellationTokenSource before;
    before.Cancel();
    auto early = stowly->InstantiateAsync("Samples/Box", nullptr, false, before.Token());
    // A token cancelled beforehand ends the task inside the call, before any frame.
    EXPECT_TRUE(early.IsCanceled());
    async::CancellationTokenSource during;
    auto late = stowly->InstantiateAsync("Samples/Box", nullptr, false, during.Token());
    during.Cancel();
    for (int i = 0; i < 10 && !late.IsCompleted(); ++i) Frame();
    EXPECT_TRUE(late.IsCanceled());
    EXPECT_EQ(stowly->LiveCount("Samples/Box"), 0);
    // The shared template load finished and stays cached.
    EXPECT_TRUE(stowly->IsPrefabCached("Samples/Box"));
    // The cached template is not a root object of the active scene either, so it can't be mistaken
    // for an instance.
    EXPECT_EQ(world.ActiveScene()->RootCount(), 0);
}

TEST_F(StowlyTest, DestroyGoesThroughTheInstanceHandleOnce) {
    auto h = Run(stowly->InstantiateAsync("Samples/Box"));
    engine::GameObject* go = h->Value();
    // Given only the object, the facade finds the handle that owns it and releases that, so the
    // handle and the live count stay in step.
    stowly->Destroy(go);
    EXPECT_TRUE(h->IsReleased());
    EXPECT_EQ(stowly->LiveCount("Samples/Box"), 1 - 1);
    // Has to come before Frame(): the object goes away during that frame, and `go` would then
    // dangle.
    stowly->Destroy(go);  // already on its way out: nothing more
    Frame();
    engine::GameObject& plain = world.CreateGameObject("Plain");
    engine::Ref<engine::GameObject> ref(plain);
    // An object the facade didn't make has no handle and is simply destroyed.
    stowly->Destroy(&plain);
    Frame();
    EXPECT_FALSE(ref);
}

TEST_F(StowlyTest, ComponentFormsAndThePositionForm) {
    auto tag = Run(stowly->InstantiateAsync<StowlyInstanceTag>("Samples/Box"));
    ASSERT_TRUE(tag->IsValid());
    EXPECT_EQ(tag->Value()->Key, "Samples/Box");
    auto missing = Run(stowly->InstantiateAsync<HandleReleaser>("Samples/Box"));
    ASSERT_NE(missing, nullptr);
    // The prefab exists but lacks the component: the handle is not null, yet it is invalid and has
    // no value.
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(missing->Value(), nullptr);
    engine::GameObject& parent = world.CreateGameObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    auto placed = Run(stowly->InstantiateAtAsync("Samples/Box", {1, 2, 3}, &parent));
    EXPECT_EQ(placed->Value()->Parent(), &parent);
    EXPECT_FLOAT_EQ(placed->Value()->GetTransform().Position().x, 1.0f);
    // The position given is in world space. With the parent at x = 10, world x = 1 makes the local
    // x 1 - 10 = -9.
    EXPECT_FLOAT_EQ(placed->Value()->GetTransform().LocalPosition().x, -9.0f);
}

TEST_F(StowlyTest, SettingNoInstantiatorInstallsTheDefault) {
    struct Counting final : IStowlyInstantiator {
        int made = 0;
        engine::GameObject* Instantiate(engine::GameObject&, engine::GameObject*, bool) override {
            ++made;
            return nullptr;
        }
        void Destroy(engine::GameObject&) override {}
    } counting;
    stowly->SetInstantiator(&counting);
    EXPECT_EQ(Run(stowly->InstantiateAsync("Samples/Box")), nullptr);
    EXPECT_EQ(counting.made, 1);
    EXPECT_EQ(stowly->LiveCount("Samples/Box"), 0);
    EXPECT_EQ(logs.Count(log::Level::Error, "Instantiator가 null 인스턴스 반환: Samples/Box"), 1);
    // Null selects the default, so Instantiator() still has an object to refer to. It also takes
    // the facade off the local `counting` before that goes out of scope.
    stowly->SetInstantiator(nullptr);
    EXPECT_NE(dynamic_cast<DefaultInstantiator*>(&stowly->Instantiator()), nullptr);
}

// A handle that records its disposal and may throw.
class Probe final : public InstanceHandleBase {
public:
    // The base class runs this function on release. The id is recorded before the throw, so a
    // failing probe still shows its place in the order. `order` is held by reference and must
    // outlive the probe.
    Probe(std::vector<int>& order, int id, bool fail)
        : InstanceHandleBase([&order, id, fail] {
              order.push_back(id);
              if (fail) throw std::runtime_error("middle");
          }) {}
    bool IsValid() const override { return !IsReleased(); }
};

TEST_F(StowlyTest, ReleasersAndScopesDisposeLastFirstAndOnce) {
    std::vector<int> order;
    engine::GameObject& owner = world.CreateGameObject("Owner");
    for (int i = 1; i <= 3; ++i) HandleReleaser::Bind(owner, std::make_unique<Probe>(order, i, i == 2));
    world.Destroy(owner);
    Frame();
    // Probe 2 throws, yet probe 1 is still released after it: an exception is logged and doesn't
    // stop the remaining handles.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(logs.Count(log::Level::Error, "[Stowly][HandleReleaser] 핸들 해제 중 예외: middle"), 1);

    order.clear();
    StowlySceneScope scope;
    // Null is ignored, so the null handle of a failed instantiation can be tracked without a
    // check.
    scope.Track(nullptr);
    EXPECT_EQ(scope.Count(), 0u);
    scope.Track(std::make_unique<Probe>(order, 1, false));
    scope.Track(std::make_unique<Probe>(order, 2, false));
    scope.Dispose();
    scope.Dispose();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    StowlySceneScope labelled;
    Run(stowly->LoadIntoScopeAsync<TextAsset>(labelled, "Docs"));
    // The failed handle for Docs/Gone is tracked along with A and B.
    EXPECT_EQ(labelled.Count(), 3u);
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 1);
    labelled.Dispose();
    EXPECT_EQ(system->ReferenceCount("Docs/A"), 0);
}

}  // namespace
}  // namespace cb::platform::assets
