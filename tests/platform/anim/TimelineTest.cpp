/*
 * Plays timelines on a PlayableDirector and checks what reaches the bound objects and the marker
 * subscribers. The fixture builds a two-second asset with four tracks, binds each track to an
 * object by name, and its tests step time with Advance, so their numbers all come from the item
 * times in SetUp. The JSON tests parse a document instead: a valid one has to drive its bindings
 * in the same way, and a broken one has to be refused with the file name and the path of the
 * mistake.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimationJson.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/ParticleEmitter.h"
#include "platform/anim/Timeline.h"
#include "platform/engine/World.h"

namespace cb::platform::anim {
namespace {

// Members are built from top to bottom and destroyed in reverse. World therefore exists before the
// references taken from it, and sub is gone before cues, which its handler writes to.
struct TimelineFixture : ::testing::Test {
    engine::World world;
    engine::GameObject& director = world.CreateGameObject("Director");
    engine::GameObject& actor = world.CreateGameObject("Actor");
    engine::GameObject& flash = world.CreateGameObject("Flash");
    engine::GameObject& sparks = world.CreateGameObject("Sparks");
    engine::GameObject& vcam = world.CreateGameObject("Vcam");
    PlayableDirector& player = director.AddComponent<PlayableDirector>();
    std::vector<std::string> cues;
    // A cue is the marker's name, a colon and its payload, so a marker without payload leaves a
    // trailing colon, as in "StageEnter:".
    Subscription sub = player.MarkerReached.Subscribe([this](const TimelineMarker& m) { cues.push_back(m.name + ":" + m.payload); });

    void SetUp() override {
        auto asset = std::make_shared<TimelineAsset>();
        asset->duration = 2;
        auto clip = ParseClip(R"({"name": "Move", "length": 1, "curves": [{"property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]]}]})", "m");
        ASSERT_TRUE(clip.Ok()) << clip.Error;
        // The item runs from 0.5 to 1.5 and its clip moves x from 0 to 10, so x is 10 * (t - 0.5)
        // in between: 5 at t = 1.0 and 8 at t = 1.3.
        asset->tracks.push_back({TrackKind::Transform, "Actor", {{0.5, 1, clip.Value, "", 0}}});
        asset->tracks.push_back({TrackKind::Activation, "Flash", {{1.0, 0.25, nullptr, "", 0}}});
        asset->tracks.push_back({TrackKind::Particle, "Sparks", {{0.2, 0.5, nullptr, "", 0}}});
        // Priority 50 holds until 1.5. It differs from the camera's own 10 set below, so the tests
        // can tell the track's value from the restored one.
        asset->tracks.push_back({TrackKind::Camera, "Vcam", {{0.0, 1.5, nullptr, "", 50}}});
        // Added out of time order, with two markers at 1.2, so the tests show that markers fire by
        // time and that equal times keep the order in which they were added.
        asset->AddMarker({1.2, "Hit", "2"});
        asset->AddMarker({0.0, "StageEnter", ""});
        asset->AddMarker({1.2, "Hit", "3"});
        asset->AddMarker({0.7, "Hit", "1"});
        player.SetAsset(asset);
        player.SetBinding("Actor", &actor);
        player.SetBinding("Flash", &flash);
        player.SetBinding("Sparks", &sparks);
        player.SetBinding("Vcam", &vcam);
        ParticleSettings s;
        s.rate = 100;
        // The emitter would run for 5 seconds by itself, so when it stops after its item ends at
        // 0.7, the track has stopped it.
        s.duration = 5;
        s.lifetimeMin = s.lifetimeMax = 5;
        sparks.AddComponent<ParticleEmitter>(s, 3);
        vcam.AddComponent<VirtualCamera>().SetPriority(10);
        flash.SetActive(false);
    }
};

TEST_F(TimelineFixture, MarkersFireOnceEachInOrderAndEvaluateFiresNone) {
    player.Evaluate();
    player.SetTime(1.5);
    // Jumping to 1.5 passes every marker, yet evaluating a time only poses the scene and raises no
    // cue.
    player.Evaluate();
    EXPECT_TRUE(cues.empty());
    player.SetTime(0);
    player.Play();
    // The step from 0 to 0.1 includes its starting point, otherwise the marker at exactly 0 would
    // be lost.
    player.Advance(0.1);
    EXPECT_EQ(cues, (std::vector<std::string>{"StageEnter:"}));
    player.Advance(1.5);  // one long frame over three markers
    EXPECT_EQ(cues, (std::vector<std::string>{"StageEnter:", "Hit:1", "Hit:2", "Hit:3"}));
    // 1.6 + 1 runs past the duration of 2, which ends playback without firing any marker again.
    player.Advance(1);
    EXPECT_EQ(cues.size(), 4u);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(TimelineFixture, TracksDriveTheirBindings) {
    int stopped = 0;
    auto s = player.Stopped.Subscribe([&] { ++stopped; });
    player.SetSpeed(0.5);
    player.Play();
    // Play applies the state at time 0 at once; no Advance has run yet.
    EXPECT_EQ(vcam.GetComponent<VirtualCamera>()->Priority(), 50);
    player.Advance(0.6);  // t = 0.3
    EXPECT_TRUE(sparks.GetComponent<ParticleEmitter>()->IsPlaying());
    EXPECT_EQ(actor.GetTransform().LocalPosition().x, 0);
    player.Advance(1.4);  // t = 1.0
    EXPECT_NEAR(actor.GetTransform().LocalPosition().x, 5, 1e-4f);
    EXPECT_TRUE(flash.ActiveSelf());
    EXPECT_FALSE(sparks.GetComponent<ParticleEmitter>()->IsPlaying());
    player.Advance(0.6);  // t = 1.3
    EXPECT_FALSE(flash.ActiveSelf());
    EXPECT_NEAR(actor.GetTransform().LocalPosition().x, 8, 1e-4f);
    player.Advance(0.6);  // t = 1.6
    EXPECT_EQ(actor.GetTransform().LocalPosition().x, 10);  // held after its item
    // The camera item ended at 1.5. Unlike the position, the priority is not held but goes back to
    // the camera's own.
    EXPECT_EQ(vcam.GetComponent<VirtualCamera>()->Priority(), 10);
    player.SetSpeed(1);
    // 1.6 + 1 passes the end, so the director stops, raises Stopped once and returns to time 0.
    player.Advance(1);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(player.Time(), 0);
}

TEST_F(TimelineFixture, StopEndsEffectsAndDestroyedBindingsAreSkipped) {
    player.Play();
    // 1.1 lies inside both the Flash item and the camera item, so Stop has two running effects to
    // undo.
    player.Advance(1.1);
    EXPECT_TRUE(flash.ActiveSelf());
    player.Stop();
    EXPECT_FALSE(flash.ActiveSelf());
    EXPECT_EQ(vcam.GetComponent<VirtualCamera>()->Priority(), 10);
    world.Destroy(actor);
    // The object is gone after the frame ends, while the binding made in SetUp is still registered
    // under its name.
    world.EndFrame();
    player.Play();
    player.Advance(1);  // the actor's track has nothing to drive now
    EXPECT_TRUE(player.IsPlaying());
}

TEST(TimelineJsonTest, ADocumentPlaysLikeTheSameAssetBuiltInCode) {
    auto asset = ParseTimeline(R"({
      "duration": 1.5,
      "tracks": [
        {"kind": "Transform", "binding": "Actor", "items": [{"start": 0.5, "duration": 1,
          "clip": {"name": "Move", "length": 1, "curves": [{"property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]]}]}}]},
        {"kind": "Camera", "binding": "Vcam", "items": [{"start": 0, "duration": 1, "priority": 30}]}],
      "markers": [{"time": 1.0, "name": "Hit", "payload": "b"}, {"time": 0.25, "name": "Hit", "payload": "a"}]
    })", "Skill.json");
    ASSERT_TRUE(asset.Ok()) << asset.Error;
    engine::World world;
    engine::GameObject& actor = world.CreateGameObject("Actor");
    engine::GameObject& vcam = world.CreateGameObject("Vcam");
    vcam.AddComponent<VirtualCamera>();
    auto& player = world.CreateGameObject("Director").AddComponent<PlayableDirector>();
    player.SetAsset(asset.Value);
    player.SetBinding("Actor", &actor);
    player.SetBinding("Vcam", &vcam);
    std::vector<std::string> cues;
    auto sub = player.MarkerReached.Subscribe([&](const TimelineMarker& m) { cues.push_back(m.payload); });
    player.Play();
    EXPECT_EQ(vcam.GetComponent<VirtualCamera>()->Priority(), 30);
    player.Advance(1.0);
    // The marker at 0.25 comes first although it is listed second, and the one at 1.0 fires when
    // the step lands exactly on it.
    EXPECT_EQ(cues, (std::vector<std::string>{"a", "b"}));
    EXPECT_NEAR(actor.GetTransform().LocalPosition().x, 5, 1e-4f);
}

TEST(TimelineJsonTest, MalformedTimelinesNameFileAndPath) {
    struct Row {
        const char* json;
        const char* expected;
    };
    // Each row breaks one rule. In the fourth, the item starts at 0.5 and lasts 1, so it would end
    // at 1.5 in a timeline of length 1.
    const Row rows[] = {
        {R"({"tracks": []})", "t.json: /duration: missing"},
        {R"({"duration": 1, "tracks": [{"kind": "Sound", "binding": "A"}]})", "t.json: /tracks/0/kind: unknown track kind \"Sound\""},
        {R"({"duration": 1, "tracks": [{"kind": "Activation"}]})", "t.json: /tracks/0/binding: missing"},
        {R"({"duration": 1, "tracks": [{"kind": "Activation", "binding": "A", "items": [{"start": 0.5, "duration": 1}]}]})",
         "t.json: /tracks/0/items/0: the item ends after the timeline"},
        {R"({"duration": 1, "tracks": [{"kind": "Transform", "binding": "A", "items": [{"duration": 1}]}]})",
         "t.json: /tracks/0/items/0/clip: missing"},
        {R"({"duration": 1, "markers": [{"time": 2, "name": "Hit"}]})", "t.json: /markers/0/time: a marker lies within the timeline"},
    };
    for (const Row& row : rows) {
        auto r = ParseTimeline(row.json, "t.json");
        ASSERT_FALSE(r.Ok()) << row.json;
        // rfind from position 0 can match only at the start, so this is a prefix test and the
        // message may say more after it.
        EXPECT_EQ(r.Error.rfind(row.expected, 0), 0u) << r.Error;
    }
}

}  // namespace
}  // namespace cb::platform::anim
