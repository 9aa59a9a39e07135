/*
 * Runs the animation controllers against real animators and skeletons instead of mocks. Callbacks
 * are registered under an animation name, a play is started, and time is moved on by ticking the
 * world, updating the controller or updating the skeleton state; counters then show which
 * callbacks ran. AnimatorAniController finds ends by looking at the animator frame by frame,
 * AniController relies on an event inserted into the clip, and SkeletonAniController listens to
 * the skeleton's state. Because of this, their rules for loops, repeated plays and clearing
 * differ.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/anim/AniController.h"
#include "core/anim/AnimatorAniController.h"
#include "core/anim/EngineHelperAnimator.h"
#include "core/anim/SkeletonAniController.h"
#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Skeleton.h"
#include "platform/base/Log.h"
#include "platform/engine/World.h"

namespace cb::core {
namespace {

// Idle loops; Attack (0.3 s) and Close (0.2 s) play once and stay at their end.
constexpr const char* kCreature = R"({
  "parameters": [{"name": "Idle"}, {"name": "Attack"}, {"name": "Close"}],
  "clips": [{"name": "Idle", "length": 1, "loop": true},
            {"name": "Attack", "length": 0.3, "events": [{"time": 0.1, "name": "OnManaApplyFrame"}]},
            {"name": "Close", "length": 0.2}],
  "layers": [{"default": "Idle", "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Attack"},
                                             {"name": "Close", "clip": "Close"}],
              "anyState": [{"to": "Idle", "conditions": [{"parameter": "Idle"}]},
                           {"to": "Attack", "conditions": [{"parameter": "Attack"}]},
                           {"to": "Close", "conditions": [{"parameter": "Close"}]}]}]
})";

// Members are initialised in declaration order, so world must stay first: the references after it
// point at objects it creates. The controller under test goes on creature, while the animators it
// drives sit on the two children.
struct Stage : ::testing::Test {
    platform::engine::World world;
    platform::engine::GameObject& creature = world.CreateGameObject("Creature");
    platform::engine::GameObject& body = world.CreateGameObject("Body", &creature);
    platform::engine::GameObject& shadow = world.CreateGameObject("Shadow", &creature);
    platform::anim::Animator& main = body.AddComponent<platform::anim::Animator>();
    platform::anim::Animator& mirror = shadow.AddComponent<platform::anim::Animator>();
    int64_t frames = 0;

    void SetUp() override {
        // Both animators receive the same parsed controller, so one trigger name is valid for main
        // and mirror alike.
        auto c = platform::anim::ParseController(kCreature, "Creature.json");
        ASSERT_TRUE(c.Ok()) << c.Error;
        main.SetController(c.Value);
        mirror.SetController(c.Value);
    }
    // Advances the world by one tick, 0.1 s by default. Scaled and unscaled time get the same
    // step, so a component reading either one sees the same progress.
    void Frame(float dt = 0.1f) {
        FrameTime t;
        t.FrameCount = frames++;
        t.DeltaTime = t.UnscaledDeltaTime = dt;
        world.Tick(t);
    }
};

TEST_F(Stage, OneShotEndsOnceAfterItsStateWasSeenAndEventsReachTheTrigger) {
    auto& c = creature.AddComponent<AnimatorAniController>();
    c.Initialize(&main, &mirror);
    int ends = 0, mana = 0;
    c.SetEndFunc("Attack", [&] { ++ends; });
    // The event callback is keyed by trigger and event name together. It is expected once although
    // the mirror plays a clip with the same event.
    c.SetEventFunc("Attack", "OnManaApplyFrame", [&] { ++mana; });
    c.Play("Attack", false, true);
    EXPECT_TRUE(c.IsPlay("Attack"));
    EXPECT_EQ(c.GetClipName(0), "Attack");
    EXPECT_EQ(c.GetClipName(1), std::nullopt);
    // Ten frames cover 1 s, far beyond the 0.3 s clip. The state rests at its end for the
    // remaining frames and must not report the end again.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(mana, 1);
    EXPECT_EQ(mirror.GetCurrentStateInfo().name, "Attack");
    // Again, not duplicable: no new play, the end callbacks run at once.
    c.Play("Attack", false, false);
    EXPECT_EQ(ends, 2);
}

TEST_F(Stage, AStateAlreadyAtItsEndWhenFirstSeenEndsOneFrameLater) {
    auto& c = creature.AddComponent<AnimatorAniController>();
    c.Initialize(&main, nullptr);
    int ends = 0;
    c.SetEndFunc("Close", [&] { ++ends; });
    Frame();
    // Frame by frame: the first tick after this moves the animator into Close and past its 0.2 s,
    // the second lets the controller see the state, and the third reports the end. Ending on first
    // sight would break the middle check.
    c.Play("Close", false, true);
    Frame(5);  // the controller looks before the animator moves: not seen yet
    EXPECT_EQ(ends, 0);
    Frame(5);  // seen (already past its end): marked only
    EXPECT_EQ(ends, 0);
    Frame(5);
    EXPECT_EQ(ends, 1);
}

TEST_F(Stage, LoopingPlaysNeverEndAndTheNextPlayStartsANewWait) {
    auto& c = creature.AddComponent<AnimatorAniController>();
    c.Initialize(&main, &mirror);
    int idleEnds = 0, attackEnds = 0;
    c.SetEndFunc("Idle", [&] { ++idleEnds; });
    c.SetEndFunc("Attack", [&] { ++attackEnds; });
    c.Play("Idle", true, true);
    // 3 s of a 1 s loop: the clip wraps several times without its end callback running.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(idleEnds, 0);
    c.Play("Attack", false, true);
    // 0.6 s is enough for the 0.3 s clip, and the extra frames show that the end is counted once.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(attackEnds, 1);
}

TEST_F(Stage, CallbackRegistrationRules) {
    auto& c = creature.AddComponent<AnimatorAniController>();
    c.Initialize(&main, nullptr);
    int ends = 0, events = 0;
    AnimatorAniController::Action end = [&] { ++ends; };
    AnimatorAniController::Action event = [&] { ++events; };
    c.SetEndFunc("Attack", end);
    // End callbacks form a list without a duplicate check, so registering the same one again
    // doubles its calls.
    c.SetEndFunc("Attack", end);  // twice: runs twice
    c.SetEventFunc("Attack", "OnManaApplyFrame", event);
    c.SetEventFunc("Attack", "OnManaApplyFrame", event);  // twice: still once
    c.Play("Attack", false, true);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(events, 1);
    // A null action removes the event callback; the second play therefore leaves events at 1.
    c.SetEventFunc("Attack", "OnManaApplyFrame", nullptr);
    c.Play("Attack", false, true);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(events, 1);
    c.Clear();
    EXPECT_FALSE(c.IsPlay("Attack"));
    // Clear also drops the end callbacks, so this adds nothing to the 4 from two plays with two
    // callbacks each. SkeletonAniController keeps its end callbacks through Clear.
    c.InvokeEndAction("Attack");
    EXPECT_EQ(ends, 4);
}

TEST_F(Stage, SpeedFlipMissingPartsAndUnknownTriggers) {
    auto& c = creature.AddComponent<AnimatorAniController>();
    c.Initialize(&main, &mirror);
    c.AniSpeed(2.5f);
    EXPECT_EQ(mirror.Speed(), 2.5f);
    c.AniSpeed(1);
    main.SetSpeed(3);  // moved behind the controller's back
    // The controller compares with the speed it last set itself, with a tolerance, and does not
    // read the animator. That is why the 3 set directly on main stays.
    c.AniSpeed(1.0000001f);  // the same as 1: nothing changes
    EXPECT_EQ(main.Speed(), 3);
    c.SetFlipX(true);
    // The flip is a negative x scale on each animator's own object, not on creature.
    EXPECT_EQ(body.GetTransform().LocalScale().x, -1);
    EXPECT_EQ(shadow.GetTransform().LocalScale().x, -1);
    c.SetFlipX(false);
    EXPECT_EQ(body.GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(c.HasState("Close"));
    EXPECT_FALSE(c.HasState(""));

    log::LogCapture logs;
    int ends = 0;
    c.SetEndFunc("Jump", [&] { ++ends; });
    c.Play("Jump", false, true);
    // Playing the unknown trigger a second time must not log again: the warning is expected once
    // per name.
    c.Play("Jump", false, true);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(logs.Count(log::Level::Warning, "unknown trigger \"Jump\""), 1);

    // The animators going first leave a controller that has none.
    c.Play("Attack", false, true);
    world.Destroy(body);
    world.Destroy(shadow);
    // The destruction has to be finished before the next tick. From here on main, mirror, body and
    // shadow must no longer be used, and the controller must notice by itself that its animators
    // are gone.
    world.EndFrame();
    Frame();
    c.SetFlipX(true);
    c.AniSpeed(4);
    EXPECT_EQ(c.Animator(), nullptr);
    EXPECT_FALSE(c.HasState("Attack"));

    auto& bare = world.CreateGameObject("Bare").AddComponent<AnimatorAniController>();
    // Without Initialize a play is not even recorded, unlike the skeleton controller, which
    // records the name with nothing bound.
    bare.Play("Attack", false);
    EXPECT_FALSE(bare.IsPlay("Attack"));
    EXPECT_FALSE(bare.HasState("Attack"));
    bare.SetFlipX(true);
}

// Counts explicit Dispose calls, not destruction: the shared_ptr in the test keeps the object
// alive after its disposal. The counter belongs to the test and must outlive the last Dispose.
struct Handle final : IDisposable {
    int* disposed;
    explicit Handle(int* d) : disposed(d) {}
    void Dispose() override { ++*disposed; }
};

TEST_F(Stage, OverrideHandlesAreDisposedWhenReplacedOrDestroyed) {
    auto& c = creature.AddComponent<AnimatorAniController>();
    c.Initialize(&main, &mirror);
    int firstDisposed = 0, secondDisposed = 0;
    auto first = std::make_shared<Handle>(&firstDisposed);
    auto second = std::make_shared<Handle>(&secondDisposed);
    auto over = std::make_shared<platform::anim::AnimatorOverrideController>();
    over->base = std::shared_ptr<const platform::anim::AnimatorController>(platform::anim::ParseController(kCreature, "c").Value);
    auto fast = platform::anim::ParseClip(R"({"name": "Fast", "length": 0.05})", "f");
    // Replaces the 0.3 s Attack clip with one of 0.05 s, so the state's length reveals whether the
    // override is in use.
    over->overrides = {{"Attack", fast.Value}};
    c.SetOverrideController(over, first);
    // Passing the handle already held must not dispose it, or the override in use would lose its
    // resource.
    c.SetOverrideController(over, first);
    EXPECT_EQ(firstDisposed, 0);
    c.SetOverrideController(over, second);
    EXPECT_EQ(firstDisposed, 1);
    main.Play("Attack");
    EXPECT_FLOAT_EQ(main.GetCurrentStateInfo().length, 0.05f);
    // Destroyed inside the test so that Dispose writes to secondDisposed while that local still
    // exists.
    world.Destroy(creature);
    world.EndFrame();
    EXPECT_EQ(secondDisposed, 1);
}

TEST_F(Stage, EngineHelperInitializeReusesTheAnimatorsController) {
    AniController& first = EngineHelper::Initialize(main);
    AniController& again = EngineHelper::Initialize(main);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.Anim(), &main);
    EXPECT_EQ(&first.GetGameObject(), &body);
    // The second Initialize must find the component added by the first; adding another would leave
    // two controllers on one animator.
    EXPECT_EQ(body.GetComponents<AniController>().size(), 1u);
}

TEST_F(Stage, AniControllerInsertsOneEndEventPerClip) {
    auto& ac = body.AddComponent<AniController>();
    ac.Initialize(&main);
    std::vector<std::string> seen;
    // Kept in a named variable so that the same callback can be registered repeatedly; the
    // duplicate check is expected to recognise it.
    AniController::EndCallback cb = [&](const std::string& clip) { seen.push_back(clip); };
    ac.SetEndFunc("Close", cb);
    ac.SetEndFunc("Close", cb);  // registered once
    ac.SetEndFunc("Close", [&](const std::string& clip) { seen.push_back(clip + "2"); });
    ac.SetEndFunc("Missing", cb);  // no such clip: never called
    EXPECT_FLOAT_EQ(ac.GetClipLength("Close"), 0.2f);
    EXPECT_EQ(ac.GetClipLength("Missing"), 0);
    ac.Play("Close");
    // 0.5 s passes the end of the 0.2 s clip, which fires the inserted event. The callbacks run in
    // registration order and receive the clip name.
    ac.PlayUpdate(0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"Close", "Close2"}));
    // Removing the callbacks and registering again must not insert a second end event, or each
    // play would report its end twice. The count over the clips below checks this.
    ac.RemoveEndFunc("Close");
    ac.SetEndFunc("Close", cb);
    size_t inserted = 0;
    for (const auto& clip : main.Clips())
        for (const auto& e : clip->events) inserted += e.function == AniController::CompleteFunction;
    EXPECT_EQ(inserted, 1u);
    ac.Play("Close");
    ac.PlayUpdate(0.5f);
    // Two entries from the first play plus one: after the removal only cb was registered again.
    EXPECT_EQ(seen.size(), 3u);
    ac.AniSpeed(0.5f);
    main.SetSpeed(2);
    // SetTime puts the controller's own speed back on the animator, so the 2 set directly gives
    // way to 0.5.
    ac.SetTime(0);
    EXPECT_EQ(main.Speed(), 0.5f);
}

// Builds a skeleton with a 1 s idle, a 0.5 s attack that raises "hit" at 0.2 s, and three skins
// that can be combined.
std::shared_ptr<platform::anim::SkeletonData> Skeletal() {
    auto data = std::make_shared<platform::anim::SkeletonData>();
    data->animations = {{"idle", 1, {}}, {"attack", 0.5f, {{0.2f, "hit"}}}};
    data->skins = {"base", "hat", "cape"};
    return data;
}

TEST(SkeletonAniControllerTest, TracksListenersAndSkins) {
    platform::engine::World world;
    platform::engine::GameObject& go = world.CreateGameObject("Hero");
    auto& skeleton = go.AddComponent<platform::anim::SkeletonAnimation>();
    skeleton.SetData(Skeletal());
    auto& c = go.AddComponent<SkeletonAniController>();
    c.Initialize(&skeleton);
    int ends = 0, hits = 0, idleEnds = 0;
    c.SetEndFunc("attack", [&] { ++ends; });
    c.SetEndFunc("idle", [&] { ++idleEnds; });
    c.SetEventFunc("attack", "hit", [&] { ++hits; });
    c.Play("attack", false);
    EXPECT_EQ(c.GetClipName(0), "attack");
    EXPECT_FLOAT_EQ(c.GetClipLength("attack"), 0.5f);
    EXPECT_EQ(c.GetClipLength("run"), 0);
    // A single step of 1 s jumps over both the event at 0.2 s and the end at 0.5 s; neither may be
    // skipped.
    skeleton.State()->Update(1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(hits, 1);
    c.Play("attack", false, false);  // already recorded: only the end callbacks
    EXPECT_EQ(ends, 2);
    c.Play("idle", true, false, 1);
    c.AniSpeed(2);
    // Here each completed loop counts as an end, at 1, 2 and 3 s, while AnimatorAniController
    // reports none for a looping play.
    skeleton.State()->Update(1.6f);  // 3.2 s of a 1 s loop: three loop ends
    EXPECT_EQ(idleEnds, 3);

    log::LogCapture logs;
    // An unknown animation logs an error and leaves track 2 without an entry.
    c.Play("run", true, false, 2);
    EXPECT_FALSE(c.IsPlay("run", 2));
    EXPECT_TRUE(c.IsPlay("", 2));  // an absent entry counts as the empty text
    // The unknown skin is skipped with a warning and the others still apply, so one bad name does
    // not lose the whole outfit.
    c.ApplySkins("base", {"hat", "wings"});
    EXPECT_EQ(skeleton.GetSkin().name, "composite");
    EXPECT_EQ(skeleton.GetSkin().parts, (std::vector<std::string>{"base", "hat"}));
    c.ApplySkins("", {});
    EXPECT_TRUE(skeleton.GetSkin().parts.empty());
    EXPECT_EQ(logs.Count(log::Level::Error, "SkeletonAniController Play Error\naniName : run"), 1);
    EXPECT_EQ(logs.Count(log::Level::Warning, "Skin not found: wings"), 1);
    c.SetFlipX(true);
    // The flip goes to the skeleton's own x scale, not to the object's transform.
    EXPECT_EQ(skeleton.ScaleX(), -1);

    // After a cleared state the listeners are attached to the new state.
    c.ClearState();
    c.Play("attack", false, true);
    skeleton.State()->Update(1);
    // Exactly one more than before: the listener is present on the new state, and only once.
    EXPECT_EQ(ends, 3);
    c.Clear();
    EXPECT_EQ(c.SkeletonAnimation(), nullptr);
    c.Play("idle", true);  // nothing bound: records the name only
    EXPECT_TRUE(c.IsPlay("idle"));
    c.InvokeEndAction("attack");  // end callbacks survive Clear
    EXPECT_EQ(ends, 4);
}

}  // namespace
}  // namespace cb::core
