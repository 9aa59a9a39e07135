/*
 * Checks the easing curves, the tweens and sequences that a TweenManager runs, the DO helpers for
 * engine and UI properties, and the manager's link to the frame loop. A tween reads its property
 * through a getter and writes it through a setter, and the manager moves it on in Update, whose
 * first argument is the scaled delta and whose second is the unscaled one. Most tests call Update
 * by hand with chosen steps, so each expected value can be worked out from the time passed. A
 * sequence takes over the timing of the tweens put into it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Tween.h"
#include "platform/anim/TweenProps.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/World.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/VirtualClock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cb::platform::anim {
namespace {

// Samples each curve at 0, 1/4, 1/2, 3/4 and 1. InOutQuint, for example, is 16 * t^5 in its first
// half, which gives 16 / 1024 = 0.015625 at 1/4.
TEST(EaseTest, ValuesAtQuarters) {
    struct Row {
        Ease ease;
        float v[5];
    };
    // Reference values of the standard curves (Back with overshoot 1.70158).
    const Row rows[] = {
        {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
        {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
        {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
        {Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
        {Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
        {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
        {Ease::InBack, {0, -0.0641366f, -0.0876975f, 0.1825903f, 1}},
        {Ease::OutBack, {0, 0.8174097f, 1.0876975f, 1.0641366f, 1}},
        {Ease::InOutSine, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
        {Ease::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    };
    for (const Row& row : rows) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(Evaluate(row.ease, 0.25f * static_cast<float>(i)), row.v[i], 1e-5f)
                << EaseName(row.ease) << " at " << i << "/4";
        }
        // Names and curves must map both ways, since text that names a curve is turned back into
        // an Ease. An unknown name gives nullopt, not the default curve.
        EXPECT_EQ(EaseFromName(EaseName(row.ease)), row.ease);
    }
    EXPECT_EQ(EaseFromName("Bounce"), std::nullopt);
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}

struct Fixture : ::testing::Test {
    TweenManager tweens;
    float value = 0;
    // The getter is a reference to the fixture's value, not a snapshot, so a test may still change
    // value between making the tween and its start.
    Tween Float(float to, float duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, to, duration);
    }
};

TEST_F(Fixture, StartsFromTheValueAtItsStartAndEndsExactly) {
    value = 2;
    Tween t = Float(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    value = 4;  // changed before the tween starts: the tween starts from here
    tweens.Update(0.25f, 0.25f);
    EXPECT_EQ(value, 4);
    // 0.75 s have passed in all, 0.5 of them as delay. The tween is a quarter through, at 4 + 6 *
    // 0.25 = 5.5.
    tweens.Update(0.5f, 0.5f);  // 0.25 s into the tween
    EXPECT_NEAR(value, 5.5f, 1e-5f);
    // A step far past the end must give exactly 10, so the comparison has no tolerance.
    tweens.Update(5, 5);
    EXPECT_EQ(value, 10);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(tweens.RunningCount(), 0);
}

TEST_F(Fixture, LoopsRestartAndYoyo) {
    struct Row {
        LoopType type;
        int loops;
        float after;  // seconds
        float expected;
        bool active;
    };
    // Elapsed time splits into whole loops and a rest. Yoyo after 100.25 s has done 100 loops, an
    // even number, so it runs forwards at 2.5; after 1.5 s it is halfway back, at 5. Two yoyo
    // loops end where they began, at 0.
    const Row rows[] = {
        {LoopType::Restart, 3, 1.5f, 5, true},   {LoopType::Restart, 3, 3.0f, 10, false},
        {LoopType::Yoyo, 2, 1.5f, 5, true},      {LoopType::Yoyo, 2, 2.0f, 0, false},
        {LoopType::Yoyo, -1, 100.25f, 2.5f, true}, {LoopType::Restart, -1, 7.5f, 5, true},
    };
    for (const Row& row : rows) {
        value = 0;
        Tween t = Float(10, 1).SetEase(Ease::Linear).SetLoops(row.loops, row.type);
        tweens.Update(0, 0);
        tweens.Update(row.after, row.after);
        EXPECT_NEAR(value, row.expected, 1e-4f) << row.loops << " loops after " << row.after;
        EXPECT_EQ(t.IsActive(), row.active);
        // The endless rows are still active here and would go on writing value during the next
        // row.
        tweens.KillAll();
    }
}

TEST_F(Fixture, CallbacksRunOnceAndKillEndsQuietly) {
    int completes = 0, kills = 0, updates = 0;
    Float(1, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; }).OnUpdate([&] { ++updates; });
    tweens.Update(0.5f, 0.5f);
    tweens.Update(0.6f, 0.6f);
    tweens.Update(0.6f, 0.6f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    // The update that finishes the tween counts too: one at 0.5 s and one at 1.1 s. The third step
    // finds nothing left to run. OnKill also runs when a tween ends by itself.
    EXPECT_EQ(updates, 2);

    Tween u = Float(5, 1).OnComplete([&] { ++completes; });
    tweens.Update(0.5f, 0.5f);
    const float mid = value;
    // A plain Kill leaves the value where it is and does not run OnComplete.
    u.Kill();
    tweens.Update(1, 1);
    EXPECT_EQ(value, mid);
    EXPECT_EQ(completes, 1);

    Tween w = Float(7, 1).OnComplete([&] { ++completes; });
    w.Kill(true);  // complete: jumps to the end first
    EXPECT_EQ(value, 7);
    EXPECT_EQ(completes, 2);
    // A dead handle does nothing.
    w.SetDelay(3).Kill();
    EXPECT_FALSE(w.IsActive());
}

TEST_F(Fixture, UnscaledAndClockTweensIgnoreTheScaledDelta) {
    float a = 0, b = 0, c = 0;
    double clock = 100;
    tweens.To([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetEase(Ease::Linear);
    tweens.To([&] { return b; }, [&](float v) { b = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(UpdateMode::Unscaled);
    // The clock's starting point is taken when it is set, at 100. The clock moves to 100.75 before
    // the first Update, and the tween still counts the full 0.75 s.
    tweens.To([&] { return c; }, [&](float v) { c = v; }, 1, 1).SetEase(Ease::Linear).SetClock([&] { return clock; });
    clock = 100.75;
    tweens.Update(0.1f, 0.5f);  // a time scale of 0.2
    EXPECT_NEAR(a, 0.1f, 1e-6f);
    EXPECT_NEAR(b, 0.5f, 1e-6f);
    EXPECT_NEAR(c, 0.75f, 1e-6f);
}

TEST_F(Fixture, PunchSwingsAndEndsAtRest) {
    value = 3;
    float extreme = 0;
    // The vector is a temporary that dies at the end of this statement, so its pointer is good
    // only during the call.
    Tween t = tweens.Punch([this](float* o) { o[0] = value; }, [this](const float* in) { value = in[0]; }, 1,
                           std::vector<float>{2}.data(), 1, 6, 0.5f);
    // 59 steps of 1/60 s stop just short of the 1 s duration, so every sample falls within the
    // swing; the update after the loop crosses the end.
    for (int i = 0; i < 59; ++i) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        extreme = std::max(extreme, std::abs(value - 3));
        EXPECT_LE(value, 5.0f);
        EXPECT_GE(value, 3.0f - 1.0f);  // swings against the punch are halved
    }
    // Without this, a tween that never moved would pass both bounds in the loop.
    EXPECT_GT(extreme, 0.5f);
    tweens.Update(0.1f, 0.1f);
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Fixture, OneJumpOverASequenceRunsEachCallbackOnceInOrder) {
    std::vector<std::string> log;
    Sequence s = tweens.CreateSequence();
    Tween a = Float(10, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a done"); });
    float other = 0;
    // Half as long as a and joined to its start, so b ends at 0.5, before a at 1.
    Tween b = tweens.To([&] { return other; }, [&](float v) { other = v; }, 4, 0.5f).OnComplete([&] { log.push_back("b done"); });
    // Append places an entry at the end, Join beside the last one. This gives start at 0, a from 0
    // to 1, b from 0 to 0.5, and the interval up to 1.5, where its callback sits. The inserted
    // callback goes to 0.25 and does not lengthen the sequence.
    s.AppendCallback([&] { log.push_back("start"); })
        .Append(a)
        .Join(b)
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("after interval"); })
        .InsertCallback(0.25f, [&] { log.push_back("quarter"); })
        .OnComplete([&] { log.push_back("sequence done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    // One step passes the whole 1.5 s, so the order in the log must come from the times within the
    // sequence, not from the order of the calls above.
    tweens.Update(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "quarter", "b done", "a done", "after interval", "sequence done"}));
    EXPECT_EQ(value, 10);
    EXPECT_EQ(other, 4);
    EXPECT_FALSE(a.IsActive());
    tweens.Update(10, 10);
    EXPECT_EQ(log.size(), 6u);
}

TEST_F(Fixture, LoopedSequenceRunsCallbacksPerLoopAndRewindsItsTweens) {
    int hits = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Float(1, 1).SetEase(Ease::Linear)).AppendCallback([&] { ++hits; });
    s.SetLoops(3);
    tweens.Update(0, 0);
    // 1.5 s is one full loop and half of the second. The callback at the loop's end has run once,
    // and the tween was rewound, so value is 0.5 and not 1.
    tweens.Update(1.5f, 1.5f);
    EXPECT_EQ(hits, 1);
    EXPECT_NEAR(value, 0.5f, 1e-5f);
    tweens.Update(10, 10);
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(value, 1);
}

TEST_F(Fixture, SequencesRefuseMisuse) {
    Sequence s = tweens.CreateSequence();
    // An endless tween has no end from which the sequence could continue.
    Tween endless = Float(1, 1).SetLoops(-1);
    EXPECT_THROW(s.Append(endless), std::logic_error);
    Tween a = Float(1, 1);
    s.Append(a);
    Sequence other = tweens.CreateSequence();
    // A tween belongs to one sequence at most; a second owner would advance it again.
    EXPECT_THROW(other.Append(a), std::logic_error);
    tweens.Update(0.1f, 0.1f);
    // The update above has started the sequence, and from then on its contents are fixed.
    EXPECT_THROW(s.Append(Float(2, 1)), std::logic_error);
    EXPECT_THROW(tweens.To(nullptr, nullptr, 5, std::vector<float>(5).data(), 1), std::invalid_argument);
}

TEST_F(Fixture, ATweenMadeAndKilledInOneUpdateLeavesNoTrace) {
    // Made and killed from a callback in the same update; its slot is then reused.
    bool done = false;
    tweens.DelayedCall(0, [&] {
        if (done) return;
        done = true;
        Float(100, 1).Kill();
    });
    tweens.Update(0.1f, 0.1f);
    value = 0;
    float other = 0;
    tweens.To([&] { return other; }, [&](float v) { other = v; }, 1, 1);  // takes the delayed call's slot
    Float(10, 1).SetEase(Ease::Linear);  // takes the killed tween's slot
    tweens.Update(0, 0);
    // Half of a 1 s linear tween to 10 is 5. If the reused slot were still listed twice, the tween
    // would advance twice and reach 10.
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(value, 5, 1e-4f);  // advanced once, not twice
}

TEST_F(Fixture, DelayedCallAndKillTarget) {
    int calls = 0;
    tweens.DelayedCall(0.5f, [&] { ++calls; }, UpdateMode::Unscaled);
    // The scaled delta is 0, as in a paused game, so only the unscaled time can bring the call
    // due: 0.4 is too early, 0.6 is past 0.5.
    tweens.Update(0, 0.4f);
    EXPECT_EQ(calls, 0);
    tweens.Update(0, 0.2f);
    EXPECT_EQ(calls, 1);

    int key = 0;
    Float(1, 1).SetTarget(&key);
    Float(1, 1).SetTarget(&key);
    Tween keep = Float(1, 1);
    EXPECT_EQ(tweens.KillTarget(&key), 2);
    EXPECT_TRUE(keep.IsActive());
    // A null target matches nothing, not even a tween like keep that was given no target.
    EXPECT_EQ(tweens.KillTarget(nullptr), 0);
}

TEST_F(Fixture, ADestroyedTargetsTweensStopWithoutTouchingIt) {
    engine::World world;
    engine::GameObject& go = world.CreateGameObject("Moved");
    int callbacks = 0;
    Tween t = DOMove(go.GetTransform(), {10, 0, 0}, 1, &tweens).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Sequence s = tweens.CreateSequence();
    s.Append(DOScale(go.GetTransform(), {2, 2, 2}, 1, &tweens)).AppendInterval(5);
    tweens.Update(0.5f, 0.5f);
    EXPECT_GT(go.GetTransform().Position().x, 0);
    world.Destroy(go);
    world.EndFrame();
    tweens.Update(0.1f, 0.1f);  // would write freed memory (AddressSanitizer) if it touched it
    tweens.Update(1, 1);
    EXPECT_FALSE(t.IsActive());
    // Neither OnComplete nor OnKill runs for a tween whose target has gone, as they may refer to
    // the same object.
    EXPECT_EQ(callbacks, 0);
    // The sequence lasts 1 + 5 = 6 s and only 1.6 s have passed.
    EXPECT_EQ(tweens.RunningCount(), 1);  // the sequence runs on, its inner tween skipped
}

TEST(TweenPropsTest, HelpersDriveTheirProperties) {
    TweenManager tweens;
    // The helpers below are given no manager and use the one bound here. It is a local, so the
    // binding has to be reset before the test ends.
    Tweens::Bind(&tweens);
    engine::World world;
    engine::GameObject& root = world.CreateGameObject("Canvas");
    ui::RectTransform::Of(root);
    root.AddComponent<ui::Canvas>();
    engine::GameObject& go = world.CreateGameObject("Image", &root);
    auto& rt = ui::RectTransform::Of(go);
    auto& image = go.AddComponent<ui::Image>();
    auto& group = go.AddComponent<ui::CanvasGroup>();
    DOAnchorPos(rt, {30, 40}, 1).SetEase(Ease::Linear);
    DOSizeDelta(rt, {200, 50}, 1);
    DORotateZ(rt, 90, 1);
    // Runs together with the rotation about z, so each must write its own angle and leave the
    // other alone; both are checked at the end.
    DORotateY(rt, 180, 1);
    DOColor(image, {1, 0, 0, 1}, 1);
    DOFade(group, 0.25f, 1);
    DOFillAmount(image, 0.5f, 1);
    // The delay lets the anchored move finish first, since both write the object's position.
    DOLocalMove(go.GetTransform(), {1, 2, 3}, 2).SetDelay(1);
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(rt.AnchoredPosition().x, 15, 1e-4f);
    tweens.Update(0.5f, 0.5f);
    EXPECT_EQ(rt.SizeDelta(), (Vector2{200, 50}));
    EXPECT_EQ(rt.LocalEulerAngles().z, 90);
    EXPECT_EQ(rt.LocalEulerAngles().y, 180);
    EXPECT_EQ(image.GetColor(), (ui::Color{1, 0, 0, 1}));
    EXPECT_EQ(group.Alpha(), 0.25f);
    EXPECT_EQ(image.FillAmount(), 0.5f);
    tweens.Update(2, 2);
    EXPECT_EQ(rt.LocalPosition(), (Vector3{1, 2, 3}));
    auto& material = go.AddComponent<UiMaterial>(MaterialEffect::Dissolve);
    DOFloat(material, "_Threshold", 0.5f, 1).SetEase(Ease::Linear);
    // A property the effect does not have is ignored: the tween neither throws nor adds the float
    // to the material.
    DOFloat(material, "_Missing", 3, 1);
    tweens.Update(0, 0);
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(material.GetFloat("_Threshold"), 0.25f, 1e-5f);
    EXPECT_FALSE(material.HasFloat("_Missing"));
    DOFade(image, 0, 1);
    // The fade registered the image as its target. The colour and fill tweens on the same image
    // have already ended, so the count is 1.
    EXPECT_EQ(tweens.KillTarget(&image), 1);
    Tweens::Reset();
}

TEST(TweenLoopTest, AttachedManagerFollowsTheFrameLoopsTimeScale) {
    loop::FrameLoop frames;
    loop::VirtualClock clock(frames);
    TweenManager tweens;
    auto sub = tweens.AttachTo(frames);
    float scaled = 0, unscaled = 0;
    tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1).SetEase(Ease::Linear);
    tweens.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(UpdateMode::Unscaled);
    frames.SetTimeScale(0.5f);
    // Two steps of 0.4 s at a time scale of 0.5 give 0.8 s of unscaled and 0.4 s of scaled time.
    clock.Step(0.4);
    clock.Step(0.4);
    EXPECT_NEAR(unscaled, 0.8f, 1e-4f);
    EXPECT_NEAR(scaled, 0.4f, 1e-4f);
}

}  // namespace
}  // namespace cb::platform::anim
