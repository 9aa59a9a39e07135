/*
 * Plays combat effects on a virtual clock and checks who is hit, when, and what becomes of the
 * effect objects afterwards. The fixture gives the effect library creatures with known boxes; a
 * test registers a document under a key, gets an effect instance for it, starts PlayAsync and
 * steps the clock while a recording action notes each hit with its time. Objects go back to a pool
 * by key, so tests also count live and pooled ones after an end, a cancel or a destroyed stage.
 * Anchors, projectile paths and the parsing of effect documents are tested without the fixture,
 * the shipped documents included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "domain/creature/Creature.h"
#include "ingame/stage/BattleCameraView.h"
#include "ingame/stage/CombatEffects.h"
#include "ingame/stage/EffectAnchors.h"
#include "ingame/stage/StageEffects.h"
#include "platform/anim/Camera.h"
#include "platform/anim/Timeline.h"
#include "platform/async/CancellationTokenSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/RectTransform.h"
#include "support/SourceTree.h"

namespace cb::ingame {
namespace {

using platform::async::Task;

// A creature whose HP the test sets, with no battle behind it.
class Standing final : public domain::Creature {
public:
    float CurrentHp() const override { return hp; }
    float MaxHp() const override { return 10; }
    // A creature needs at least 1 HP to count as living, so an HP of 0.5 would already be dead.
    // The tests use 10 and 0.
    bool IsAlive() const override { return hp >= 1; }
    void SetHp(float value) { hp = value; }
    float hp = 10;
};

// Creatures whose stage boxes the test places.
class Boxes final : public ICreatureBoxes {
public:
    // A creature without an entry gives no box rather than an empty one at the origin, which lets
    // a test tell "not on the stage" from a real place.
    std::optional<StageBox> BoxOf(const domain::Creature& c) const override {
        auto it = boxes.find(&c);
        return it == boxes.end() ? std::nullopt : std::optional<StageBox>(it->second);
    }
    std::map<const domain::Creature*, StageBox> boxes;
};

// One recorded call of the hit action. The time is the clock's real time in seconds, which a
// changed time scale does not stretch.
struct Hit {
    std::string who;
    double at;
};

// The loop and the world come before the clock and the engine that are built on them, so the order
// of these members has to stay. The library is a plain pointer because the world owns it through
// its layer object.
class EffectStage : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            // The creatures stand in a row at x = 0, 100, 200 and 300, all at y = 300. Expected
            // positions in the tests below are worked out from these centres and the 200 by 280
            // box.
            creatures[i].SetHp(10);
            boxes.boxes[&creatures[i]] = StageBox{{100.0f * static_cast<float>(i), 300}, {200, 280}};
        }
        boxes.boxes[&hero] = StageBox{{0, -300}, {200, 280}};
        hero.SetHp(10);
        services.Boxes = &boxes;
        library = &StageEffectLibrary::CreateLayer(world, world.CreateGameObject("UIRoot"));
        library->SetServices(services);
    }
    double Now() const { return clock.RealTime(); }
    // The action captures the fixture, so hits of every play in a test land in the one list, in
    // the order in which they are called.
    domain::ICombatEffect::HitAction Record() {
        return [this](domain::Creature& c) { hits.push_back({NameOf(c), Now()}); };
    }
    // Creatures are told apart by address, since they carry no name of their own here.
    std::string NameOf(const domain::Creature& c) const {
        if (&c == &hero) return "hero";
        for (int i = 0; i < 4; ++i)
            if (&c == &creatures[i]) return "c" + std::to_string(i);
        return "?";
    }
    // Registers the document and instantiates it in one go. The task must already be complete when
    // it comes back, because its result is read without running the loop. Using a key again can
    // return an object from that key's pool.
    domain::EffectInstance Make(const std::string& key, EffectDocument doc) {
        library->AddDocument(key, std::move(doc));
        Task<domain::EffectInstance> t = library->InstantiateEffectAsync(key, {});
        EXPECT_TRUE(t.IsCompleted());
        return t.Result();
    }

    platform::loop::FrameLoop loop{60};
    platform::loop::VirtualClock clock{loop};
    platform::engine::World world;
    platform::engine::Engine engine{loop, world};
    Standing creatures[4];
    Standing hero;
    Boxes boxes;
    EffectServices services;
    StageEffectLibrary* library = nullptr;
    std::vector<Hit> hits;
};

TEST(EffectAnchors, AnchorsArePointsOfTheBoxPlusTheOffset) {
    const StageBox box{{10, 20}, {100, 60}};
    struct Case {
        BoxAnchor anchor;
        Vector2 expected;
    };
    // An anchor is the centre moved by half the size, and then by the offset. Left is 10 - 50 + 5
    // = -35 across and 20 - 3 = 17 up; Top is 20 + 30 - 3 = 47 up, so y grows upwards.
    const Case cases[] = {{BoxAnchor::Center, {15, 17}}, {BoxAnchor::Left, {-35, 17}}, {BoxAnchor::Right, {65, 17}},
                          {BoxAnchor::Top, {15, 47}},    {BoxAnchor::Bottom, {15, -13}}};
    for (const Case& c : cases) {
        const Vector2 p = CreatureAnchorPoint(c.anchor, {5, -3}).Resolve(box);
        EXPECT_EQ(p, c.expected) << static_cast<int>(c.anchor);
    }
    // Without a box the result is (0, 0) and not the offset (5, -3): the offset is not applied on
    // its own.
    Boxes none;
    domain::Creature unseen;
    EXPECT_EQ(CreatureAnchorPoint(BoxAnchor::Top, {5, -3}).Resolve(&unseen, none), (Vector2{})) << "no box, no point";
    EXPECT_EQ(CreatureAnchorPoint(BoxAnchor::Top, {5, -3}).Resolve(nullptr, none), (Vector2{}));
}

TEST_F(EffectStage, TheTargetCentreIsTheMiddleLivingTargetOrTheMidpointOfTheTwoMiddleOnes) {
    const CreatureAnchorPoint centre;
    std::vector<domain::Creature*> four{&creatures[0], &creatures[1], &creatures[2], &creatures[3]};
    // Four living targets have two middle ones, at x = 100 and 200, hence 150. With three, the
    // middle one is taken as it stands. Once the first creature is dead the same list of four
    // gives 1, 2 and 3, whose middle is at 200.
    EXPECT_EQ(ResolveTargetCenter(four, centre, boxes), (Vector2{150, 300}));
    std::vector<domain::Creature*> three{&creatures[0], &creatures[1], &creatures[2]};
    EXPECT_EQ(ResolveTargetCenter(three, centre, boxes), (Vector2{100, 300}));
    creatures[0].SetHp(0);  // the dead drop out: the living are 1, 2, 3
    EXPECT_EQ(ResolveTargetCenter(four, centre, boxes), (Vector2{200, 300}));
    for (auto& c : creatures) c.SetHp(0);  // none alive: the whole list
    EXPECT_EQ(ResolveTargetCenter(four, centre, boxes), (Vector2{150, 300}));
}

TEST(ProjectilePaths, EachKindFollowsItsPath) {
    const Vector2 a{0, 0}, b{100, 200};
    struct Case {
        ProjectileKind kind;
        float t;
        Vector2 expected;
    };
    // With a height of 30 the grenade's middle is the line's middle (50, 100) raised to 130, and
    // both of its ends lie on the line. The laser is at the target for each t listed, 0 included.
    const Case cases[] = {
        {ProjectileKind::Straight, 0.0f, {0, 0}},     {ProjectileKind::Straight, 0.5f, {50, 100}},
        {ProjectileKind::Straight, 1.0f, {100, 200}}, {ProjectileKind::Grenade, 0.0f, {0, 0}},
        {ProjectileKind::Grenade, 0.5f, {50, 130}},   // the arc's height above the line at its middle
        {ProjectileKind::Grenade, 1.0f, {100, 200}},  {ProjectileKind::Laser, 0.0f, {100, 200}},  // the beam stands at once
        {ProjectileKind::Laser, 0.5f, {100, 200}},
    };
    for (const Case& c : cases) {
        const Vector2 p = ProjectilePoint(c.kind, a, b, c.t, 30);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << static_cast<int>(c.kind) << " at " << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << static_cast<int>(c.kind) << " at " << c.t;
    }
    // An overshooting ease (t past 1) clamps along the line but dips the arc below it.
    const Vector2 over = ProjectilePoint(ProjectileKind::Grenade, a, b, 1.1f, 30);
    EXPECT_NEAR(over.x, 100, 1e-3);
    EXPECT_LT(over.y, 200);
}

TEST_F(EffectStage, AnInstantEffectHitsEveryTargetAfterItsDelayAndEndsWithItsPlayDuration) {
    EffectDocument doc;
    doc.Kind = EffectKind::Instant;
    doc.InitialDelay = 0.1f;
    doc.HitInterval = 0.2f;
    doc.PlayDuration = 1.0f;
    const domain::EffectInstance made = Make("Instant", doc);
    ASSERT_NE(made.Effect, nullptr);
    Task<void> play = made.Effect->PlayAsync(nullptr, {&creatures[0], &creatures[1]}, 3, Record(), {});
    ASSERT_TRUE(clock.RunUntil([&] { return play.IsCompleted(); }));
    ASSERT_EQ(hits.size(), 6u);
    // Three hits on two targets make six calls. A hit reaches both targets at the same moment, in
    // list order, and the next follows 0.2 s later: 0.1, 0.3 and 0.5 s.
    const double expected[] = {0.1, 0.1, 0.3, 0.3, 0.5, 0.5};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_EQ(hits[i].who, i % 2 == 0 ? "c0" : "c1");
        // The clock moves in frames of 1/60 s, about 0.017 s, so a hit can come up to a frame
        // late; 0.02 allows for that.
        EXPECT_NEAR(hits[i].at, expected[i], 0.02) << i;
    }
    EXPECT_NEAR(Now(), 1.0, 0.02) << "ends when both the hits and the play duration are over";
    // It stood at the midpoint of its two targets.
    EXPECT_EQ(platform::ui::RectTransform::Of(*made.Object).AnchoredPosition(), (Vector2{50, 300}));
}

TEST_F(EffectStage, ACancelledInstantEffectStopsBetweenHits) {
    EffectDocument doc;
    doc.HitInterval = 0.2f;
    const domain::EffectInstance made = Make("Instant", doc);
    platform::async::CancellationTokenSource cts;
    Task<void> play = made.Effect->PlayAsync(nullptr, {&creatures[0]}, 3, Record(), cts.Token());
    EXPECT_EQ(hits.size(), 1u) << "no delay: the first hit lands at once";
    // Stops at 0.1 s, between the first hit at 0 and the second due at 0.2 s. The full second
    // after the cancel covers the times at which the second and third hits would have landed.
    clock.AdvanceSeconds(0.1);
    cts.Cancel();
    clock.RunUntil([&] { return play.IsCompleted(); });
    clock.AdvanceSeconds(1.0);
    EXPECT_EQ(hits.size(), 1u);
}

TEST_F(EffectStage, AProjectileFliesOnePerHitAndTargetStaggeredAndHitsOnlyTheLiving) {
    EffectDocument doc;
    doc.Kind = EffectKind::Projectile;
    doc.Duration = 0.3f;
    doc.Interval = 0.05f;
    const domain::EffectInstance made = Make("Bolt", doc);
    auto* projectile = dynamic_cast<ProjectileEffect*>(made.Effect);
    ASSERT_NE(projectile, nullptr);
    Task<void> play = made.Effect->PlayAsync(&hero, {&creatures[0], &creatures[1], &creatures[2]}, 2, Record(), {});
    clock.StepFrame();
    // One frame is shorter than the 0.05 s interval, yet all six are counted: flights that still
    // wait for their start are included.
    EXPECT_EQ(projectile->FlyingCount(), 6) << "two hits on three targets";
    // The second target dies in flight: it gets no hit, its projectile is still released.
    creatures[1].SetHp(0);
    ASSERT_TRUE(clock.RunUntil([&] { return play.IsCompleted(); }));
    // Each of the two hits reaches the first and the third target, at 0.3 s and again at 0.35 s.
    // That makes hits[2] the first call of the second hit.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].who, "c0");
    EXPECT_EQ(hits[1].who, "c2");
    EXPECT_NEAR(hits[0].at, 0.3, 0.02);
    EXPECT_NEAR(hits[2].at, 0.35, 0.02) << "the second hit's flights start an interval later";
    EXPECT_EQ(projectile->FlyingCount(), 0);
}

TEST_F(EffectStage, AProjectileHeadMovesFromTheSourceToTheTargetAndALaserHoldsOnRealTime) {
    struct Case {
        ProjectileKind kind;
        float timeScale;
        double landsAt;  // unscaled seconds
    };
    // At double speed a 0.4 s flight takes 0.2 s of real time, while the laser still needs 0.4 s.
    const Case cases[] = {{ProjectileKind::Straight, 1, 0.4}, {ProjectileKind::Grenade, 1, 0.4},
                          {ProjectileKind::Straight, 2, 0.2}, {ProjectileKind::Laser, 2, 0.4}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        loop.SetTimeScale(c.timeScale);
        hits.clear();
        EffectDocument doc;
        doc.Kind = EffectKind::Projectile;
        doc.Path = c.kind;
        doc.Duration = 0.4f;
        doc.ArcHeight = 100;
        doc.StartPosition = CreatureAnchorPoint(BoxAnchor::Top, {});
        // A new key for each case gives it its own document and pool, so no object made for
        // another path is reused.
        const domain::EffectInstance made = Make("P" + std::to_string(n++), doc);
        auto* projectile = dynamic_cast<ProjectileEffect*>(made.Effect);
        const double start = Now();
        Task<void> play = made.Effect->PlayAsync(&hero, {&creatures[2]}, 1, Record(), {});
        clock.StepFrame();
        ASSERT_EQ(projectile->Flights().size(), 1u);
        // The hero's centre is at y = -300 and half its height is 140, so its top is at -160. The
        // end has no anchor set and falls on the target's centre.
        EXPECT_EQ(projectile->Flights()[0].Start, (Vector2{0, -160})) << "the source's top";
        EXPECT_EQ(projectile->Flights()[0].End, (Vector2{200, 300})) << "the target's centre";
        ASSERT_TRUE(clock.RunUntil([&] { return play.IsCompleted(); }));
        ASSERT_EQ(hits.size(), 1u);
        // The tolerance is about two frames, as the start and the landing each fall on a frame
        // boundary.
        EXPECT_NEAR(hits[0].at - start, c.landsAt, 0.035);
    }
    loop.SetTimeScale(1);
}

TEST_F(EffectStage, AnAttachedEffectHitsAtOnceOnItsLivingTargetAndFollowsIt) {
    EffectDocument doc;
    doc.Kind = EffectKind::Attach;
    doc.PlayDuration = 0.5f;
    doc.AttachPosition = CreatureAnchorPoint(BoxAnchor::Bottom, {0, 10});
    const domain::EffectInstance made = Make("Aura", doc);
    ASSERT_NE(dynamic_cast<domain::ITargetAttachEffect*>(made.Effect), nullptr);
    Task<void> play = made.Effect->PlayAsync(nullptr, {&creatures[1], &creatures[2]}, 2, Record(), {});
    EXPECT_EQ(hits.size(), 2u) << "twice at once, on the first target only";
    EXPECT_FALSE(play.IsCompleted());
    ASSERT_TRUE(clock.RunUntil([&] { return play.IsCompleted(); }));
    EXPECT_NEAR(Now(), 0.5, 0.02);
    // The box moves after the play has ended, and the object must still follow it: -50 across, and
    // 100 - 140 + 10 = -30 up, from the bottom edge and the offset.
    boxes.boxes[&creatures[1]].Center = {-50, 100};
    clock.StepFrame();
    EXPECT_EQ(platform::ui::RectTransform::Of(*made.Object).AnchoredPosition(), (Vector2{-50, -30}));
    EXPECT_EQ(library->LiveCount(), 1u) << "an attached effect stays until it is given back";
    library->DestroyEffect(*made.Object);
    EXPECT_EQ(library->LiveCount(), 0u);

    hits.clear();
    creatures[3].SetHp(0);
    const domain::EffectInstance again = Make("Aura", doc);
    // Possible because DestroyEffect returned the first object to the pool and the key is the
    // same.
    EXPECT_EQ(again.Object, made.Object) << "the pooled object is handed out again";
    Task<void> dead = again.Effect->PlayAsync(nullptr, {&creatures[3]}, 2, Record(), {});
    EXPECT_TRUE(hits.empty()) << "a dead target gets no call";
}

// A timeline of `cues` Hit markers 0.2 s apart from 0.1 s, lasting 1 s.
std::shared_ptr<platform::anim::TimelineAsset> Cues(int cues) {
    auto asset = std::make_shared<platform::anim::TimelineAsset>();
    asset->duration = 1.0;
    // The markers fall at 0.1, 0.3, 0.5 s and so on. With no cues the timeline still lasts its 1
    // s, but nothing in it triggers a hit.
    for (int i = 0; i < cues; ++i) asset->AddMarker({0.1 + 0.2 * i, "Hit", ""});
    return asset;
}

TEST_F(EffectStage, TimelineHitCuesLandOneHitEachAndTheLastDrainsTheRest) {
    struct Case {
        int cues;
        int hitCount;
        std::vector<double> at;
    };
    // With three cues and five hits the cues land three, at 0.1, 0.3 and 0.5 s, and the two left
    // over follow the last one 0.05 s apart. With one hit the later cues do nothing. Without cues
    // the hits start at the 0.8 s play duration, with the same 0.05 s between them.
    const Case cases[] = {
        {3, 5, {0.1, 0.3, 0.5, 0.55, 0.6}},
        {3, 1, {0.1}},
        {0, 2, {0.8, 0.85}},  // no cue: after the play duration
        {2, 0, {0.1}},        // no hit count plays as one
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cues * 10 + c.hitCount);
        hits.clear();
        EffectDocument doc;
        doc.Kind = EffectKind::Timeline;
        doc.PlayDuration = 0.8f;
        doc.Timeline = Cues(c.cues);
        const domain::EffectInstance made = Make("T" + std::to_string(n++), doc);
        const double start = Now();
        Task<void> play = made.Effect->PlayAsync(nullptr, {&creatures[0]}, c.hitCount, Record(), {});
        // Frame by frame: the timeline passes its markers as the frames pass.
        for (int f = 0; f < 200 && !play.IsCompleted(); ++f) clock.StepFrame();
        // The loop above gives up after 200 frames, over three seconds, so a play that never ends
        // fails here and does not hang the test.
        ASSERT_TRUE(play.IsCompleted());
        ASSERT_EQ(hits.size(), c.at.size());
        for (size_t i = 0; i < hits.size(); ++i) EXPECT_NEAR(hits[i].at - start, c.at[i], 0.025) << i;
    }
}

// One long frame passes every marker and the play duration at once: still no more hits than asked.
TEST_F(EffectStage, ATimelinePassedInOneLongFrameLandsItsHitCountOnly) {
    EffectDocument doc;
    doc.Kind = EffectKind::Timeline;
    doc.PlayDuration = 0.8f;
    doc.Timeline = Cues(3);
    const domain::EffectInstance made = Make("Long", doc);
    Task<void> play = made.Effect->PlayAsync(nullptr, {&creatures[0]}, 5, Record(), {});
    // A single step of 1 s jumps over the markers at 0.1, 0.3 and 0.5 s and over the play duration
    // of 0.8 s. The cues and the wait for the duration then fall due together and must share one
    // count: five hits, not five on top of those the cues landed.
    clock.Step(1.0);
    ASSERT_TRUE(clock.RunUntil([&] { return play.IsCompleted(); }));
    EXPECT_EQ(hits.size(), 5u);
}

TEST_F(EffectStage, ACancelledBattleGivesEveryObjectBackAndLandsNoFlyingHit) {
    platform::async::CancellationTokenSource battle;
    // Ties the library's live objects to the battle's token. The plays get the same token, so one
    // cancel both ends their waits and returns their objects.
    library->BindLifetime(battle.Token());
    EffectDocument bolt;
    bolt.Kind = EffectKind::Projectile;
    bolt.Duration = 0.5f;
    EffectDocument flash;
    flash.PlayDuration = 2;
    const domain::EffectInstance a = Make("Bolt", bolt);
    const domain::EffectInstance b = Make("Flash", flash);
    Task<void> flying = a.Effect->PlayAsync(&hero, {&creatures[0]}, 1, Record(), battle.Token());
    Task<void> showing = b.Effect->PlayAsync(&hero, {&creatures[0]}, 0, {}, battle.Token());
    clock.AdvanceSeconds(0.2);
    EXPECT_EQ(library->LiveCount(), 2u);
    battle.Cancel();
    // Checked before another frame runs: the objects go back within the cancel itself, inactive
    // and ready for reuse, without waiting for the plays to finish.
    EXPECT_EQ(library->LiveCount(), 0u);
    EXPECT_EQ(library->PooledCount(), 2u);
    EXPECT_FALSE(a.Object->ActiveSelf());
    clock.RunUntil([&] { return flying.IsCompleted() && showing.IsCompleted(); });
    // The bolt was due to land 0.5 s after its start; a further second shows that it has not
    // landed late.
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(hits.empty());
}

// The stage goes (the scene closes) while a projectile flies and a timeline plays; when the
// scheduler then ends their waits, nothing of the gone objects is touched and no hit lands.
TEST_F(EffectStage, PlaysResumedAfterTheirObjectsAreGoneTouchNothing) {
    EffectDocument bolt;
    bolt.Kind = EffectKind::Projectile;
    bolt.Duration = 0.5f;
    // Two hits 0.1 s apart: at 0.05 s, when the stage goes, the first projectile is in the air and
    // the second has not yet started.
    bolt.Interval = 0.1f;
    EffectDocument cut;
    cut.Kind = EffectKind::Timeline;
    cut.PlayDuration = 1;
    cut.DrainInterval = 0.1f;
    // Without cues this play is waiting for its 1 s duration when its object disappears, and its
    // three hits are still to come.
    cut.Timeline = Cues(0);
    const domain::EffectInstance a = Make("Bolt", bolt);
    const domain::EffectInstance b = Make("Cut", cut);
    Task<void> flying = a.Effect->PlayAsync(&hero, {&creatures[0]}, 2, Record(), {});
    Task<void> playing = b.Effect->PlayAsync(&hero, {&creatures[0]}, 3, Record(), {});
    clock.AdvanceSeconds(0.05);
    world.Destroy(library->GetGameObject());
    clock.StepFrame();
    loop.Scheduler().Shutdown();
    EXPECT_TRUE(hits.empty());
}

TEST_F(EffectStage, AnObjectGoesBackToItsPoolOnceItsPlayAndFlashHaveEnded) {
    EffectDocument doc;
    doc.PlayDuration = 0.2f;
    doc.HasFlash = true;
    doc.FlashSeconds = 0.5f;
    const domain::EffectInstance made = Make("Flash", doc);
    Task<void> play = made.Effect->PlayAsync(nullptr, {&creatures[0]}, 1, {}, {});
    // At 0.3 s the play of 0.2 s is over but the flash of 0.5 s is not; at 0.6 s both are. The
    // later of the two decides when the object is given back, here without a call to
    // DestroyEffect.
    clock.AdvanceSeconds(0.3);
    EXPECT_TRUE(play.IsCompleted());
    EXPECT_EQ(library->LiveCount(), 1u) << "its flash still fades";
    clock.AdvanceSeconds(0.3);
    EXPECT_EQ(library->LiveCount(), 0u);
    EXPECT_EQ(library->PooledCount(), 1u);
}

TEST(EffectDocuments, MistakesNameTheFileAndPath) {
    struct Case {
        const char* text;
        // The whole message is compared: the file name, the path inside the JSON and the reason.
        // Where the text is not an object at all there is no path to name.
        const char* error;  // empty: reads
    };
    const Case cases[] = {
        {R"({"kind": "Instant", "flash": {"color": [1, 1, 1, 1]}})", ""},
        {R"({"kind": "Projectile", "projectile": {"path": "Grenade", "ease": "OutQuad", "start": {"anchor": "Top"}}})", ""},
        {R"({"flash": {}})", "fx.json: /kind: missing"},
        {R"({"kind": "Boom"})", "fx.json: /kind: unknown value \"Boom\""},
        {R"({"kind": "Projectile"})", "fx.json: /projectile: missing"},
        {R"({"kind": "Projectile", "projectile": {"path": "Curve"}})", "fx.json: /projectile/path: unknown value \"Curve\""},
        {R"({"kind": "Instant", "spawnPosition": {"anchor": "Middle"}})", "fx.json: /spawnPosition/anchor: unknown value \"Middle\""},
        {R"({"kind": "Instant", "flash": {"size": [1]}})", "fx.json: /flash/size: not a pair of numbers"},
        {R"({"kind": "Timeline"})", "fx.json: /timeline: missing"},
        {"[1]", "fx.json: not a JSON object"},
    };
    for (const Case& c : cases) {
        const Result<EffectDocument> doc = ParseEffectDocument(c.text, "fx.json");
        if (*c.error == 0) EXPECT_TRUE(doc.Ok()) << c.text << ": " << doc.Error;
        else EXPECT_EQ(doc.Error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace cb::ingame

namespace cb::ingame {
namespace {

// Every shipped effect document reads, and every impact it names is one of them.
TEST(ShippedEffects, EveryDocumentReads) {
    namespace fs = std::filesystem;
    int read = 0;
    std::vector<std::string> impacts;
    for (const auto& e : fs::directory_iterator(testsupport::SourcePath("content/effects"))) {
        const std::string name = e.path().filename().string();
        // rfind from position 0 can match just at the start, so this keeps the names that begin
        // with "Effect_" and skips the rest of the folder.
        if (name.rfind("Effect_", 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const Result<EffectDocument> doc = ParseEffectDocument(text.str(), name);
        EXPECT_TRUE(doc.Ok()) << doc.Error;
        if (doc.Ok() && !doc.Value.HitEffect.empty()) impacts.push_back(doc.Value.HitEffect);
        ++read;
    }
    // Guards against a wrong or nearly empty folder, where the loop would otherwise pass without
    // having read much.
    EXPECT_GE(read, 4);
    // The impact name is a file name without its extension. The names are collected first and
    // looked up on disk here, so the order in which the folder is listed does not matter.
    for (const std::string& impact : impacts) EXPECT_TRUE(fs::exists(testsupport::SourcePath("content/effects/" + impact + ".json"))) << impact;
}

}  // namespace
}  // namespace cb::ingame
