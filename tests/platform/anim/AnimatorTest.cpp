/*
 * Drives an Animator by hand through a small JSON controller and checks what reaches the objects:
 * transform, sprite, active flag, material floats and clip events. The fixture parses the
 * controller, attaches it to a Popup with an Icon child and records event arguments, and the tests
 * then alternate parameter changes with Advance. The order matters, since a parameter set now is
 * acted on by the next Advance. The last tests cover the parser's error texts and an animator that
 * has no controller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SpriteRenderer.h"
#include "platform/anim/UiMaterial.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {
namespace {

// A popup: Idle loops, "Open" plays once and returns to Idle at its end; "Pressed" and "In"
// switch to Press; layer 1 only blinks an icon.
constexpr const char* kPopup = R"({
  "name": "Popup",
  "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Pressed", "type": "Bool"},
                 {"name": "In", "type": "Float", "default": 0}],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true,
     "curves": [{"property": "rotation", "keys": [[0, 0], [1, 360]]}],
     "events": [{"time": 0, "name": "IdleStart"}, {"time": 0.5, "name": "IdleHalf"}]},
    {"name": "Open", "length": 0.5,
     "curves": [{"property": "scale", "keys": [[0, 0, 0, 1], [0.5, 1, 1, 1]]},
                {"path": "Icon", "property": "sprite", "keys": [[0, "a"], [0.25, "b"]]},
                {"path": "Icon", "property": "active", "keys": [[0, 0], [0.1, 1]]},
                {"path": "Icon", "property": "float", "name": "_Progress", "keys": [[0, 0], [0.5, 1]]},
                {"property": "float", "name": "Glow", "keys": [[0, 2], [0.5, 4]]}],
     "events": [{"time": 0.2, "name": "OnManaApplyFrame"}]},
    {"name": "Press", "length": 0.2, "curves": [{"property": "color", "keys": [[0, 1, 0, 0, 1]]}]}
  ],
  "layers": [{"name": "Base", "default": "Idle",
     "states": [{"name": "Idle", "clip": "Idle",
                 "transitions": [{"to": "Open", "conditions": [{"parameter": "Open"}]},
                                 {"to": "Press", "conditions": [{"parameter": "Pressed", "mode": "If"},
                                                               {"parameter": "In", "mode": "Greater", "threshold": 0.5}]}]},
                {"name": "Open", "clip": "Open", "transitions": [{"to": "Idle", "exitTime": 1}]},
                {"name": "Press", "clip": "Press", "speed": 2}]}]
})";

// Members are built in this order and destroyed in reverse: the world must exist before its
// objects, and the subscription goes before the events vector its callback writes to. The "name"
// of an event in the JSON arrives as the argument of the ClipEvent.
struct AnimatorFixture : ::testing::Test {
    engine::World world;
    engine::GameObject& go = world.CreateGameObject("Popup");
    engine::GameObject& icon = world.CreateGameObject("Icon", &go);
    Animator& animator = go.AddComponent<Animator>();
    std::vector<std::string> events;
    Subscription sub = animator.ClipEvents.Subscribe([this](const AnimationClip&, const ClipEvent& e) { events.push_back(e.argument); });

    // Clip Open animates the sprite and _Progress of Icon, so Icon needs a renderer and a material
    // to receive them. A failed ASSERT here makes the test framework skip the test body.
    void SetUp() override {
        auto c = ParseController(kPopup, "Popup.json");
        ASSERT_TRUE(c.Ok()) << c.Error;
        icon.AddComponent<SpriteRenderer>();
        icon.AddComponent<UiMaterial>(MaterialEffect::Wipe);
        animator.SetController(c.Value);
    }
};

TEST_F(AnimatorFixture, LoopEventsFireOncePerCrossingAlsoInOneLongFrame) {
    // A step of zero still enters the default state and fires the event at time 0.
    animator.Advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"IdleStart"}));
    animator.Advance(0.25f);
    // 0.25 and 0.5 are exact in binary, so the time lands on the event precisely and the test
    // doesn't depend on rounding.
    animator.Advance(0.25f);  // lands on 0.5: the event at 0.5 fires now, not again next frame
    animator.Advance(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"IdleStart", "IdleHalf"}));
    events.clear();
    animator.Advance(2.0f);  // 0.75 -> 2.75: crosses 1, 1.5, 2, 2.5
    EXPECT_EQ(events, (std::vector<std::string>{"IdleStart", "IdleHalf", "IdleStart", "IdleHalf"}));
    // normalizedTime keeps counting whole loops. Only its fraction picks the pose: 0.75 of a turn
    // from 0 to 360 is 270 degrees.
    EXPECT_NEAR(animator.GetCurrentStateInfo().normalizedTime, 2.75f, 1e-5f);
    EXPECT_NEAR(go.GetTransform().LocalEulerAngles().z, 270.0f, 1e-3f);
}

TEST_F(AnimatorFixture, AnEndEventOnALoopFiresAtEveryLoopItCrosses) {
    // Adds the event to the clip the animator already holds, after SetController. The fixture
    // parses a new controller for each test, so the change doesn't reach the others.
    for (const auto& clip : animator.Clips())
        if (clip->name == "Idle") clip->AddEvent({clip->length, "AnimationCompleteHandler", "Idle"});
    int ends = 0;
    auto s = animator.ClipEvents.Subscribe([&](const AnimationClip&, const ClipEvent& e) { ends += e.function == "AnimationCompleteHandler"; });
    animator.Advance(0.75f);
    EXPECT_EQ(ends, 0);
    animator.Advance(1.25f);  // lands exactly on the second loop's end: 1 and 2 crossed
    EXPECT_EQ(ends, 2);
    animator.Advance(0.5f);
    // The end at 2 fired in the frame that landed on it and must not fire again in the frame that
    // leaves it.
    EXPECT_EQ(ends, 2);
    animator.Advance(3.0f);  // 2.5 -> 5.5: 3, 4 and 5
    EXPECT_EQ(ends, 5);
}

TEST_F(AnimatorFixture, TriggerPlaysOneShotThenExitTimeReturns) {
    animator.Advance(0.1f);
    animator.SetTrigger("Open");
    animator.Advance(0.3f);  // the transition is taken, then 0.3 s of Open
    AnimatorStateInfo info = animator.GetCurrentStateInfo();
    EXPECT_EQ(info.name, "Open");
    EXPECT_FALSE(info.loop);
    // 0.3 s of a 0.5 s clip is 0.6, and the values below follow from it: the sprite has held "b"
    // since 0.25 s, _Progress is 0.6, and Glow is 2 + (4 - 2) x 0.6 = 3.2.
    EXPECT_NEAR(info.normalizedTime, 0.6f, 1e-5f);
    EXPECT_EQ(icon.GetComponent<SpriteRenderer>()->GetSprite().address, "b");
    EXPECT_TRUE(icon.ActiveSelf());
    EXPECT_NEAR(icon.GetComponent<UiMaterial>()->GetFloat("_Progress"), 0.6f, 1e-5f);
    // Glow has no path, and Popup carries no material, so its value is read from the animator. A
    // missing value becomes 0 and fails the check.
    EXPECT_NEAR(animator.AnimatedFloat("Glow").value_or(0), 3.2f, 1e-5f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnManaApplyFrame"), 1);
    animator.Advance(5);  // ends (normalized past 1), the exit transition waits for the next frame
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Open");
    EXPECT_GE(animator.GetCurrentStateInfo().normalizedTime, 1.0f);
    // The step overshoots the clip by far, but the pose stays on the last key and doesn't
    // extrapolate.
    EXPECT_EQ(go.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "OnManaApplyFrame"), 1);
    // The transition back has an exit time of 1 and no condition, so passing the end is enough to
    // take it.
    animator.Advance(0.1f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Idle");
    // Taking the transition cleared the trigger. Were it still set, this step would enter Open
    // again.
    animator.Advance(0.1f);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Idle");  // the trigger was used up
}

TEST_F(AnimatorFixture, BoolAndFloatConditionsTogetherAndSpeed) {
    animator.SetBool("Pressed", true);
    animator.Advance(0.1f);
    // Both conditions of a transition must hold: In is still at its default 0, which isn't above
    // 0.5.
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Idle");
    animator.SetFloat("In", 0.7f);
    animator.SetSpeed(0.5f);
    // 0.1 s x 2 x 0.5 gives 0.1 s of clip time, half of the 0.2 s clip.
    animator.Advance(0.1f);  // state speed 2 x animator speed 0.5
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "Press");
    EXPECT_NEAR(animator.GetCurrentStateInfo().normalizedTime, 0.5f, 1e-5f);
    // Unlike a trigger, a bool stays set after the transition it allowed.
    EXPECT_TRUE(animator.GetBool("Pressed"));
    EXPECT_TRUE(animator.GetBool(Animator::StringToHash("Pressed")));
    // An unknown parameter reads as false and raises no error.
    EXPECT_FALSE(animator.GetBool("Missing"));
}

TEST_F(AnimatorFixture, PlayJumpToEndAndOverrides) {
    EXPECT_TRUE(animator.HasState("Open"));
    // The controller's JSON has a single layer, index 0, so a query on layer 1 finds no state.
    EXPECT_FALSE(animator.HasState("Open", 1));
    EXPECT_FALSE(animator.HasState("Close"));
    animator.Play("Open");
    // Sets the final pose without playing up to it: the event at 0.2 s is skipped, so the list
    // stays empty.
    animator.JumpToEnd();
    EXPECT_EQ(go.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(animator.GetCurrentStateInfo().normalizedTime, 1.0f);

    auto fast = ParseClip(R"({"name": "OpenFast", "length": 0.1, "curves": [{"property": "scale", "keys": [[0, 2, 2, 2]]}]})", "fast.json");
    ASSERT_TRUE(fast.Ok()) << fast.Error;
    auto over = std::make_shared<AnimatorOverrideController>();
    // The base is a second parse of the same text, so state Open exists in it as before.
    over->base = animator.Controller() ? std::shared_ptr<const AnimatorController>(ParseController(kPopup, "p").Value) : nullptr;
    over->overrides = {{"Open", fast.Value}};
    animator.SetOverrideController(over);
    // The state is still addressed as Open, now by hash, but plays the replacement clip: its
    // single key holds scale 2, and the reported length is 0.1 and not 0.5.
    animator.Play(Animator::StringToHash("Open"));
    animator.Advance(0.05f);
    EXPECT_EQ(go.GetTransform().LocalScale(), (Vector3{2, 2, 2}));
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().length, 0.1f);
}

TEST(AnimationJsonTest, MalformedDocumentsNameFileAndPath) {
    struct Row {
        const char* json;
        const char* expected;
    };
    // The paths count from 0, so the second of two states named A is reported at
    // /layers/0/states/1/name.
    const Row rows[] = {
        {"{", "bad.json: not a JSON document"},
        {R"({"layers": []})", "bad.json: /layers: at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "Opne"}]}]})", "bad.json: /layers/0/states/0/clip: no clip \"Opne\""},
        {R"({"clips": [{"name": "C", "curves": [{"property": "size", "keys": [[0, 1]]}]}], "layers": [{"states": [{"name": "A"}]}]})",
         "bad.json: /clips/0/curves/0/property: unknown property \"size\""},
        {R"({"clips": [{"name": "C", "curves": [{"property": "scale", "keys": [[0, 1]]}]}], "layers": [{"states": [{"name": "A"}]}]})",
         "bad.json: /clips/0/curves/0/keys/0: [time, 3 values] is expected"},
        {R"({"clips": [{"name": "C", "length": 1, "events": [{"time": 2, "name": "E"}]}], "layers": [{"states": [{"name": "A"}]}]})",
         "bad.json: /clips/0/events/0/time: an event lies within the clip"},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
         "bad.json: /layers/0/states/0/transitions/0/to: no state \"B\""},
        {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "Go"}]}]}]}]})",
         "bad.json: /layers/0/states/0/transitions/0/conditions/0/parameter: no parameter \"Go\""},
        {R"({"parameters": [{"name": "P", "type": "Vector"}], "layers": [{"states": [{"name": "A"}]}]})",
         "bad.json: /parameters/0/type: unknown parameter type \"Vector\""},
        {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})", "bad.json: /layers/0/states/1/name: state \"A\" is named twice"},
    };
    for (const Row& row : rows) {
        auto r = ParseController(row.json, "bad.json");
        ASSERT_FALSE(r.Ok()) << row.json;
        // rfind with position 0 can match only at the start, so this tests for a prefix and lets
        // the message carry more detail after it.
        EXPECT_EQ(r.Error.rfind(row.expected, 0), 0u) << r.Error;
        EXPECT_EQ(r.Kind, ErrorKind::InvalidInput);
    }
    // A missing file has its own kind, so a caller can tell it from a file with bad content. The
    // message must still name the path.
    auto missing = LoadController("/nonexistent/Popup.json");
    EXPECT_EQ(missing.Kind, ErrorKind::NotFound);
    EXPECT_NE(missing.Error.find("/nonexistent/Popup.json"), std::string::npos);
}

TEST(AnimationJsonTest, AnAnimatorWithoutAControllerLeavesItsObjectAtRest) {
    engine::World world;
    engine::GameObject& go = world.CreateGameObject("Rest");
    go.GetTransform().SetLocalScale({3, 3, 3});
    auto& animator = go.AddComponent<Animator>();
    auto bad = ParseController(R"({"layers": 5})", "rest.json");
    ASSERT_FALSE(bad.Ok());
    // Hands over whatever the failed parse left in Value, as a caller that ignores the error
    // would. The calls after it must neither throw nor move the object, which keeps its scale of
    // 3.
    animator.SetController(bad.Value);
    animator.SetTrigger("Open");
    animator.Play("Open");
    animator.Advance(1);
    animator.JumpToEnd();
    EXPECT_EQ(go.GetTransform().LocalScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "");
}

}  // namespace
}  // namespace cb::platform::anim
